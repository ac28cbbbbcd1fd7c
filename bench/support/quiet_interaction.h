#pragma once
// What the benchmarks share besides the large building: the building's size
// from the environment and an interaction that never waits for anyone.
#include <QString>

#include <memory>
#include <optional>
#include <utility>

#include "platform/ui/ui.h"
#include "support/large_building.h"

namespace bench {

// The large building's shape; ZNT_BENCH_ROOMS=N gives a building of N rooms.
const LargeBuildingShape& ShapeFromEnvironment();

// Answers every message box at once (with `answer`, or with the box's default
// button when none is given), asks nothing else, lets no events run, and keeps
// the last message's text.
class QuietInteraction : public ui::Interaction {
 public:
  explicit QuietInteraction(std::optional<ui::Answer> answer = std::nullopt) : answer_(answer) {}

  ui::Answer MsgBox(const QString& text, ui::Buttons, ui::Icon, const QString&, ui::Answer defaultButton) override {
    lastMessage = text;
    return answer_.value_or(defaultButton);
  }
  QString InputBox(const QString&, const QString&, const QString&) override { return {}; }
  QString OpenFileDialog(const QString&, const QString&, const QString&, const QString&) override { return {}; }
  QString SaveFileDialog(const QString&, const QString&, const QString&, const QString&) override { return {}; }
  QString ChooseFolder(const QString&, const QString&) override { return {}; }
  int ShowModal(QWidget*) override { return 0; }
  [[noreturn]] void EndProgram(int code) override { throw ui::ProgramEnded(code); }
  void SetMousePointer(ui::Pointer) override {}
  ui::Pointer MousePointer() const override { return ui::Pointer::Default; }
  void Beep() override {}
  void DoEvents() override {}
  double Timer() override { return 0; }
  QDate Today() override { return QDate(2024, 1, 1); }
  QDateTime Now() override { return QDateTime(Today(), QTime(0, 0)); }

  QString lastMessage;

 private:
  std::optional<ui::Answer> answer_;
};

// Makes a T (a QuietInteraction or one derived from it) the program's
// interaction and returns it; the program owns it from then on.
template <class T = QuietInteraction, class... Args>
T* InstallInteraction(Args&&... args) {
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T* installed = owned.get();
  ui::SetInteraction(std::move(owned));
  return installed;
}

}  // namespace bench
