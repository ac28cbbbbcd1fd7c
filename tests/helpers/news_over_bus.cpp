// The program's long runs telling their progress over the accessibility bus,
// in a process of its own, for a client outside it (tests/bus/news_heard_late.py)
// that reads each news only once this process has moved on, as a screen
// reader with a backlog does. The runs are the program's own windows: a real
// backup of a sample building in its progress window, a progress window
// stepped as the recalculation and the export step it, and a report's run
// through its phases; and last, changes of controls in front and not in
// front between two news, of which only those in front are to be heard.
//
// Talks with the client in lines, stdout to stdin:
//   ready                 the process is on the bus; the client answers
//                         "listening" once its listeners are registered
//   probe PATH            a news told until the client hears one ("probed"),
//                         so that the toolkit knows what the client listens to
//   run NAME              a run begins
//   news PATH TEXT        a news told, at PATH, with TEXT
//   serve BAR NAME        the run has moved on (a later news is being told, or
//                         the run's window has gone): this process answers the
//                         bus until the client has read every news heard so far
//                         and answers "read". BAR is the path of the run's bar
//                         and NAME its name now ("-" once the window has gone)
//   loud PATHS            controls in front whose changes follow (the last run)
//   quiet PATHS           controls not in front whose changes follow, not to
//                         be heard
//   message TEXT          a message box the run showed (answered at once)
//   end                   every run is done; the client answers "bye"
// Exits 0 after "bye", 2 when the client does not answer in time.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "common/stat_form.h"
#include "database/backup.h"
#include "kit/program_windows.h"
#include "kit/progress_bars.h"
#include "lib/sample_building.h"
#include "platform/report/report_progress.h"
#include "platform/ui/accessible_events.h"
#include "platform/ui/qt_interaction.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"

namespace {

// How long the client may take to answer: generous, for a loaded machine.
constexpr int kAnswerMs = 120000;

void Say(const QString& line) {
  std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
  std::fflush(stdout);
}

[[noreturn]] void GiveUp(const QString& why) {
  Say(QStringLiteral("failed ") + why);
  std::fflush(nullptr);
  std::_Exit(2);
}

// A message box is told to the client and answered with its default button,
// so that a run's failure reaches the test instead of waiting for a click.
class TellingInteraction : public ui::QtInteraction {
 public:
  ui::Answer MsgBox(const QString& text, ui::Buttons, ui::Icon, const QString& title,
                    ui::Answer defaultButton) override {
    Say(QStringLiteral("message ") + title + QStringLiteral(": ") + text);
    return defaultButton;
  }
};

// The client's lines, read while the event loop runs.
class Client {
 public:
  Client() : notifier_(STDIN_FILENO, QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { Read(); });
  }

  // Answers the bus until the client says `word`; false when it does not
  // within `ms`.
  bool Await(const QString& word, int ms = kAnswerMs) {
    QEventLoop loop;
    bool heard = false;
    const auto check = [&] {
      while (!heard && !lines_.isEmpty()) heard = lines_.takeFirst() == word;
      if (heard) loop.quit();
    };
    check();
    if (heard) return true;
    wake_ = check;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    wake_ = nullptr;
    return heard;
  }

 private:
  void Read() {
    char chunk[4096];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n <= 0) GiveUp(QStringLiteral("the client closed its end"));
    buffer_.append(chunk, static_cast<int>(n));
    for (qsizetype at = buffer_.indexOf('\n'); at >= 0; at = buffer_.indexOf('\n')) {
      lines_ << QString::fromUtf8(buffer_.left(at)).trimmed();
      buffer_.remove(0, at + 1);
    }
    if (wake_) wake_();
  }

  QSocketNotifier notifier_;
  QByteArray buffer_;
  QStringList lines_;
  std::function<void()> wake_;
};

// Runs the event loop until the toolkit's accessibility bridge is on the bus.
bool AwaitBridge() {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (QAccessible::isActive()) loop.quit();
  });
  poll.start(20);
  QTimer::singleShot(kAnswerMs, &loop, &QEventLoop::quit);
  if (!QAccessible::isActive()) loop.exec();
  return QAccessible::isActive();
}

QString PathOf(QAccessibleInterface* face) {
  return QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(face));
}

// What the client is told of each news the runs tell, and when.
class Teller {
 public:
  explicit Teller(Client& client) : client_(client) {
    ui::WatchAnnouncements([this](const QAccessibleEvent& event) { Seen(event); });
  }
  ~Teller() { ui::WatchAnnouncements({}); }
  Teller(const Teller&) = delete;
  Teller& operator=(const Teller&) = delete;

  void Probing(bool on) { probing_ = on; }
  void Begin(const QString& run) {
    told_ = 0;
    Say(QStringLiteral("run ") + run);
  }
  // The bar of the run under way, or null.
  void Bar(QProgressBar* bar) { bar_ = bar; }
  // The run has moved on: the client reads what it has heard so far.
  void Serve() {
    QString bar = QStringLiteral("- -");
    if (bar_ != nullptr) {
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(bar_.data());
      bar = PathOf(face) + QLatin1Char(' ') + face->text(QAccessible::Name);
    }
    Say(QStringLiteral("serve ") + bar);
    if (!client_.Await(QStringLiteral("read"))) GiveUp(QStringLiteral("no \"read\" from the client"));
  }

 private:
  void Seen(const QAccessibleEvent& event) {
    if (event.type() != QAccessible::ObjectShow) return;
    QAccessibleInterface* face = event.accessibleInterface();
    if (face == nullptr || face->role() != QAccessible::Notification) return;
    const QString path = PathOf(face);
    if (probing_) {
      Say(QStringLiteral("probe ") + path);
      return;
    }
    // This news follows others: the run has moved on from them (their text
    // replaced, had they shared one notification) before a client reads them.
    if (told_ > 0) Serve();
    ++told_;
    Say(QStringLiteral("news ") + path + QLatin1Char(' ') + face->text(QAccessible::Name));
  }

  Client& client_;
  bool probing_ = false;
  int told_ = 0;
  QPointer<QProgressBar> bar_;
};

// Tells probes until the client has heard one.
void ProbeUntilHeard(Client& client, Teller& teller) {
  QWidget window;
  window.setWindowTitle(QStringLiteral("Probe"));
  window.resize(200, 60);
  window.show();
  teller.Probing(true);
  QElapsedTimer since;
  since.start();
  int n = 0;
  while (true) {
    ui::AnnounceNews(&window, QStringLiteral("probe %1").arg(++n));
    if (client.Await(QStringLiteral("probed"), 200)) break;
    if (since.elapsed() > kAnswerMs) GiveUp(QStringLiteral("the client heard no probe"));
  }
  teller.Probing(false);
}

// A real backup of a sample building, in the backup's own progress window.
void RunBackup(Teller& teller, const QString& folder) {
  teller.Begin(QStringLiteral("backup"));
  tools::WriteSampleBuilding(folder + QStringLiteral("/ZNT_SAMPLE.MDB"));
  program::DataFolder = folder + QLatin1Char('/');
  program::CurrentDatabaseFile = QStringLiteral("ZNT_SAMPLE.MDB");
  program::FormMessage = QStringLiteral("DONTASK");
  // The window is made at the first stage; the bar is followed from then on.
  class Watched : public common::BackupProgressWindow {
   public:
    explicit Watched(Teller& teller) : teller_(teller) {}
    void Stage(const QString& what) override {
      common::BackupProgressWindow::Stage(what);
      teller_.Bar(Form()->ProgressBar1);
    }

   private:
    Teller& teller_;
  } progress(teller);
  const bool written = database::BackupCurrentDatabase(&progress);
  program::FormMessage.clear();
  if (!written) Say(QStringLiteral("message the backup was not written"));
  teller.Bar(nullptr);
  teller.Serve();
}

// A progress window stepped as the recalculation steps it: shown, moved to
// the whole, and gone.
void RunStepped(Teller& teller) {
  teller.Begin(QStringLiteral("stepped"));
  {
    common::StatForm form;
    form.Label1->setText(QStringLiteral("Recalculating all audit scores"));
    form.ShowInFront();
    teller.Bar(form.ProgressBar1);
    for (int value = 0; value <= 100; value += 5) {
      form.SetProgress(value);
      ui::KeepPainting();
    }
  }
  teller.Bar(nullptr);
  teller.Serve();
}

// A report's run: its data read, then laid out, each phase to its whole.
void RunReport(Teller& teller) {
  teller.Begin(QStringLiteral("report"));
  {
    report::ReportProgress window(QStringLiteral("Report 019"));
    teller.Bar(window.bar);
    for (const QString& phase : {QStringLiteral("Reading the report's data..."), QStringLiteral("Laying out the report...")}) {
      window.SetPhase(phase);
      for (long long done = 0; done <= 20; ++done) window.Step(done, 20);
    }
  }
  teller.Bar(nullptr);
  teller.Serve();
}

// Changes of controls in front and of controls not in front (on a page not
// shown, in a window never shown), between two news: only those in front are
// to be heard.
void RunQuiet(Teller& teller) {
  teller.Begin(QStringLiteral("quiet"));
  QWidget window;
  window.setWindowTitle(QStringLiteral("Pages"));
  window.resize(400, 300);
  auto* front = new QWidget(&window);
  front->setGeometry(0, 0, 400, 150);
  auto* hidden = new QWidget(&window);
  hidden->setGeometry(0, 150, 400, 150);
  auto* frontLabel = new QLabel(QStringLiteral("Room Number"), front);
  auto* frontCombo = new QComboBox(front);
  frontCombo->move(0, 40);
  frontCombo->addItems({QStringLiteral("Date"), QStringLiteral("Room Type")});
  auto* hiddenLabel = new QLabel(QStringLiteral("Recent Activity for"), hidden);
  auto* hiddenCombo = new QComboBox(hidden);
  hiddenCombo->move(0, 40);
  hiddenCombo->addItems({QStringLiteral("1"), QStringLiteral("2")});
  auto* hiddenButton = new QPushButton(QStringLiteral("Graph"), hidden);
  hiddenButton->move(0, 80);
  QWidget unseen;
  auto* unseenButton = new QPushButton(QStringLiteral("Finished"), &unseen);
  auto* unseenCombo = new QComboBox(&unseen);
  unseenCombo->addItems({QStringLiteral("A"), QStringLiteral("B")});
  window.show();
  hidden->hide();
  // Every interface made, so that each has its path already.
  QStringList quiet;
  for (QWidget* w : std::initializer_list<QWidget*>{hiddenLabel, hiddenCombo, hiddenButton, unseenButton, unseenCombo, hidden,
                                                    &unseen})
    quiet << PathOf(QAccessible::queryAccessibleInterface(w));
  QStringList loud;
  for (QWidget* w : std::initializer_list<QWidget*>{frontLabel, frontCombo})
    loud << PathOf(QAccessible::queryAccessibleInterface(w));
  Say(QStringLiteral("loud ") + loud.join(QLatin1Char(' ')));
  Say(QStringLiteral("quiet ") + quiet.join(QLatin1Char(' ')));
  ui::AnnounceNews(&window, QStringLiteral("Quiet: start"));
  // The page in front, and what is not in front, change alike.
  frontLabel->setText(QStringLiteral("Room Name"));
  frontCombo->setCurrentIndex(1);
  hiddenLabel->setText(QStringLiteral("Recent Activity for DEMO"));
  hiddenCombo->clear();
  hiddenCombo->addItems({QStringLiteral("SCH1"), QStringLiteral("SCH2")});
  hiddenCombo->setCurrentIndex(1);
  hiddenButton->setText(QStringLiteral("Setup"));
  hiddenButton->setEnabled(false);
  unseenButton->setText(QStringLiteral("Save"));
  unseenCombo->setCurrentIndex(1);
  ui::AnnounceNews(&window, QStringLiteral("Quiet: end"));
  teller.Serve();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ui::SetInteraction(std::make_unique<TellingInteraction>());
  kit::PrepareProgramWindows();
  QTemporaryDir folder;
  if (!folder.isValid()) GiveUp(QStringLiteral("no temporary folder"));
  Client client;
  if (!AwaitBridge()) GiveUp(QStringLiteral("the accessibility bridge did not come on the bus"));
  Say(QStringLiteral("ready"));
  if (!client.Await(QStringLiteral("listening"))) GiveUp(QStringLiteral("no \"listening\" from the client"));
  Teller teller(client);
  ProbeUntilHeard(client, teller);
  RunBackup(teller, folder.path());
  RunStepped(teller);
  RunReport(teller);
  RunQuiet(teller);
  Say(QStringLiteral("end"));
  if (!client.Await(QStringLiteral("bye"))) GiveUp(QStringLiteral("no \"bye\" from the client"));
  return 0;
}
