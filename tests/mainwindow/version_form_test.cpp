// The version window: its lines as splash and as About window, and the hidden
// key sequence typed on its "ok" button that opens the administrator console.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <memory>
#include <optional>
#include <vector>

#include "database/building_db.h"
#include "lib/sample_building.h"
#include "mainwindow/version_form.h"
#include "mainwindow_fixture.h"
#include "platform/dao/dao.h"
#include "platform/runtime/units.h"
#include "program/main_state.h"
#include "program/switches.h"

namespace {

using namespace mainwindow;
using namespace kit;
using namespace program;

// Drives VersionForm through two program-wide inputs, FormMessage and the mode flags, which each
// test sets before it builds the form, because the form chooses its lines and its shown controls
// while it is constructed. The parameterized suites compare label texts and hidden states, and the
// plain tests show the window and check its layout and its closing. For the key sequence, a
// switch-word file is put in the program folder, EvaluateFirstSwitches runs, and KeyTyper then
// sends key events to a succession of windows while a modal handler counts the consoles. The typed
// keys are expected to outlive the window they were typed in.
class VersionFormTest : public mwtest::MainWindowTest {
 protected:
  // Runs after tests that opened no building too, so CloseBuildingDatabase has to accept that
  // state. The base class is torn down last, after the database in its data folder is closed.
  void TearDown() override {
    database::CloseBuildingDatabase();
    mwtest::MainWindowTest::TearDown();
  }

  // Opens a building whose usage fields and "adbInfo" version are given, as
  // the open routine leaves it.
  void OpenBuilding(const dao::Variant& company, const dao::Variant& version, const QString& adbVersion) {
    const QString path = DataFolder() + "ZNT_NORTH.MDB";
    tools::WriteSampleBuilding(path);
    database::BuildingDb = dao::OpenDatabase(path);
    database::TblBuildingInfo = database::BuildingDb->OpenTable("Building Info");
    database::TblBuildingInfo->MoveFirst();
    // DAO takes field changes only between Edit and Update, and without Update they are dropped.
    // The form would then see the sample's own usage fields instead of the case's.
    database::TblBuildingInfo->Edit();
    database::TblBuildingInfo->Set("Usage_CompanyName", company);
    database::TblBuildingInfo->Set("Usage_DatabaseVersion", version);
    database::TblBuildingInfo->Update();
    // The fallback version: it is expected on the database line as soon as either usage field is
    // null.
    database::OpenDatabaseVersion = adbVersion;
  }
};

// ---------------------------------------------------------------------------
// Lines

struct LinesCase {
  const char* name;
  bool open;  // a building is open
  dao::Variant company;
  dao::Variant version;
  const char* formMessage;
  // Expected even when the line is hidden: the splash case with both usage fields set still has
  // "North Housing 2.1" as its text.
  const char* databaseLine;
  bool about;  // the database line and the "ok" button are shown
};

// The suites pass no name generator, so gtest numbers their cases; this printed name is what tells
// a failing case apart.
std::ostream& operator<<(std::ostream& os, const LinesCase& c) { return os << c.name; }

class VersionLines : public VersionFormTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(VersionLines, ShowTheVersionsOfProgramAndDatabase) {
  const LinesCase& c = GetParam();
  if (c.open) OpenBuilding(c.company, c.version, "1.6.2");
  FormMessage = c.formMessage;
  VersionForm form;
  EXPECT_EQ(form.Label1[1]->text(), "Version 1.6.8");
  EXPECT_EQ(form.Label1[0]->text(), "ZA Rirod Azazud");
  EXPECT_EQ(form.Label1[6]->text(), c.databaseLine);
  EXPECT_EQ(form.IsAbout(), c.about);
  // The form is not shown here, so isVisible would be false for every child. isHidden tells
  // whether the control itself was hidden.
  EXPECT_EQ(form.Label1[6]->isHidden(), !c.about);
  EXPECT_EQ(form.Command1->isHidden(), !c.about);
  EXPECT_FALSE(form.Label1[3]->text().isEmpty());
  EXPECT_FALSE(form.Label1[4]->text().isEmpty());
}

// Both usage fields must be set for the "company version" text, each trimmed: "  North Housing "
// and "2.1 " give "North Housing 2.1". The last case pins that FormMessage is compared with regard
// to case, since "userclick" still gives the splash.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionLines,
    ::testing::Values(
        LinesCase{"usage_fields_trimmed", true, "  North Housing ", "2.1 ", "USERCLICK", "North Housing 2.1", true},
        LinesCase{"usage_fields_null", true, dao::Variant(), dao::Variant(), "USERCLICK", "Database Version 1.6.2",
                  true},
        LinesCase{"only_company_set", true, "North Housing", dao::Variant(), "USERCLICK", "Database Version 1.6.2",
                  true},
        LinesCase{"only_version_set", true, dao::Variant(), "2.1", "USERCLICK", "Database Version 1.6.2", true},
        LinesCase{"splash_hides_database_line", true, "North Housing", "2.1", "", "North Housing 2.1", false},
        LinesCase{"splash_before_any_database", false, dao::Variant(), dao::Variant(), "", "", false},
        LinesCase{"another_word_is_the_splash", true, dao::Variant(), dao::Variant(), "userclick",
                  "Database Version 1.6.2", false}));

struct ModeCase {
  Flag admin;
  Flag firstAuditSave;
  const char* text;  // "" = hidden
};

std::ostream& operator<<(std::ostream& os, const ModeCase& c) {
  return os << "admin " << c.admin << " first-audit-save " << c.firstAuditSave;
}

class VersionModeLine : public VersionFormTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(VersionModeLine, FirstAuditSaveWinsOverAdministrator) {
  const ModeCase& c = GetParam();
  AdminMode = c.admin;
  FirstAuditSaveMode = c.firstAuditSave;
  // The mode line must not depend on how the window is opened, so each flag pair is tried as
  // splash and as About window, with a new form for each message.
  for (const char* message : {"", "USERCLICK"}) {
    FormMessage = message;
    VersionForm form;
    EXPECT_EQ(form.Label1[2]->text(), c.text) << message;
    EXPECT_EQ(form.Label1[2]->isHidden(), QString(c.text).isEmpty()) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionModeLine,
                         ::testing::Values(ModeCase{FlagOff, FlagOff, ""},
                                           ModeCase{FlagOn, FlagOff, "Program Administrator"},
                                           ModeCase{FlagOff, FlagOn, "Brevant First Audit Save Mode ENABLED"},
                                           ModeCase{FlagOn, FlagOn, "Brevant First Audit Save Mode ENABLED"}));

TEST_F(VersionFormTest, AboutWindowIsLaidOutWithinItsFrame) {
  // Administrator mode and "USERCLICK" together bring up the mode line, the database line and the
  // button; without them the visibility assertion below would stop the test.
  AdminMode = FlagOn;
  FormMessage = "USERCLICK";
  VersionForm form;
  form.show();
  // At 15 twips to a pixel this is 401 by 297 pixels.
  EXPECT_EQ(form.size(), QSize(runtime::TwipsToPixels(6015), runtime::TwipsToPixels(4455)));
  std::vector<QWidget*> shown{form.Image1, form.Command1};
  for (QLabel* label : form.Label1.Items()) shown.push_back(label);
  for (size_t i = 0; i < shown.size(); ++i) {
    ASSERT_TRUE(shown[i]->isVisible()) << shown[i]->objectName().toStdString() << i;
    EXPECT_TRUE(form.rect().contains(shown[i]->geometry())) << i;
    // Starting at i + 1 checks each pair once and never a control against itself. Rectangles that
    // only touch edge to edge do not intersect and pass.
    for (size_t j = i + 1; j < shown.size(); ++j) {
      EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry())) << i << " overlaps " << j;
    }
  }
  // Compares a pixel by the corner with one near the top edge at mid-width, so a window painted in
  // one flat colour fails.
  const QImage image = form.grab().toImage();
  EXPECT_NE(image.pixel(1, 1), image.pixel(image.width() / 2, runtime::TwipsToPixels(40)));
}

TEST_F(VersionFormTest, OkClosesAndEmptiesFormMessage) {
  FormMessage = "USERCLICK";
  VersionForm form;
  form.show();
  form.Command1->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(FormMessage, "");
}

// ---------------------------------------------------------------------------
// The hidden key sequence

// Types `keys` on the "ok" button of About windows, as the user does: "|"
// closes the window and opens a new one, "\x1b" is Esc and "\r" Enter. When
// a key has closed the window, the next key goes to a new one.
class KeyTyper {
 public:
  ~KeyTyper() { Close(); }
  void Type(const QString& keys) {
    for (const QChar c : keys) {
      if (c == u'|') {
        Close();
        continue;
      }
      // A closed form is kept, hidden, until the next key needs a window, so Form() can still be
      // asked about it after the sequence has closed it.
      if (!form_ || !form_->isVisible()) Open();
      Send(c);
    }
  }
  VersionForm* Form() const { return form_.get(); }

 private:
  void Open() {
    // Must precede the construction: closing the previous window emptied FormMessage, and an empty
    // one would build the splash, whose button is hidden.
    FormMessage = "USERCLICK";
    form_ = std::make_unique<VersionForm>();
    form_->show();
  }
  void Close() {
    if (form_ && form_->isVisible()) form_->Command1_Click();
  }
  void Send(QChar c) {
    int key = 0;
    if (c == u'\x1b') {
      key = Qt::Key_Escape;
    } else if (c == u'\r') {
      key = Qt::Key_Return;
    } else {
      // Key_A equals the code of 'A', so 'q' and 'Q' both give Key_Q (16 past A), while the
      // event's text keeps the case as typed.
      key = Qt::Key_A + (c.toUpper().unicode() - 'A');
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(form_->Command1, &press);
    // The press may already have closed the window, as the last key of the sequence does; a
    // release is then not sent to the hidden button.
    if (form_->isVisible()) QCoreApplication::sendEvent(form_->Command1, &release);
  }
  std::unique_ptr<VersionForm> form_;
};

struct SequenceCase {
  const char* name;
  // Three states: nullopt writes no file, "" writes a file without a CONSOLE line, and other text
  // becomes the console word.
  std::optional<const char*> consoleLine;  // nullopt: no switchwords.cfg
  const char* keys;
  int consoles;  // how often the console opened
};

std::ostream& operator<<(std::ostream& os, const SequenceCase& c) { return os << c.name; }

class KeySequence : public VersionFormTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(KeySequence, OpensTheConsoleOnlyForTheWord) {
  const SequenceCase& c = GetParam();
  if (c.consoleLine) {
    QByteArray file = "ADMIN=[KORVELIN]\r\n";
    if (**c.consoleLine) file += QByteArray("CONSOLE=") + *c.consoleLine + "\r\n";
    WriteBytes(ProgramFolder() + "switchwords.cfg", file);
  }
  EvaluateFirstSwitches({}, ProgramFolder());
  int consoles = 0;
  Ui().OnModal("AdminWindow", [&](QWidget& window) {
    ++consoles;
    EXPECT_EQ(window.windowTitle(), "Administrator");
    return 0;
  });
  KeyTyper typer;
  typer.Type(QString::fromLatin1(c.keys));
  EXPECT_EQ(consoles, c.consoles);
}

// With a twelve-letter word, twelve wrong keys fill the buffer and the right word typed after them
// is ignored until Esc empties it. A match does not empty it either, so a second console needs Esc
// first. In these literals "\x1b" must not be followed by a digit or a letter from a to f, which
// C++ would read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeySequence,
    ::testing::Values(
        SequenceCase{"the_word", "quorvintaple", "quorvintaple", 1},
        SequenceCase{"in_capitals", "quorvintaple", "QUORVINTAPLE", 1},
        SequenceCase{"across_two_openings", "quorvintaple", "quorvintapl|e", 1},
        SequenceCase{"enter_is_no_key_of_the_sequence", "quorvintaple", "quorv\rintaple", 1},
        SequenceCase{"last_key_wrong", "quorvintaple", "quorvintaplx", 0},
        SequenceCase{"full_buffer_takes_no_key", "quorvintaple", "xxxxxxxxxxxxquorvintaple", 0},
        SequenceCase{"esc_after_twelve_wrong_keys", "quorvintaple", "xxxxxxxxxxxx\x1bquorvintaple", 1},
        SequenceCase{"esc_in_a_later_opening", "quorvintaple", "xxxxxxxxxxxx|\x1bquorvintaple", 1},
        SequenceCase{"esc_mid_way", "quorvintaple", "quorx\x1bquorvintaple", 1},
        SequenceCase{"buffer_stays_full_after_a_match", "quorvintaple", "quorvintaple|quorvintaple", 1},
        SequenceCase{"esc_between_two_matches", "quorvintaple", "quorvintaple|\x1bquorvintaple", 2},
        SequenceCase{"shorter_word", "zip", "zip", 1},
        SequenceCase{"old_word_after_a_shorter_one", "zip", "quorvintaple", 0},
        SequenceCase{"longer_word_needs_all_its_keys", "quorvintaplexyz", "quorvintaple", 0},
        SequenceCase{"longer_word", "quorvintaplexyz", "quorvintaple|xyz", 1},
        SequenceCase{"file_without_console_line", "", "quorvintaple", 0},
        SequenceCase{"file_missing", std::nullopt, "quorvintaple", 0}));

TEST_F(VersionFormTest, EscDoesNotCloseTheAboutWindow) {
  InstallShippedSwitchWords();
  EvaluateFirstSwitches({}, ProgramFolder());
  KeyTyper typer;
  typer.Type("quor\x1b");
  // Checked while typer still lives, since its destructor closes the window and so empties
  // FormMessage.
  EXPECT_TRUE(typer.Form()->isVisible());
  EXPECT_EQ(FormMessage, "USERCLICK");
}

TEST_F(VersionFormTest, ConsoleOpensOverTheAboutWindowWithoutAdministratorMode) {
  InstallShippedSwitchWords();
  EvaluateFirstSwitches({}, ProgramFolder());
  ASSERT_EQ(AdminMode, FlagOff);
  // Starts false, so the test also fails if the handler is never run. The state is recorded inside
  // the handler because the About window is closed again by the time Type returns.
  bool aboutOpenUnder = false;
  KeyTyper typer;
  Ui().OnModal("AdminWindow", [&](QWidget&) {
    aboutOpenUnder = typer.Form()->isVisible() && FormMessage == "USERCLICK";
    return 0;
  });
  typer.Type("quorvintaple");
  EXPECT_EQ(Ui().ModalCount("AdminWindow"), 1);
  EXPECT_TRUE(aboutOpenUnder);
  EXPECT_FALSE(typer.Form()->isVisible());
  EXPECT_EQ(FormMessage, "");
}

}  // namespace
