// The seam in the running program: Qt dialogs, the override cursor, the
// application's event queue and the system clock.
#include "platform/ui/qt_interaction.h"

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMimeDatabase>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ui {

namespace {

QString TitleOrAppName(const QString& title) {
  return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

// Dialogs are centred on the window in front, when there is one.
QWidget* DialogParent() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  return QApplication::activeWindow();
}

bool HasGuiApplication() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Ends a modal run when the window it watches is hidden or closed.
class HideWatcher : public QObject {
 public:
  explicit HideWatcher(QEventLoop* loop) : loop_(loop) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide) loop_->quit();
    return QObject::eventFilter(watched, event);
  }

 private:
  QEventLoop* loop_;
};

}  // namespace

QMessageBox::Icon QtIcon(Icon icon) {
  switch (icon) {
    case Icon::None:
      return QMessageBox::NoIcon;
    case Icon::Critical:
      return QMessageBox::Critical;
    case Icon::Exclamation:
      return QMessageBox::Warning;
    case Icon::Information:
      return QMessageBox::Information;
    case Icon::Question:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton QtButton(Answer answer) {
  switch (answer) {
    case Answer::OK:
      return QMessageBox::Ok;
    case Answer::Cancel:
      return QMessageBox::Cancel;
    case Answer::Yes:
      return QMessageBox::Yes;
    case Answer::No:
      return QMessageBox::No;
  }
  return QMessageBox::NoButton;
}

namespace {

QMessageBox::StandardButtons QtButtons(Buttons buttons) {
  switch (buttons) {
    case Buttons::OK:
      return QMessageBox::Ok;
    case Buttons::OKCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

}  // namespace

Answer AnswerFromQt(int standardButton, Buttons buttons) {
  for (Answer answer : {Answer::OK, Answer::Cancel, Answer::Yes, Answer::No}) {
    if (HasButton(buttons, answer) && standardButton == QtButton(answer)) return answer;
  }
  return EscapeAnswer(buttons);
}

int TitleBarWidth(const QString& title) {
  // The window manager draws the title in its own font, often the desktop's
  // sans in bold (openbox: "sans 8 bold", wider than the program's own
  // title font): the title is measured in the wider of the two. Beside it stand the window's icon and three buttons, each about a
  // line high with its padding (openbox's default theme: "CANNOT GENERATE
  // GRAPH" whole in a box 280 px wide, cut at 269).
  QFont own = QApplication::font("QMdiSubWindowTitleBar");
  QFont desktop(QStringLiteral("Sans Serif"));
  desktop.setStyleHint(QFont::SansSerif);
  desktop.setPointSizeF(8);
  int width = 0;
  int square = 0;  // a button of the bar
  int margin = 0;
  for (QFont font : {own, desktop}) {
    font.setBold(true);
    const QFontMetrics metrics(font);
    width = std::max(width, metrics.horizontalAdvance(title));
    square = std::max(square, metrics.height() + 10);
    margin = std::max(margin, metrics.averageCharWidth());
  }
  // A tenth more for a window manager that sets its font at the screen's own
  // resolution, where Qt sets it at 96 dpi (on a 100 dpi screen, openbox's
  // title is 174 px where Qt measures 167).
  return width + width / 10 + 4 * square + 2 * margin;
}

std::unique_ptr<QMessageBox> BuildMessageBox(const QString& text, Buttons buttons, Icon icon,
                                             const QString& title, Answer defaultButton,
                                             QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setWindowTitle(TitleOrAppName(title));
  box->setTextFormat(Qt::PlainText);
  box->setText(text);
  box->setIcon(QtIcon(icon));
  box->setStandardButtons(QtButtons(buttons));
  box->setDefaultButton(QtButton(EffectiveDefault(buttons, defaultButton)));
  box->setEscapeButton(QtButton(EscapeAnswer(buttons)));
  // The box sizes itself to its text, and a short text under a long title
  // left the window manager to cut the title ("PLEASE EN… IDENTIFIER"): a
  // row across the box holds it at least as wide as the title needs.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    const QMargins m = grid->contentsMargins();
    grid->addItem(new QSpacerItem(std::max(0, TitleBarWidth(box->windowTitle()) - m.left() - m.right()), 0,
                                  QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
  }
  // The row of buttons hands the focus to the default button, and through
  // that it told assistive technology that it had the focus itself: an
  // unnamed panel heard as focused beside the button. It takes no focus of
  // its own, so the button alone is focused.
  if (auto* row = box->findChild<QDialogButtonBox*>()) row->setFocusProxy(nullptr);
  return box;
}

std::unique_ptr<QInputDialog> BuildInputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText, QWidget* parent) {
  auto box = std::make_unique<QInputDialog>(parent);
  box->setWindowTitle(TitleOrAppName(title));
  box->setInputMode(QInputDialog::TextInput);
  box->setLabelText(prompt);
  box->setTextValue(defaultText);
  // At least as wide as its title needs, as the message box; its layout sets
  // the box's own limits, so its text box holds the width.
  if (auto* edit = box->findChild<QLineEdit*>()) {
    const QMargins m = box->layout() != nullptr ? box->layout()->contentsMargins() : QMargins();
    edit->setMinimumWidth(std::max(0, TitleBarWidth(box->windowTitle()) - m.left() - m.right()));
  }
  return box;
}

QStringList NameFilters(const QString& filter) {
  QStringList result;
  if (filter.isEmpty()) return result;
  const QStringList parts = filter.split(QLatin1Char('|'));
  static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    if (i + 1 >= parts.size()) {
      if (!description.isEmpty()) result << description;
      break;
    }
    QStringList patterns;
    for (const QString& raw : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString pattern = raw.trimmed();
      if (pattern.isEmpty()) continue;
      patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    QString label = description;
    label.remove(trailingPatterns);
    if (label.isEmpty()) label = QStringLiteral("Files");
    result << label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
  }
  return result;
}

QString DefaultSuffixOf(const QString& nameFilter) {
  static const QRegularExpression firstPattern(QStringLiteral("\\(\\s*([^()\\s]+)[^()]*\\)\\s*$"));
  const QRegularExpressionMatch m = firstPattern.match(nameFilter);
  if (!m.hasMatch()) return {};
  static const QRegularExpression oneExtension(QStringLiteral("^\\*\\.([A-Za-z0-9_]+)$"));
  const QRegularExpressionMatch e = oneExtension.match(m.captured(1));
  return e.hasMatch() ? e.captured(1) : QString();
}

QStringList FileSizeSamples() {
  // The file list writes sizes as the locale formats data sizes, with one
  // decimal from a kibibyte on: these are the widest of each unit.
  const QLocale locale = QLocale::system();
  QStringList samples;
  for (const qint64 bytes : {qint64(1023), qint64(1023) * 1024 + 1000, (qint64(1023) * 1024 + 1000) * 1024,
                             ((qint64(1023) * 1024 + 1000) * 1024) * 1024})
    samples << locale.formattedDataSize(bytes);
  // The digit widths differ a little from font to font: eights are the widest.
  samples << locale.formattedDataSize(qint64(888) * 1024 + 900);
  return samples;
}

namespace {

// A file dialog's places and file list show their texts whole: the places
// list is as wide as its widest entry, the "Size" column as the widest size
// the list writes, the "Date Modified" column as wide as a date it writes and "Type" as the types of the files the filters
// name (Qt sizes both for shorter texts), and the dialog
// widens, within the screen, until every column shows.
void FitFileColumns(QFileDialog& dialog) {
  auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (files == nullptr || dialog.layout() == nullptr) return;
  dialog.ensurePolished();
  int placesWidth = 0;
  if (auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"))) {
    places->setMinimumWidth(std::max(places->minimumWidth(), places->sizeHintForColumn(0) + 2 * places->frameWidth()));
    placesWidth = places->minimumWidth();
  }
  QHeaderView* header = files->header();
  const QFontMetrics metrics(files->font());
  // Widens a column that is narrower than the widest of `texts` with a margin.
  auto widen = [&](int section, const QStringList& texts) {
    int width = 0;
    for (const QString& text : texts) width = std::max(width, metrics.horizontalAdvance(text) + 2 * metrics.averageCharWidth());
    if (header->count() > section && header->sectionSize(section) < width) header->resizeSection(section, width);
  };
  widen(3, {QLocale::system().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat)});
  // The "Size" column as wide as the widest size the list writes.
  widen(1, FileSizeSamples());
  // The "Type" column as wide as the type of each file its filters name.
  static const QRegularExpression extension(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
  QStringList types;
  for (const QString& filter : dialog.nameFilters())
    for (auto m = extension.globalMatch(filter); m.hasNext();) {
      const QString file = QStringLiteral("x.") + m.next().captured(1);
      types << QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).comment();
    }
  widen(2, types);
  // The places and the file list lie side by side in a splitter across the
  // dialog's layout.
  const auto* splitter = dialog.findChild<QSplitter*>();
  const QMargins margins = dialog.layout()->contentsMargins();
  const int wanted = margins.left() + placesWidth + (splitter ? splitter->handleWidth() : 0) + header->length() +
                     files->verticalScrollBar()->sizeHint().width() + 2 * files->frameWidth() + margins.right();
  QSize size = dialog.size().expandedTo(dialog.sizeHint());
  size.setWidth(std::max(size.width(), wanted));
  if (const QScreen* screen = dialog.screen()) size = size.boundedTo(screen->availableGeometry().size());
  dialog.resize(size);
}

}  // namespace

std::unique_ptr<QFileDialog> BuildFileDialog(FileDialogKind kind, const QString& title,
                                             const QString& startFolder, const QString& filter,
                                             const QString& fileName, QWidget* parent) {
  auto dialog = std::make_unique<QFileDialog>(parent, TitleOrAppName(title), startFolder);
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
  switch (kind) {
    case FileDialogKind::Open:
      dialog->setAcceptMode(QFileDialog::AcceptOpen);
      dialog->setFileMode(QFileDialog::AnyFile);
      break;
    case FileDialogKind::Save:
    case FileDialogKind::SaveCallerAsks:
      dialog->setAcceptMode(QFileDialog::AcceptSave);
      dialog->setFileMode(QFileDialog::AnyFile);
      dialog->setOption(QFileDialog::DontConfirmOverwrite, kind == FileDialogKind::SaveCallerAsks);
      QObject::connect(dialog.get(), &QFileDialog::filterSelected, dialog.get(),
                       [d = dialog.get()](const QString& chosen) { d->setDefaultSuffix(DefaultSuffixOf(chosen)); });
      break;
    case FileDialogKind::Folder:
      dialog->setAcceptMode(QFileDialog::AcceptOpen);
      dialog->setFileMode(QFileDialog::Directory);
      dialog->setOption(QFileDialog::ShowDirsOnly, true);
      break;
  }
  if (kind != FileDialogKind::Folder) {
    const QStringList filters = NameFilters(filter);
    if (!filters.isEmpty()) dialog->setNameFilters(filters);
    if (kind != FileDialogKind::Open && !filters.isEmpty()) dialog->setDefaultSuffix(DefaultSuffixOf(filters.first()));
    if (!fileName.isEmpty()) dialog->selectFile(fileName);
  }
  FitFileColumns(*dialog);
  return dialog;
}

double SecondsSinceMidnight(const QTime& time) { return time.msecsSinceStartOfDay() / 1000.0; }

QtInteraction::~QtInteraction() {
  if (pointer_ == Pointer::Hourglass && HasGuiApplication()) {
    QGuiApplication::restoreOverrideCursor();
  }
}

Answer QtInteraction::MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title,
                             Answer defaultButton) {
  auto box = BuildMessageBox(text, buttons, icon, title, defaultButton, DialogParent());
  return AnswerFromQt(box->exec(), buttons);
}

QString QtInteraction::InputBox(const QString& prompt, const QString& title,
                                const QString& defaultText) {
  auto box = BuildInputBox(prompt, title, defaultText, DialogParent());
  if (box->exec() != QDialog::Accepted) return {};
  return box->textValue();
}

QString QtInteraction::RunFileDialog(FileDialogKind kind, const QString& title,
                                     const QString& startFolder, const QString& filter,
                                     const QString& fileName) {
  auto dialog = BuildFileDialog(kind, title, startFolder, filter, fileName, DialogParent());
  if (dialog->exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog->selectedFiles();
  if (chosen.isEmpty()) return {};
  QString path = chosen.first();
  if (kind == FileDialogKind::Folder && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

QString QtInteraction::OpenFileDialog(const QString& title, const QString& startFolder,
                                      const QString& filter, const QString& fileName) {
  return RunFileDialog(FileDialogKind::Open, title, startFolder, filter, fileName);
}

QString QtInteraction::SaveFileDialog(const QString& title, const QString& startFolder,
                                      const QString& filter, const QString& fileName) {
  return RunFileDialog(FileDialogKind::Save, title, startFolder, filter, fileName);
}

QString QtInteraction::SaveFileDialogCallerAsks(const QString& title, const QString& startFolder,
                                                const QString& filter, const QString& fileName) {
  return RunFileDialog(FileDialogKind::SaveCallerAsks, title, startFolder, filter, fileName);
}

QString QtInteraction::ChooseFolder(const QString& title, const QString& startFolder) {
  return RunFileDialog(FileDialogKind::Folder, title, startFolder, {}, {});
}

int QtInteraction::ShowModal(QWidget* window) {
  if (window == nullptr) return 0;
  if (auto* dialog = qobject_cast<QDialog*>(window)) return dialog->exec();

  // Any other window: shown application-modal, with a local event loop that runs
  // until the window is hidden, closed or destroyed.
  QPointer<QWidget> guard(window);
  if (!window->isWindow()) window->setWindowFlag(Qt::Window, true);
  const Qt::WindowModality before = window->windowModality();
  window->setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  HideWatcher watcher(&loop);
  window->installEventFilter(&watcher);
  QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
  window->show();
  if (guard && guard->isVisible()) loop.exec(QEventLoop::DialogExec);
  if (guard) {
    guard->removeEventFilter(&watcher);
    guard->setWindowModality(before);
  }
  return 0;
}

void QtInteraction::EndProgram(int code) {
  // At once: no window's closing steps run. A transaction left open is rolled
  // back by SQLite from its journal at the next open of the file.
  std::fflush(nullptr);
  std::_Exit(code);
}

void QtInteraction::SetMousePointer(Pointer pointer) {
  if (pointer == pointer_) return;
  if (HasGuiApplication()) {
    if (pointer == Pointer::Hourglass) {
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      QGuiApplication::restoreOverrideCursor();
    }
  }
  pointer_ = pointer;
}

void QtInteraction::Beep() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) QApplication::beep();
}

void QtInteraction::DoEvents() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtInteraction::WaitForEvents(int ms) {
  if (QCoreApplication::instance() == nullptr) return;
  // The timer is the event the wait ends on at the latest.
  QTimer latest;
  latest.setSingleShot(true);
  latest.setTimerType(Qt::PreciseTimer);
  latest.start(std::max(0, ms));
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void QtInteraction::KeepPainting(bool modalInput) {
  // A look at the clock costs little; events run every 50 ms at most, well
  // inside the fifth of a second after which a window looks frozen.
  constexpr qint64 IntervalMs = 50;
  if (sincePainted_.isValid() && sincePainted_.elapsed() < IntervalMs) return;
  if (QCoreApplication::instance() != nullptr) {
    // Input stays queued (not dropped) and reaches the windows when the work
    // has ended; a modal progress window's Cancel is the one input taken.
    QCoreApplication::processEvents(modalInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  }
  sincePainted_.start();
}

double QtInteraction::Timer() { return SecondsSinceMidnight(QTime::currentTime()); }

QDate QtInteraction::Today() { return QDate::currentDate(); }

QDateTime QtInteraction::Now() { return QDateTime::currentDateTime(); }

}  // namespace ui
