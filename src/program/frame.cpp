/*
 * Keeps one pointer to the registered main window and forwards the helpers to it, with a neutral
 * answer when there is none. The pointer is not owned, so a frame must unregister before it is
 * destroyed.
 */
#include "program/frame.h"

namespace program {

namespace {

Frame* current = nullptr;

}  // namespace

Frame* CurrentFrame() { return current; }

void RegisterFrame(Frame* frame) { current = frame; }

void UnregisterFrame(Frame* frame) {
  // Keeps a newer frame registered when an older one unregisters late.
  if (current == frame) current = nullptr;
}

QWidget* ModalParent() { return current ? current->ModalParent() : nullptr; }

void BringFrameToFront() {
  if (!current) return;
  current->RaiseWindow();
  current->ActivateWindow();
  current->RepaintWindow();
}

QString ScoreLimitText(int box) { return current ? current->ScoreLimitText(box) : QString(); }

QString SortFieldName(int n) { return current ? current->SortFieldName(n) : QString(); }

std::optional<BuildingSettings> CurrentBuildingSettings() {
  if (!current) return std::nullopt;
  return current->CurrentBuildingSettings();
}

QString SaveBuildingSettings(const BuildingSettings& settings) {
  return current ? current->SaveBuildingSettings(settings) : QString();
}

}  // namespace program
