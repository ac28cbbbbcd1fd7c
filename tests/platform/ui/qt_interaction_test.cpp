// The seam's Qt implementation, checked headless: the dialogs it builds, the
// answers it maps, the override cursor, the modal run and the clock.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QListView>
#include <QLocale>
#include <QMimeDatabase>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/qt_interaction.h"
#include "platform/ui/ui.h"

namespace probe {
// A window class inside a namespace, to check the name the seam knows it by.
class Audit_Probe : public QWidget {
  Q_OBJECT
};
}  // namespace probe

namespace {

using ui::Answer;
using ui::Buttons;
using ui::Icon;

// Each button set is tried with all four answers, so a row lists just the answers on its box;
// whatever it leaves out is expected to be refused.
TEST(ButtonRules, FirstDefaultAndEscapeAnswers) {
  struct Case {
    Buttons buttons;
    Answer first;
    Answer escape;
    std::vector<Answer> has;
  };
  const Case cases[] = {
      {Buttons::OK, Answer::OK, Answer::OK, {Answer::OK}},
      {Buttons::OKCancel, Answer::OK, Answer::Cancel, {Answer::OK, Answer::Cancel}},
      {Buttons::YesNo, Answer::Yes, Answer::No, {Answer::Yes, Answer::No}},
      {Buttons::YesNoCancel, Answer::Yes, Answer::Cancel, {Answer::Yes, Answer::No, Answer::Cancel}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ui::ToString(c.buttons).toStdString());
    EXPECT_EQ(ui::FirstButton(c.buttons), c.first);
    EXPECT_EQ(ui::EscapeAnswer(c.buttons), c.escape);
    for (Answer a : {Answer::OK, Answer::Cancel, Answer::Yes, Answer::No}) {
      const bool expected = std::find(c.has.begin(), c.has.end(), a) != c.has.end();
      EXPECT_EQ(ui::HasButton(c.buttons, a), expected) << ui::ToString(a).toStdString();
      // An answer on the box is kept as the default, any other gives way to the first button: for
      // YesNo, No stays No, while Cancel becomes Yes.
      EXPECT_EQ(ui::EffectiveDefault(c.buttons, a), expected ? a : c.first);
    }
    // No default given counts the same as one that is not on the box.
    EXPECT_EQ(ui::EffectiveDefault(c.buttons, std::nullopt), c.first);
  }
}

// The box is built but never run here, so its properties can be read without an event loop and
// without anybody to press a button.
TEST(QtMessageBox, BuiltWithIconButtonsDefaultAndEscape) {
  struct Case {
    Buttons buttons;
    Icon icon;
    Answer defaultButton;
    QMessageBox::Icon qtIcon;
    QMessageBox::StandardButtons qtButtons;
    QMessageBox::StandardButton qtDefault;
    QMessageBox::StandardButton qtEscape;
  };
  // Several icons share one Qt icon: Exclamation and Warning both become Warning, Critical and
  // Stop both become Critical. The escape button depends on the button set alone, so YesNo keeps
  // No for it even where Yes is the default.
  const Case cases[] = {
      {Buttons::OK, Icon::None, Answer::OK, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok,
       QMessageBox::Ok},
      {Buttons::OK, Icon::Exclamation, Answer::OK, QMessageBox::Warning, QMessageBox::Ok,
       QMessageBox::Ok, QMessageBox::Ok},
      {Buttons::OKCancel, Icon::Information, Answer::Cancel, QMessageBox::Information,
       QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Cancel},
      {Buttons::YesNo, Icon::Critical, Answer::No, QMessageBox::Critical,
       QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::No},
      {Buttons::YesNo, Icon::Question, Answer::Yes, QMessageBox::Question,
       QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No},
      {Buttons::YesNoCancel, Icon::Warning, Answer::No, QMessageBox::Warning,
       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No,
       QMessageBox::Cancel},
      // A default that is not on the box falls back to the first button.
      {Buttons::YesNo, Icon::Stop, Answer::Cancel, QMessageBox::Critical,
       QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ui::ToString(c.buttons).toStdString() + " " + ui::ToString(c.icon).toStdString());
    auto box = ui::BuildMessageBox("Delete database /d/ZNT_A.MDB?", c.buttons, c.icon,
                                   "DELETE DATABASE?", c.defaultButton);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->windowTitle(), "DELETE DATABASE?");
    EXPECT_EQ(box->text(), "Delete database /d/ZNT_A.MDB?");
    EXPECT_EQ(box->icon(), c.qtIcon);
    EXPECT_EQ(box->standardButtons(), c.qtButtons);
    // button() gives null for a button that is not on the box, so without this check a missing
    // default could compare equal to a missing button below.
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton(), box->button(c.qtDefault));
    EXPECT_EQ(box->escapeButton(), box->button(c.qtEscape));
  }
}

// Message and input boxes are at least as wide as their title bars need, so
// that a window manager does not cut a title longer than the box's text.
TEST(QtMessageBox, BoxesAreAtLeastAsWideAsTheirTitles) {
  // QApplication::font falls back to the application's default font when none is registered for
  // the class, so there is always a font to measure with.
  QFont bold = QApplication::font("QMdiSubWindowTitleBar");
  bold.setBold(true);
  for (const char* title : {"PLEASE ENTER A DATABASE IDENTIFIER", "CANNOT GENERATE GRAPH", "OK"}) {
    SCOPED_TRACE(title);
    const int needs = ui::TitleBarWidth(title);
    // The title, and three buttons and the icon beside it.
    EXPECT_GE(needs, QFontMetrics(bold).horizontalAdvance(title) + 4 * QFontMetrics(bold).height());
    // And in a window manager's own title font: openbox's "sans 8 bold" is the
    // desktop's sans, and its theme takes about 100 px beside the title for
    // the icon, three buttons and padding (seen: "CANNOT GENERATE GRAPH" whole
    // from 280 px, cut at 269).
    QFont desktop(QStringLiteral("Sans Serif"));
    desktop.setStyleHint(QFont::SansSerif);
    desktop.setBold(true);
    desktop.setPointSizeF(8);
    EXPECT_GE(needs, QFontMetrics(desktop).horizontalAdvance(title) + 100);
    // The message is short, so for the longer titles the width has to come from the title and not
    // from the text.
    auto box = ui::BuildMessageBox("No data.", Buttons::OK, Icon::Exclamation, title, Answer::OK);
    box->show();
    // The layout settles once the box is shown and its events have run; a width read before that
    // could still be a provisional one.
    QCoreApplication::processEvents();
    EXPECT_GE(box->width(), needs);
    box->hide();
    auto input = ui::BuildInputBox("Name:", title, "x");
    input->show();
    QCoreApplication::processEvents();
    EXPECT_GE(input->width(), needs);
    input->hide();
  }
  // A long text still widens the box past its title.
  auto box = ui::BuildMessageBox(QString(200, QLatin1Char('w')), Buttons::OK, Icon::None, "T", Answer::OK);
  box->show();
  QCoreApplication::processEvents();
  // With a title of one letter, a box sized by its title alone would be exactly TitleBarWidth wide
  // at the least; twice that can come only from the 200 letters of text.
  EXPECT_GT(box->width(), ui::TitleBarWidth("T") * 2);
}

// File names may hold characters such as & and <, which have to reach the user unchanged.
TEST(QtMessageBox, TextIsNeverReadAsMarkup) {
  auto box = ui::BuildMessageBox("<b>ZNT_A&B.MDB</b>", Buttons::OK, Icon::None, "T", Answer::OK);
  // This is the check that counts for display: text() hands back the raw string in any format, but
  // under Qt's automatic format this one would be taken for rich text and lose its tags on the
  // screen.
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  EXPECT_EQ(box->text(), "<b>ZNT_A&B.MDB</b>");
}

TEST(QtMessageBox, EmptyTitleShowsTheApplicationName) {
  // The display name belongs to the whole process, so it is kept here and put back at the end;
  // otherwise later tests would see the probe's name.
  const QString before = QGuiApplication::applicationDisplayName();
  QGuiApplication::setApplicationDisplayName("Probe Name");
  auto box = ui::BuildMessageBox("x", Buttons::OK, Icon::None, {}, Answer::OK);
  EXPECT_EQ(box->windowTitle(), "Probe Name");
  QGuiApplication::setApplicationDisplayName(before);
}

// A result that is not on the box maps to the set's escape answer: Yes on an OKCancel box gives
// Cancel, and NoButton on a YesNo box gives No. An OK box can give nothing but OK.
TEST(QtMessageBox, ButtonsMapBackToAnswers) {
  struct Case {
    int qtButton;
    Buttons buttons;
    Answer answer;
  };
  const Case cases[] = {
      {QMessageBox::Ok, Buttons::OK, Answer::OK},
      {QMessageBox::Cancel, Buttons::OKCancel, Answer::Cancel},
      {QMessageBox::Yes, Buttons::YesNo, Answer::Yes},
      {QMessageBox::No, Buttons::YesNoCancel, Answer::No},
      {QMessageBox::Cancel, Buttons::YesNoCancel, Answer::Cancel},
      // Anything that is not a button of the box counts as closing it.
      {QMessageBox::NoButton, Buttons::YesNo, Answer::No},
      {QMessageBox::Yes, Buttons::OKCancel, Answer::Cancel},
      {0, Buttons::OK, Answer::OK},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::AnswerFromQt(c.qtButton, c.buttons), c.answer)
        << c.qtButton << " on " << ui::ToString(c.buttons).toStdString();
  }
}

// Runs `action` on the modal dialog once the event loop of `run` is going.
template <typename Dialog, typename Result>
Result WithModal(const std::function<Result()>& run, const std::function<void(Dialog&)>& action) {
  // Tells a dialog that was really acted on from a run that came back without opening one; the
  // second would otherwise pass unnoticed.
  bool acted = false;
  // The timer has to be queued before run(), which blocks in the dialog's own event loop. That
  // loop fires the timer, and by then the dialog is the active modal widget.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    // The cast gives null both when no modal widget is open and when it is of another type, so the
    // action never gets the wrong kind of dialog.
    if (dialog == nullptr) {
      ADD_FAILURE() << "no modal dialog is open";
      return;
    }
    acted = true;
    action(*dialog);
  });
  // Comes back when the dialog closes, so the action must close it by a button, accept() or
  // reject(); one that leaves it open would leave the test waiting here.
  Result r = run();
  EXPECT_TRUE(acted);
  return r;
}

TEST(QtInteraction, MsgBoxReturnsThePressedButton) {
  ui::QtInteraction qt;
  struct Case {
    const char* name;
    Buttons buttons;
    Answer defaultButton;
    std::function<void(QMessageBox&)> press;
    Answer expected;
  };
  // The first two rows have the same default, No, and differ in the button pressed, which shows
  // that the answer follows the press. The closed row clicks the escape button in place of closing
  // the window, and gives Cancel although the default is Yes.
  const Case cases[] = {
      {"default No pressed", Buttons::YesNo, Answer::No,
       [](QMessageBox& b) { b.defaultButton()->click(); }, Answer::No},
      {"Yes pressed", Buttons::YesNo, Answer::No,
       [](QMessageBox& b) { b.button(QMessageBox::Yes)->click(); }, Answer::Yes},
      {"closed, Yes/No/Cancel", Buttons::YesNoCancel, Answer::Yes,
       [](QMessageBox& b) { b.escapeButton()->click(); }, Answer::Cancel},
      {"OK pressed", Buttons::OK, Answer::OK, [](QMessageBox& b) { b.button(QMessageBox::Ok)->click(); },
       Answer::OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // MsgBox blocks until a button is pressed, so the press is handed over beforehand and carried
    // out from inside the box's event loop.
    const Answer got = WithModal<QMessageBox, Answer>(
        [&] { return qt.MsgBox("Sure?", c.buttons, Icon::Question, "Q", c.defaultButton); },
        c.press);
    EXPECT_EQ(got, c.expected);
  }
}

TEST(QtInteraction, InputBoxGivesTheTextOrEmptyOnCancel) {
  ui::QtInteraction qt;
  // The box is first checked as built, without running it; the answers are then checked through
  // InputBox, which runs a dialog of its own.
  auto box = ui::BuildInputBox("Enter a name or number.", "IDENTIFIER", "NewBuilding1");
  EXPECT_EQ(box->labelText(), "Enter a name or number.");
  EXPECT_EQ(box->windowTitle(), "IDENTIFIER");
  EXPECT_EQ(box->textValue(), "NewBuilding1");
  EXPECT_EQ(box->inputMode(), QInputDialog::TextInput);

  const auto ask = [&] { return qt.InputBox("Enter a name.", "NAME", "NewBuilding1"); };
  // The extra parentheses keep the comma between the template arguments from being read by the
  // macro as one between its own arguments.
  EXPECT_EQ((WithModal<QInputDialog, QString>(ask, [](QInputDialog& d) { d.accept(); })),
            "NewBuilding1");
  EXPECT_EQ((WithModal<QInputDialog, QString>(ask,
                                              [](QInputDialog& d) {
                                                d.setTextValue("My Bldg");
                                                d.accept();
                                              })),
            "My Bldg");
  EXPECT_EQ((WithModal<QInputDialog, QString>(ask,
                                              [](QInputDialog& d) {
                                                // Text is typed before the cancel to show that
                                                // neither it nor the suggested name comes back; the
                                                // result is empty.
                                                d.setTextValue("typed");
                                                d.reject();
                                              })),
            "");
}

// The filter string alternates descriptions and patterns, parted by bars. The pattern after the
// bar decides, and replaces one in the description's parentheses: "Pictures (*.bmp)|*.gif; *.jpg"
// gives "Pictures (*.gif *.jpg)".
TEST(FileDialogFilter, PairsBecomeQtNameFilters) {
  struct Case {
    QString filter;
    QStringList expected;
  };
  // The edge cases: *.* becomes *, as a name without a dot would not match the former; an empty
  // pattern also becomes *; an empty description becomes "Files"; a description with no bar after
  // it stays as it is; and an empty filter gives an empty list, not a list with one empty entry.
  const Case cases[] = {
      {"DA Vedir database path (znt_*.mdb)|znt_*.mdb|All Files (*.*)|*.*",
       {"DA Vedir database path (znt_*.mdb)", "All Files (*)"}},
      {"DA Vedir Excel File (*.xls)|*.xls", {"DA Vedir Excel File (*.xls)"}},
      {"Databases|*.mdb;*.MDB", {"Databases (*.mdb *.MDB)"}},
      {"Pictures (*.bmp)|*.gif; *.jpg", {"Pictures (*.gif *.jpg)"}},
      {"Anything|", {"Anything (*)"}},
      {"|*.cfg", {"Files (*.cfg)"}},
      {"Lonely (*.txt)", {"Lonely (*.txt)"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::NameFilters(c.filter), c.expected) << c.filter.toStdString();
  }
}

TEST(FileDialogFilter, SaveSuffixIsTheFirstPatternsOneExtension) {
  // A suffix is taken only from a first pattern of the form *.ext with a single extension. A
  // prefix before the star, as in znt_*.mdb, a second dot, as in *.tar.gz, a bare star or missing
  // parentheses give an empty suffix, so nothing would be added to a typed name.
  const std::pair<QString, QString> cases[] = {
      {"DA Vedir Excel File (*.xlsx)", "xlsx"},
      {"Databases (*.mdb *.MDB)", "mdb"},
      {"All Files (*)", ""},
      {"DA Vedir database path (znt_*.mdb)", ""},
      {"Odd (*.tar.gz)", ""},
      {"No patterns", ""},
  };
  for (const auto& [filter, suffix] : cases) EXPECT_EQ(ui::DefaultSuffixOf(filter), suffix) << filter.toStdString();
}

TEST(FileDialog, BuiltForEachKind) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString start = dir.path() + "/";
  struct Case {
    ui::FileDialogKind kind;
    QFileDialog::AcceptMode accept;
    QFileDialog::FileMode mode;
    bool confirmOverwrite;
    QStringList filters;
  };
  const QString filter = "DA Vedir database path (znt_*.mdb)|znt_*.mdb|All Files (*.*)|*.*";
  const QStringList qtFilters = {"DA Vedir database path (znt_*.mdb)", "All Files (*)"};
  // Open uses AnyFile and not ExistingFile, so the dialog itself lets through a name that has no
  // file behind it; a caller has to be ready for that.
  const Case cases[] = {
      {ui::FileDialogKind::Open, QFileDialog::AcceptOpen, QFileDialog::AnyFile, true, qtFilters},
      {ui::FileDialogKind::Save, QFileDialog::AcceptSave, QFileDialog::AnyFile, true, qtFilters},
      {ui::FileDialogKind::SaveCallerAsks, QFileDialog::AcceptSave, QFileDialog::AnyFile, false, qtFilters},
      {ui::FileDialogKind::Folder, QFileDialog::AcceptOpen, QFileDialog::Directory, true,
       {"All Files (*)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    auto d = ui::BuildFileDialog(c.kind, "Select a path", start, filter, {});
    EXPECT_EQ(d->windowTitle(), "Select a path");
    // Both sides go through QDir, which drops the trailing slash that the start folder carries.
    EXPECT_EQ(QDir(d->directory()).absolutePath(), QDir(start).absolutePath());
    EXPECT_EQ(d->acceptMode(), c.accept);
    EXPECT_EQ(d->fileMode(), c.mode);
    // Qt's own dialog is required: a native one would not have the child widgets that other tests
    // here look up and measure.
    EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
    // Qt's option is a negative one, hence the inversion. Of the four kinds, SaveCallerAsks alone
    // turns the question off.
    EXPECT_EQ(!d->testOption(QFileDialog::DontConfirmOverwrite), c.confirmOverwrite);
    // Without this flag the name filters ignore case, so znt_*.mdb also lists ZNT_A.MDB.
    EXPECT_FALSE(d->filter().testFlag(QDir::CaseSensitive));
    // A folder dialog is checked for showing directories only, in place of its name filters.
    if (c.kind == ui::FileDialogKind::Folder) {
      EXPECT_TRUE(d->testOption(QFileDialog::ShowDirsOnly));
    } else {
      EXPECT_EQ(d->nameFilters(), c.filters);
    }
  }
}

TEST(QtInteraction, FileDialogsReturnTheChoiceOrEmpty) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The results are compared as plain strings, so the folder is made absolute and ends in one
  // slash, as the returned paths are expected to.
  const QString folder = QDir(dir.path()).absolutePath() + "/";
  QFile file(folder + "ZNT_A.MDB");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ui::QtInteraction qt;

  // A name typed without an extension gets the chosen filter's; one with an
  // extension, or under a filter of every name, stays as typed.
  const QString excel = "DA Vedir Excel File (*.xlsx)|*.xlsx|All Files (*.*)|*.*";
  const auto save = [&](const QString& typed, int filterIndex) {
    return WithModal<QFileDialog, QString>([&] { return qt.SaveFileDialog("Save", folder, excel, {}); },
                                           [&](QFileDialog& d) {
                                             d.selectNameFilter(d.nameFilters().at(filterIndex));
                                             // selectNameFilter changes the filter without
                                             // emitting this signal, which Qt sends when a user
                                             // picks one. It is emitted by hand so that code
                                             // listening for the choice sees it as in real use.
                                             emit d.filterSelected(d.nameFilters().at(filterIndex));
                                             d.selectFile(typed);
                                             // QFileDialog makes accept() protected while QDialog
                                             // has it public. The call through the base is
                                             // virtual, so the file dialog's own accept still
                                             // runs, with its checks and its suffix.
                                             static_cast<QDialog&>(d).accept();
                                           });
  };
  EXPECT_EQ(save("ca", 0), folder + "ca.xlsx");
  EXPECT_EQ(save("ca.xlsx", 0), folder + "ca.xlsx");
  EXPECT_EQ(save("notes", 1), folder + "notes");

  // The last argument preselects the file, so accepting at once returns it without any typing.
  const auto open = [&] { return qt.OpenFileDialog("Open", folder, "All|*.*", "ZNT_A.MDB"); };
  EXPECT_EQ((WithModal<QFileDialog, QString>(open, [](QFileDialog& d) { static_cast<QDialog&>(d).accept(); })),
            folder + "ZNT_A.MDB");
  EXPECT_EQ((WithModal<QFileDialog, QString>(open, [](QFileDialog& d) { d.reject(); })), "");

  const auto choose = [&] { return qt.ChooseFolder("Folder", folder); };
  // Accepting without a change returns the start folder, and the trailing slash is part of the
  // expected result.
  EXPECT_EQ((WithModal<QFileDialog, QString>(choose, [](QFileDialog& d) { static_cast<QDialog&>(d).accept(); })), folder);
}

// A save dialog asks before it replaces an existing file, unless its caller
// asks in its own words; No leaves the dialog open for another name.
TEST(QtInteraction, ASaveDialogAsksBeforeReplacingAFileUnlessItsCallerAsks) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = QDir(dir.path()).absolutePath() + "/";
  // The file has to exist beforehand, as a save dialog has nothing to ask about for a new name.
  QFile file(folder + "report.pdf");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ui::QtInteraction qt;
  struct Case {
    const char* name;
    bool callerAsks;
    QMessageBox::StandardButton answer;
    bool asked;
    QString chosen;
  };
  // After No the expected result is empty because the test then cancels the dialog. In the last
  // row no question comes up, so its answer is not used.
  const Case cases[] = {
      {"the dialog asks, Yes", false, QMessageBox::Yes, true, folder + "report.pdf"},
      {"the dialog asks, No", false, QMessageBox::No, true, ""},
      {"the caller asks", true, QMessageBox::Yes, false, folder + "report.pdf"},
  };
  const QString filter = "PDF files (*.pdf)|*.pdf";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool asked = false;
    const QString chosen = WithModal<QFileDialog, QString>(
        [&] {
          return c.callerAsks ? qt.SaveFileDialogCallerAsks("Export PDF", folder, filter, {})
                              : qt.SaveFileDialog("Export PDF", folder, filter, {});
        },
        [&](QFileDialog& d) {
          // Queued before accept(), because accept() blocks inside the question when there is one;
          // the timer then fires in the question's event loop and clicks the answer.
          QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
              asked = true;
              box->button(c.answer)->click();
            }
          });
          d.selectFile("report.pdf");
          static_cast<QDialog&>(d).accept();
          // After No the dialog is still open and would keep the run from returning, so it is
          // cancelled here. After Yes, or with no question, accept() has already closed it.
          if (d.isVisible()) d.reject();
        });
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(chosen, c.chosen);
  }
}

// The file dialogs open wide enough for every column of their file list.
TEST(FileDialog, OpensWideEnoughForItsColumns) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (ui::FileDialogKind kind : {ui::FileDialogKind::Open, ui::FileDialogKind::Save}) {
    SCOPED_TRACE(static_cast<int>(kind));
    auto d = ui::BuildFileDialog(kind, "Export PDF", dir.path() + "/", "PDF files (*.pdf)|*.pdf", {});
    d->show();
    // The list and the sidebar are found by the object names that Qt's own dialog gives them; the
    // assertions stop the test before a null pointer is used.
    auto* files = d->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(files, nullptr);
    // The tree view is the detailed form of the list. Were the dialog in its plain list form, the
    // column widths below would say nothing about what the user sees.
    ASSERT_TRUE(files->isVisible());
    // The header's length is the sum of its columns, so fitting into the viewport means that no
    // column needs scrolling to.
    EXPECT_LE(files->header()->length(), files->viewport()->width())
        << "dialog " << d->width() << "x" << d->height();
    // The dates the list writes fit their column, and the places list its
    // entries ("Computer").
    const QString date =
        QLocale::system().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat);
    // The columns follow Qt's file model: 1 is the size, 2 the type and 3 the date. The sample has
    // two digits in day, month and hour, so it is about as long as a date gets.
    EXPECT_GE(files->header()->sectionSize(3), files->fontMetrics().horizontalAdvance(date)) << date.toStdString();
    // The sizes it writes fit theirs ("1023.98 KiB").
    for (const qint64 bytes : {qint64(1023), qint64(1048575), qint64(1073741823), qint64(932159)}) {
      // 1023 is the largest count still written in bytes; 1048575 and 1073741823 are one byte
      // short of 1024 KiB and 1024 MiB, so the number before the unit is at its longest. 932159 is
      // an ordinary size, about 910 KiB.
      const QString size = QLocale::system().formattedDataSize(bytes);
      EXPECT_GE(files->header()->sectionSize(1), files->fontMetrics().horizontalAdvance(size) + 8) << size.toStdString();
    }
    // The type is looked up by extension alone, so no file x.pdf has to exist.
    const QString type = QMimeDatabase().mimeTypeForFile("x.pdf", QMimeDatabase::MatchExtension).comment();
    EXPECT_GE(files->header()->sectionSize(2), files->fontMetrics().horizontalAdvance(type)) << type.toStdString();
    auto* places = d->findChild<QListView*>(QStringLiteral("sidebar"));
    ASSERT_NE(places, nullptr);
    EXPECT_GE(places->viewport()->width(), places->sizeHintForColumn(0));
    const QRect screen = d->screen()->availableGeometry();
    // The widening has its bound: the dialog may not grow past the screen's usable area.
    EXPECT_LE(d->width(), screen.width());
    EXPECT_LE(d->height(), screen.height());
    d->close();
  }
}

TEST(QtInteraction, ShowModalRunsUntilTheWindowCloses) {
  ui::QtInteraction qt;
  {
    // A QDialog hands its own result through: the code given to done() is what ShowModal returns.
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&] { dialog.done(7); });
    EXPECT_EQ(qt.ShowModal(&dialog), 7);
    EXPECT_FALSE(dialog.isVisible());
  }
  {
    // A plain widget has no result code, so ShowModal returns 0 once it is closed.
    QWidget window;
    bool wasModal = false;
    QTimer::singleShot(0, &window, [&] {
      // Modality has to be read while the window is open, since it is put back by the time
      // ShowModal returns; the flag carries the finding out.
      wasModal = window.isVisible() && QApplication::activeModalWidget() == &window;
      window.close();
    });
    EXPECT_EQ(qt.ShowModal(&window), 0);
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowModality(), Qt::NonModal);  // put back afterwards
  }
  {
    // This window deletes itself on closing, so it lives on the heap and is not deleted by the
    // test. ShowModal has to cope with a window whose life ends with its run.
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> guard(window);
    QTimer::singleShot(0, window, [window] { window->close(); });
    EXPECT_EQ(qt.ShowModal(window), 0);
    // Closing such a window schedules its deletion for later. The pending deletions are carried
    // out here, since no outer event loop runs in the test to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
  }
  // With no window there is nothing to wait for: the call returns 0 at once.
  EXPECT_EQ(qt.ShowModal(nullptr), 0);
}

TEST(QtInteraction, HourglassIsOneOverrideCursorHoweverOftenSet) {
  // Override cursors form one stack for the whole application, so one left over from elsewhere
  // would spoil the checks below.
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  {
    ui::QtInteraction qt;
    qt.SetMousePointer(ui::Pointer::Hourglass);
    // Qt stacks a cursor for each set and needs a restore for each. If the second call stacked
    // another, the single Default below would leave a wait cursor showing.
    qt.SetMousePointer(ui::Pointer::Hourglass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(qt.MousePointer(), ui::Pointer::Hourglass);
    qt.SetMousePointer(ui::Pointer::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // A second Default has nothing of its own to take back and must leave the cursor stack as it
    // is.
    qt.SetMousePointer(ui::Pointer::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(qt.MousePointer(), ui::Pointer::Default);
    // Left set on purpose: the end of the block destroys the interaction with its hourglass still
    // on.
    qt.SetMousePointer(ui::Pointer::Hourglass);
  }
  // An interaction that goes away does not leave its hourglass behind.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(QtInteraction, DoEventsRunsPendingEvents) {
  ui::QtInteraction qt;
  int ran = 0;
  // The timer is due at once but needs an event loop to fire, so the count stays 0 until DoEvents
  // runs one.
  QTimer::singleShot(0, [&] { ++ran; });
  qt.DoEvents();
  EXPECT_EQ(ran, 1);
}

// A wait runs the events that come and returns with them, or by its bound
// when none comes; it does not run out its whole bound once events came.
TEST(QtInteraction, WaitForEventsRunsTheEventsThatComeAndEndsByItsBound) {
  ui::QtInteraction qt;
  int ran = 0;
  QTimer::singleShot(0, [&] { ++ran; });
  // The bound is far longer than a test may take, so a wait that ran it out despite the event
  // would show as a hanging test.
  qt.WaitForEvents(600000);
  EXPECT_EQ(ran, 1);
  // Nothing to run: back once the bound has passed.
  qt.WaitForEvents(1);
  EXPECT_EQ(ran, 1);
}

TEST(QtInteraction, KeepPaintingLetsPendingEventsRun) {
  // A fresh interaction has not let events run yet: its first call does.
  for (const bool modalInput : {false, true}) {
    SCOPED_TRACE(modalInput);
    // Made anew in each round, so that both values of the flag are tried on an interaction's first
    // call.
    ui::QtInteraction qt;
    int ran = 0;
    QTimer::singleShot(0, [&] { ++ran; });
    qt.KeepPainting(modalInput);
    EXPECT_EQ(ran, 1);
  }
}

TEST(Clock, SecondsSinceMidnight) {
  struct Case {
    QTime time;
    double seconds;
  };
  // Worked out for the third row: 12 * 3600 + 34 * 60 + 56.789 = 45296.789. The last row is the
  // top of the range, one millisecond below 86400.
  const Case cases[] = {
      {QTime(0, 0), 0.0},
      {QTime(0, 0, 0, 1), 0.001},
      {QTime(12, 34, 56, 789), 45296.789},
      {QTime(23, 59, 59, 999), 86399.999},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ui::SecondsSinceMidnight(c.time), c.seconds) << c.time.toString().toStdString();
  }
}

TEST(Clock, TimerTodayAndNowFollowTheSystemClock) {
  ui::QtInteraction qt;
  // The system clock is read before and after the calls, so each result can be held between two
  // bounds without knowing the exact moment.
  const QDateTime before = QDateTime::currentDateTime();
  const double timer = qt.Timer();
  const QDate today = qt.Today();
  const QDateTime now = qt.Now();
  const QDateTime after = QDateTime::currentDateTime();
  // Past midnight the seconds start again from 0 and the date changes, so the bounds would no
  // longer hold; the test is skipped then.
  if (before.date() != after.date()) GTEST_SKIP() << "midnight passed during the test";
  EXPECT_GE(timer, ui::SecondsSinceMidnight(before.time()));
  EXPECT_LE(timer, ui::SecondsSinceMidnight(after.time()));
  EXPECT_EQ(today, before.date());
  EXPECT_GE(now, before);
  EXPECT_LE(now, after);
}

TEST(Seam, InstallingAndRestoringTheInteraction) {
  // With nothing installed the Qt implementation answers.
  std::unique_ptr<ui::Interaction> before = ui::SetInteraction(nullptr);
  // The cast works on a pointer, so another type gives null and a failed check instead of an
  // exception.
  EXPECT_NE(dynamic_cast<ui::QtInteraction*>(&ui::CurrentInteraction()), nullptr);

  auto other = std::make_unique<ui::QtInteraction>();
  // The address is noted before ownership moves into the seam, to recognise the object there and
  // when it comes back.
  ui::Interaction* otherPtr = other.get();
  std::unique_ptr<ui::Interaction> qtDefault = ui::SetInteraction(std::move(other));
  EXPECT_EQ(&ui::CurrentInteraction(), otherPtr);
  // SetInteraction hands back the one it replaces, together with its ownership. This call
  // reinstalls what was there before the test and so returns the test's own object.
  std::unique_ptr<ui::Interaction> back = ui::SetInteraction(std::move(before));
  EXPECT_EQ(back.get(), otherPtr);
}

// The object name comes first; without one the class name is used, with its namespace left off:
// probe::Audit_Probe is known as Audit_Probe.
TEST(Seam, WindowNames) {
  QWidget named;
  named.setObjectName("Load_Database");
  EXPECT_EQ(ui::WindowName(named), "Load_Database");
  QDialog plain;
  EXPECT_EQ(ui::WindowName(plain), "QDialog");
  probe::Audit_Probe inNamespace;
  EXPECT_EQ(ui::WindowName(inNamespace), "Audit_Probe");
}

// EndProgram ends the process at once: functions registered to run at a normal
// exit do not run. The same probe with a normal exit shows that it would see them.
std::string g_marker;
// std::atexit takes a plain function without arguments, so the path reaches it through g_marker.
// What is written does not matter, only that the file exists.
void WriteMarker() {
  QFile f(QString::fromStdString(g_marker));
  if (f.open(QIODevice::WriteOnly)) f.write("ran");
}

TEST(EndProgramDeathTest, EndsAtOnceWithTheCode) {
  // The fast style forks the running test, so the child shares the temporary folder and marker
  // path set up here. The threadsafe style would run the test afresh in the child, with a folder
  // of its own where the parent would not look.
  GTEST_FLAG_SET(death_test_style, "fast");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    const char* name;
    std::function<void()> end;
    bool exitStepsRun;
  };
  // Both cases end with code 3, so the exit code cannot tell them apart; the marker file does.
  const Case cases[] = {
      {"EndProgram", [] { ui::QtInteraction().EndProgram(3); }, false},
      {"normal exit", [] { std::exit(3); }, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new name for each case, so that the marker of one cannot be taken for that of another.
    g_marker = (dir.path() + "/marker" + QString::number(++n)).toStdString();
    EXPECT_EXIT(
        {
          std::atexit(WriteMarker);
          c.end();
        },
        ::testing::ExitedWithCode(3), "");
    // The steps at exit run in the child, and the file it may leave is how the parent learns of
    // them.
    EXPECT_EQ(QFile::exists(QString::fromStdString(g_marker)), c.exitStepsRun);
  }
}

}  // namespace

namespace {

// A shown message box tells assistive technology of one focused control,
// its default button: the row of buttons beside it was told as focused too
// (an unnamed panel), through the focus it hands on. Tab still moves on to
// the next button.
TEST(QtMessageBox, OnlyTheDefaultButtonIsToldAsFocused) {
  struct Case {
    Buttons buttons;
    Answer defaultAnswer;
  };
  for (const Case& c : {Case{Buttons::OK, Answer::OK}, Case{Buttons::YesNo, Answer::No},
                        Case{Buttons::YesNoCancel, Answer::Yes}}) {
    SCOPED_TRACE(ui::ToString(c.buttons).toStdString());
    auto box = ui::BuildMessageBox("Please select a database.", c.buttons, Icon::Warning, "CANNOT OPEN", c.defaultAnswer);
    box->show();
    // Keyboard focus belongs to the active window, so the box is made active explicitly instead of
    // relying on a window manager to do it.
    QApplication::setActiveWindow(box.get());
    QCoreApplication::processEvents();
    ASSERT_NE(box->defaultButton(), nullptr);
    // Accessibility is compared with the real focus, so that has to be on the default button
    // before the rest means anything.
    ASSERT_EQ(QApplication::focusWidget(), box->defaultButton());
    QStringList focused;
    // Every descendant is asked, not just the buttons, so a container that reports itself as
    // focused shows up by class and name.
    for (QWidget* w : box->findChildren<QWidget*>()) {
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
      if (face != nullptr && face->state().focused)
        focused << QString::fromLatin1(w->metaObject()->className()) + " \"" + face->text(QAccessible::Name) + "\"";
    }
    // The whole list is compared, so a second focused control fails the test as surely as a
    // missing one. The & that marks a button's shortcut key is not part of its accessible name and
    // is removed first.
    EXPECT_EQ(focused, QStringList{"QPushButton \"" + box->defaultButton()->text().remove('&') + "\""});
    // An OK box has no other button for Tab to go to, so the step is left to the larger sets.
    if (box->buttons().size() > 1) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      EXPECT_NE(QApplication::focusWidget(), box->defaultButton());
      EXPECT_NE(qobject_cast<QPushButton*>(QApplication::focusWidget()), nullptr);
    }
    box->hide();
  }
}

}  // namespace

#include "qt_interaction_test.moc"
