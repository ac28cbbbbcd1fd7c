// The scripted interaction double and the per-test fixture that installs it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/ui.h"
#include "support/scripted_ui.h"
#include "support/znt_test.h"

namespace {

using testsupport::ScriptedInteraction;
using testsupport::UiCall;
using testsupport::UiCallKind;
using testsupport::ZntTest;
using ui::Answer;
using ui::Buttons;
using ui::Icon;

// Puts the scripted double through its paces: a test queues the interactions it expects along with
// their answers, calls the ui:: functions as the program does, and then reads what the double
// recorded. Ui() reaches the double that the fixture installed, so the queue, the record, the
// modal handlers, the pointer and the clock are state shared within one test. Expectations have to
// be queued before the calls that use them. The last test runs the fixture's own steps by hand, to
// see that the previous interaction comes back and that leftover expectations fail.
class ScriptedUiTest : public ZntTest {};

TEST_F(ScriptedUiTest, AnswersFromTheQueueInOrderAndRecordsEveryWord) {
  // The order here has to be the order of the calls below, because a call is matched against the
  // front of the queue.
  Ui().ExpectMsgBox(Answer::No, QString("DELETE DATABASE?"));
  Ui().ExpectInputBox("MyBldg");
  Ui().ExpectOpenFile("/data/ZNT_A.MDB");
  Ui().ExpectSaveFile("/out/list.xls");
  Ui().ExpectChooseFolder("/data/");
  // No title is given, so the box titled "GO" below is accepted as it comes.
  Ui().ExpectMsgBox(Answer::Cancel);

  EXPECT_EQ(ui::MsgBox("Delete database /d/ZNT_A.MDB?", Buttons::YesNo, Icon::Critical,
                       "DELETE DATABASE?", Answer::No),
            Answer::No);
  // The reply is the queued text; the proposed "NewBuilding1" goes into the record alone.
  EXPECT_EQ(ui::InputBox("Enter a name.", "NAME", "NewBuilding1"), "MyBldg");
  EXPECT_EQ(ui::OpenFileDialog("Pick", "/start/", "Db (znt_*.mdb)|znt_*.mdb", "x.mdb"),
            "/data/ZNT_A.MDB");
  EXPECT_EQ(ui::SaveFileDialog("Save", "/home/", "Excel (*.xls)|*.xls"), "/out/list.xls");
  EXPECT_EQ(ui::ChooseFolder("Folder", "/home/"), "/data/");
  EXPECT_EQ(ui::MsgBox("Go on?", Buttons::YesNoCancel, Icon::Question, "GO"), Answer::Cancel);
  EXPECT_EQ(Ui().Pending(), 0);

  const auto& calls = Ui().Calls();
  // An assertion rather than an expectation, since the lines below index up to calls[5].
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].Describe(),
            "MsgBox title=\"DELETE DATABASE?\" text=\"Delete database /d/ZNT_A.MDB?\" "
            "icon=Critical buttons=YesNo default=No");
  EXPECT_EQ(calls[1].Describe(),
            "InputBox title=\"NAME\" prompt=\"Enter a name.\" default=\"NewBuilding1\"");
  EXPECT_EQ(calls[2].Describe(),
            "OpenFile title=\"Pick\" folder=\"/start/\" filter=\"Db (znt_*.mdb)|znt_*.mdb\" "
            "fileName=\"x.mdb\"");
  EXPECT_EQ(calls[3].kind, UiCallKind::SaveFile);
  EXPECT_EQ(calls[3].folder, "/home/");
  EXPECT_EQ(calls[3].filter, "Excel (*.xls)|*.xls");
  EXPECT_EQ(calls[4].Describe(), "ChooseFolder title=\"Folder\" folder=\"/home/\"");
  // Without a named default the first button is the default.
  EXPECT_EQ(calls[5].defaultButton, Answer::Yes);
  EXPECT_EQ(calls[5].answer, Answer::Cancel);
  // A text reply is recorded in answerText, the button of a message box in answer.
  EXPECT_EQ(calls[1].answerText, "MyBldg");
  for (const UiCall& c : calls) EXPECT_TRUE(c.expected) << c.Describe().toStdString();

  // MessageBoxes() filters the record by kind: two of the six calls were boxes.
  ASSERT_EQ(Ui().MessageBoxes().size(), 2u);
  // With a kind, Last() passes over newer calls of other kinds; without one it gives the newest
  // call, here the box "GO".
  EXPECT_EQ(Ui().Last(UiCallKind::InputBox).defaultText, "NewBuilding1");
  EXPECT_EQ(Ui().Last().title, "GO");
}

TEST_F(ScriptedUiTest, DefaultButtonIsTheNamedOneOnlyWhenTheBoxHasIt) {
  struct Case {
    Buttons buttons;
    // The default the caller asks for; nullopt when it names none.
    std::optional<Answer> wanted;
    Answer recorded;
  };
  // A wanted button that the box lacks falls back to the first one: Cancel on a Yes/No box is
  // recorded as Yes, and No on an OK box as OK.
  const Case cases[] = {
      {Buttons::OK, std::nullopt, Answer::OK},
      {Buttons::OKCancel, Answer::Cancel, Answer::Cancel},
      {Buttons::YesNo, std::nullopt, Answer::Yes},
      {Buttons::YesNo, Answer::No, Answer::No},
      {Buttons::YesNo, Answer::Cancel, Answer::Yes},
      {Buttons::YesNoCancel, Answer::Cancel, Answer::Cancel},
      {Buttons::OK, Answer::No, Answer::OK},
  };
  for (const Case& c : cases) {
    // The scripted answer has to be a button of the box, or the call would fail the test; the
    // first button is one for each set.
    Ui().ExpectMsgBox(ui::FirstButton(c.buttons));
    ui::MsgBox("t", c.buttons, Icon::None, {}, c.wanted);
    EXPECT_EQ(Ui().Last().defaultButton, c.recorded) << ui::ToString(c.buttons).toStdString();
  }
}

// A call the queue does not expect fails the test and gets the safe answer.
TEST_F(ScriptedUiTest, UnexpectedCallsFailAndGetTheSafeAnswer) {
  // One row: queue sets up the expectations, call makes a single ui call, and failure is a part of
  // the message that the call must fail with.
  struct Case {
    const char* name;
    std::function<void(ScriptedInteraction&)> queue;
    std::function<QString()> call;  // the answer as text
    const char* failure;
    QString safeAnswer;
  };
  // Answers are turned into text so that boxes, inputs and dialogs fit the one signature of
  // Case::call.
  auto yesNo = [] { return ui::ToString(ui::MsgBox("Sure?", Buttons::YesNo, Icon::Question, "Q")); };
  auto yesNoCancel = [] {
    // The default is Yes while the safe answer is Cancel, which shows that the default button is
    // not what an unexpected box gets.
    return ui::ToString(ui::MsgBox("Save?", Buttons::YesNoCancel, Icon::Question, "Q", Answer::Yes));
  };
  auto okOnly = [] { return ui::ToString(ui::MsgBox("Done.", Buttons::OK, Icon::Information, "I")); };
  auto input = [] { return ui::InputBox("Name?", "N", "abc"); };
  auto open = [] { return ui::OpenFileDialog("Open", "/", "All|*.*"); };
  auto folder = [] { return ui::ChooseFolder("Folder", "/"); };
  auto nothing = [](ScriptedInteraction&) {};
  // The safe answer is Cancel where the box has it, No on a Yes/No box, OK where that is the sole
  // button, and an empty text for inputs, files and folders.
  const Case cases[] = {
      {"empty queue, Yes/No", nothing, yesNo, "nothing more was expected", "No"},
      {"empty queue, Yes/No/Cancel", nothing, yesNoCancel, "nothing more was expected", "Cancel"},
      {"empty queue, OK", nothing, okOnly, "nothing more was expected", "OK"},
      {"empty queue, input", nothing, input, "InputBox title=\"N\"", ""},
      {"empty queue, open", nothing, open, "OpenFile title=\"Open\"", ""},
      {"empty queue, folder", nothing, folder, "ChooseFolder", ""},
      {"input expected, box shown", [](ScriptedInteraction& s) { s.ExpectInputBox("x"); }, yesNo,
       "the next expected call is InputBox", "No"},
      {"box expected, input shown", [](ScriptedInteraction& s) { s.ExpectMsgBox(Answer::Yes); },
       input, "the next expected call is MsgBox", ""},
      {"other title", [](ScriptedInteraction& s) { s.ExpectMsgBox(Answer::Yes, QString("R")); },
       yesNo, "the expected title is \"R\"", "No"},
      {"answer not on the box", [](ScriptedInteraction& s) { s.ExpectMsgBox(Answer::Yes); },
       okOnly, "scripted answer Yes is not a button", "OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the record of the previous row, so that the count of one below is this row's call.
    Ui().ClearCalls();
    c.queue(Ui());
    const int pendingBefore = Ui().Pending();
    // No row has "unset" as its safe answer, so a call that gave nothing back would show.
    QString answer = "unset";
    // The macro catches the failure so that this test passes, and demands exactly one, with the
    // given text in its message.
    EXPECT_NONFATAL_FAILURE(answer = c.call(), c.failure);
    EXPECT_EQ(answer, c.safeAnswer);
    ASSERT_EQ(Ui().Calls().size(), 1u);
    // An unexpected call is still recorded, but marked as such.
    EXPECT_FALSE(Ui().Last().expected);
    // A call of the wrong kind leaves the expectation for the call it was meant for.
    const bool kindMismatch = std::string(c.failure).find("next expected") != std::string::npos;
    // A wrong title or an answer that is not on the box uses the expectation up, so 0 remain; a
    // call of another kind leaves the 1 that was queued.
    EXPECT_EQ(Ui().Pending(), kindMismatch ? pendingBefore : 0);
    if (Ui().Pending() > 0) {
      EXPECT_NONFATAL_FAILURE(Ui().ExpectQueueUsedUp(), "did not happen");
      // Left in place, the expectation would be met by the next row's call and upset its result.
      Ui().ClearQueue();
    }
  }
}

TEST_F(ScriptedUiTest, LeftoverExpectationsFailNamingThem) {
  Ui().ExpectMsgBox(Answer::Yes, QString("LAST CHANCE"));
  Ui().ExpectInputBox("abc");
  // The check does not empty the queue, so it can be repeated to look for each part of the same
  // message.
  EXPECT_NONFATAL_FAILURE(Ui().ExpectQueueUsedUp(), "2 expected interaction(s) did not happen");
  EXPECT_NONFATAL_FAILURE(Ui().ExpectQueueUsedUp(), "MsgBox title=\"LAST CHANCE\" answer=Yes");
  EXPECT_NONFATAL_FAILURE(Ui().ExpectQueueUsedUp(), "InputBox answer=\"abc\"");
  // The two calls use up the queue in order; their answers do not matter here.
  ui::MsgBox("Last chance?", Buttons::YesNo, Icon::Question, "LAST CHANCE");
  ui::InputBox("p");
  Ui().ExpectQueueUsedUp();  // nothing left: no failure
}

TEST_F(ScriptedUiTest, LastWithoutARecordFails) {
  UiCall last;
  EXPECT_NONFATAL_FAILURE(last = Ui().Last(), "No interaction was recorded");
  EXPECT_NONFATAL_FAILURE(last = Ui().Last(UiCallKind::Modal), "No Modal call was recorded");
  // Even a failed lookup gives a record that can be read, here one of the kind asked for.
  EXPECT_EQ(last.kind, UiCallKind::Modal);
}

TEST_F(ScriptedUiTest, ModalWindowsRunTheirRegisteredHandler) {
  QWidget window;
  // The object name is the key under which OnModal and ModalCount know the window.
  window.setObjectName("Load_Database");
  window.setWindowTitle("Select a database");
  auto* edit = new QLineEdit(&window);
  edit->setObjectName("Text1");

  // The box that the handler opens is answered from the same queue, so it is scripted before the
  // window is shown.
  Ui().ExpectMsgBox(Answer::OK, QString("INSIDE"));
  // The handler plays the user while the window is up, and what it returns becomes the result of
  // ShowModal.
  Ui().OnModal("Load_Database", [](QWidget& w) {
    w.findChild<QLineEdit*>("Text1")->setText("ZNT_A.MDB");
    ui::MsgBox("from the window", Buttons::OK, Icon::None, "INSIDE");
    return 7;
  });
  EXPECT_EQ(ui::ShowModal(&window), 7);
  EXPECT_EQ(edit->text(), "ZNT_A.MDB");
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(Ui().ModalCount("Load_Database"), 1);

  // The window's call comes first in the record, the box it showed after it.
  ASSERT_EQ(Ui().Calls().size(), 2u);
  EXPECT_EQ(Ui().Calls()[0].Describe(), "Modal window=\"Load_Database\" title=\"Select a database\"");
  EXPECT_EQ(Ui().Calls()[0].result, 7);
  EXPECT_EQ(Ui().Calls()[1].title, "INSIDE");

  Ui().RemoveModalHandler("Load_Database");
  // Starts at -1 to tell the 0 of an unhandled window from a result that was not set.
  int result = -1;
  EXPECT_NONFATAL_FAILURE(result = ui::ShowModal(&window), "no handler registered");
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(window.isVisible());
  // The show without a handler counts as well: 1 + 1 = 2.
  EXPECT_EQ(Ui().ModalCount("Load_Database"), 2);
}

TEST_F(ScriptedUiTest, ModalWindowWithoutObjectNameIsKnownByItsClass) {
  QWidget window;
  // The window has no object name, so the handler is registered under the class name.
  Ui().OnModal("QWidget", [](QWidget&) { return 3; });
  EXPECT_EQ(ui::ShowModal(&window), 3);
}

TEST_F(ScriptedUiTest, EndProgramThrowsTheMarkerWithItsCode) {
  for (int code : {0, 1, 3}) {
    try {
      ui::EndProgram(code);
      // EndProgram must leave by throwing; reaching this line means that it came back.
      ADD_FAILURE() << "EndProgram returned";
    } catch (const ui::ProgramEnded& ended) {
      EXPECT_EQ(ended.code(), code);
    }
  }
  EXPECT_EQ(Ui().EndedWith(), 0);  // the first end counts
  // All three ends are recorded, although EndedWith() keeps the code of the first.
  EXPECT_EQ(Ui().Calls(UiCallKind::EndProgram).size(), 3u);
  EXPECT_EQ(Ui().Last().code, 3);
}

TEST_F(ScriptedUiTest, PointerAndBeepAreRecorded) {
  EXPECT_EQ(ui::MousePointer(), ui::Pointer::Default);
  ui::SetMousePointer(ui::Pointer::Hourglass);
  EXPECT_EQ(ui::MousePointer(), ui::Pointer::Hourglass);
  ui::Beep();
  ui::SetMousePointer(ui::Pointer::Default);
  ui::Beep();
  // The list holds the changes made, not the pointer at the start, hence two entries and no
  // leading Default.
  EXPECT_EQ(Ui().PointerChanges(),
            (std::vector<ui::Pointer>{ui::Pointer::Hourglass, ui::Pointer::Default}));
  EXPECT_EQ(Ui().BeepCount(), 2);
  EXPECT_EQ(ui::MousePointer(), ui::Pointer::Default);
}

TEST_F(ScriptedUiTest, FakeClockIsSetAndMovedByTheTest) {
  struct Case {
    const char* name;
    QDateTime start;
    double advance;
    QDateTime end;
    double timer;
  };
  const QDate d(2023, 12, 31);
  // The timer is the seconds since midnight: 10:00 is 36000, and 90.5 more make 36090.5. Crossing
  // midnight starts it again: 23:59:59 plus 1.25 s gives 0.25 on the next day, and 00:00:01 less 2
  // s gives 86399 on the day before.
  const Case cases[] = {
      {"plain", QDateTime(d, QTime(10, 0)), 90.5, QDateTime(d, QTime(10, 1, 30, 500)), 36090.5},
      {"past midnight", QDateTime(d, QTime(23, 59, 59)), 1.25,
       QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0, 250)), 0.25},
      {"two days on", QDateTime(d, QTime(12, 0)), 2 * 86400.0,
       QDateTime(QDate(2024, 1, 2), QTime(12, 0)), 43200},
      {"backwards past midnight", QDateTime(d, QTime(0, 0, 1)), -2.0,
       QDateTime(QDate(2023, 12, 30), QTime(23, 59, 59)), 86399},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ui().SetDateTime(c.start);
    EXPECT_EQ(ui::Now(), c.start);
    Ui().Advance(c.advance);
    EXPECT_EQ(ui::Now(), c.end);
    EXPECT_EQ(ui::Today(), c.end.date());
    EXPECT_DOUBLE_EQ(ui::Timer(), c.timer);
  }
  // Sets the time of day from seconds since midnight: 3600.125 is 01:00:00.125.
  Ui().SetTimer(3600.125);
  EXPECT_EQ(ui::Now().time(), QTime(1, 0, 0, 125));
}

TEST_F(ScriptedUiTest, DoEventsStepLetsAWaitOnTheClockEnd) {
  // A pause of 0.8 s of time of day, as the program writes it; it also ends when
  // the time of day falls below its start (midnight passed).
  auto pause = [] {
    const double start = ui::Timer();
    int rounds = 0;
    // The limit of 1000 rounds keeps a clock that does not move from hanging the test.
    while (ui::Timer() < start + 0.8 && ui::Timer() >= start && rounds < 1000) {
      ui::DoEvents();
      ++rounds;
    }
    return rounds;
  };
  Ui().SetDoEventsStep(0.25);
  Ui().SetTime(QTime(9, 0));
  // The clock gains 0.25, 0.5 and 0.75, all below 0.8, and the fourth round brings 1.0.
  EXPECT_EQ(pause(), 4);
  EXPECT_EQ(Ui().DoEventsCount(), 4);
  EXPECT_EQ(ui::Now().time(), QTime(9, 0, 1));

  Ui().SetTime(QTime(23, 59, 59, 500));
  // The start is 86399.5; one round gives 86399.75, the next 0, which is below the start.
  EXPECT_EQ(pause(), 2);  // the second step passes midnight
  EXPECT_EQ(ui::Now().time(), QTime(0, 0));

  int hookRuns = 0;
  // With no step of its own, the clock moves through the hook alone: 0.5, then 1.0, so two rounds.
  Ui().SetDoEventsStep(0);
  Ui().SetDoEventsHook([&] {
    ++hookRuns;
    Ui().Advance(0.5);
  });
  EXPECT_EQ(pause(), 2);
  EXPECT_EQ(hookRuns, 2);
}

TEST_F(ScriptedUiTest, FoldersAreFreshAndSeparate) {
  for (const QString& folder : {ProgramFolder(), DataFolder()}) {
    // The closing slash lets tests append a file name directly.
    EXPECT_TRUE(folder.endsWith('/')) << folder.toStdString();
    EXPECT_TRUE(QFileInfo(folder).isAbsolute());
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_TRUE(folder.startsWith(TempRoot()));
  }
  EXPECT_NE(ProgramFolder(), DataFolder());
}

// The fixture's own steps, run by hand around a marker interaction.
class FixtureProbe : public ZntTest {
 public:
  // TestBody is pure virtual in the test base class; without a body the probe could not be created
  // as a local object.
  void TestBody() override {}
  void Start() { SetUp(); }
  void Finish() { TearDown(); }
  using ZntTest::DataFolder;
  using ZntTest::Ui;
};

class MarkerInteraction : public ScriptedInteraction {};

TEST(ZntTestFixture, InstallsAFreshDoubleAndRestoresThePreviousInteraction) {
  auto marker = std::make_unique<MarkerInteraction>();
  // Kept for comparing addresses, as ownership goes to SetInteraction in the next line.
  ui::Interaction* markerPtr = marker.get();
  std::unique_ptr<ui::Interaction> before = ui::SetInteraction(std::move(marker));

  // Registered resets stay for the rest of the run, so the counter is static.
  static int resets = 0;
  // Set again here, because a repeated run in the same process finds the old count.
  resets = 0;
  testsupport::AddStateReset([] { ++resets; });
  QString dataFolder;
  {
    FixtureProbe probe;
    probe.Start();
    // The reset runs once in SetUp and once more in TearDown, which makes 2 after Finish().
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(&ui::CurrentInteraction(), &probe.Ui());
    EXPECT_NE(&ui::CurrentInteraction(), markerPtr);
    dataFolder = probe.DataFolder();
    EXPECT_TRUE(QDir(dataFolder).exists());
    probe.Finish();
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(&ui::CurrentInteraction(), markerPtr);
  }
  EXPECT_FALSE(QDir(dataFolder).exists());  // removed with the fixture

  {
    FixtureProbe probe;
    probe.Start();
    probe.Ui().ExpectMsgBox(Answer::Yes, QString("NEVER SHOWN"));
    // TearDown is what checks for leftovers, so the failure has to be caught around Finish().
    EXPECT_NONFATAL_FAILURE(probe.Finish(), "NEVER SHOWN");
  }
  {
    FixtureProbe probe;
    probe.Start();
    probe.Ui().ExpectMsgBox(Answer::Yes);
    probe.Ui().AllowLeftovers();
    probe.Finish();  // no failure
  }
  // Puts back what was installed before the test; the marker is handed back and destroyed here, so
  // markerPtr must not be used after this.
  ui::SetInteraction(std::move(before));
}

}  // namespace
