#include "handheld/palm_retrieve.h"

#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

#include "handheld/handheld_files.h"
#include "handheld/load_palm.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/main_state.h"
#include "mainwindow/page_layout.h"
#include "platform/sync/sync.h"
#include "platform/ui/ui.h"

namespace handheld {

namespace {

std::unique_ptr<PalmSavedAudits> g_savedAudits;

}  // namespace

void RequestPalmTables(LoadPalm& window) {
  static const char* const kFiles[] = {KxMainFile,   KxAreadFile, KxAuansFile,   KxAuscreFile, KxAupcmtFile,
                                       KxParaFile,   KxBldgFile,  KxAllbldgFile, KxRoomsFile};
  for (const char* file : kFiles) {
    window.SatFormsControl->QueueCopyBack(HandheldFilePath(QString::fromUtf8(file)), mainwindow::PalmCreatorId,
                                          QString::fromUtf8(HandheldLibraryName), 0, 1, 1);
  }
  window.ShowHotSyncPrompt();
}

std::int32_t RetrievePalmAudits(LoadPalm& /*window*/) {
  SavedAuditsWindow().ListView1->clear();
  ui::MsgBox(QStringLiteral("Merging audits from the palm is not available yet."), ui::Buttons::OK,
             ui::Icon::Information, QStringLiteral("RETRIEVE NOT AVAILABLE"));
  return 0;
}

PalmSavedAudits::PalmSavedAudits(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PalmSavedAudits"));
  auto* layout = new QVBoxLayout(this);
  ListView1 = mainwindow::NewListView(this, QStringLiteral("ListView1"),
                                      {QStringLiteral("Database"), QStringLiteral("Saved"), QStringLiteral("Skipped"),
                                       QStringLiteral("TextBox")});
  layout->addWidget(ListView1);
}

PalmSavedAudits& SavedAuditsWindow() {
  if (!g_savedAudits) g_savedAudits = std::make_unique<PalmSavedAudits>();
  return *g_savedAudits;
}

bool SavedAuditsWindowLoaded() { return g_savedAudits != nullptr; }

void DiscardSavedAuditsWindow() { g_savedAudits.reset(); }

}  // namespace handheld
