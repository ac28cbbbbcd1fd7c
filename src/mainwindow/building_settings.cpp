#include "mainwindow/building_settings.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <map>
#include <optional>
#include <utility>

#include "audits/audits_page.h"
#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "database/building_names.h"
#include "graphs/graphs_page.h"
#include "kit/editor_parts.h"
#include "kit/pass_over.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/setup_page.h"
#include "platform/dao/dao.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"
#include "reports/report_menus.h"

namespace mainwindow {

namespace {

dao::Recordset& Info() { return database::Cursor(database::TblBuildingInfo); }

// A field's value as a box shows it: numbers with "." as the decimal point.
// A Null value is refused, so the box keeps what it was given before.
QString BoxText(const dao::Variant& v) {
  switch (v.kind()) {
    case dao::Variant::Kind::Null:
      throw dao::Error(dao::ErrTypeConversion, QStringLiteral("Invalid use of Null"));
    case dao::Variant::Kind::Integer:
    case dao::Variant::Kind::Double:
      return runtime::NumberText(v.toDouble());
    case dao::Variant::Kind::Text:
      break;
  }
  return v.toString();
}

// Moves the focus on Enter and selects a box's text when it takes the focus.
class SetupKeys : public QObject {
 public:
  SetupKeys(QObject* parent, std::map<QObject*, QWidget*> next, std::vector<QObject*> boxes)
      : QObject(parent), next_(std::move(next)) {
    for (QObject* box : boxes) box->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      if (auto* box = qobject_cast<QLineEdit*>(watched)) box->selectAll();
    } else if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        auto it = next_.find(watched);
        if (it == next_.end()) return false;  // the room score box: Enter moves nothing
        it->second->setFocus(Qt::TabFocusReason);
        return true;
      }
    }
    return false;
  }

 private:
  std::map<QObject*, QWidget*> next_;
};

}  // namespace

QString MainCaptionFor(const QString& buildingTitle) {
  const QString program = program::QuillEdition != program::FlagOff ? QStringLiteral("Quill Audit") : QStringLiteral("DA Vedir");
  if (runtime::TrimBlanks(buildingTitle).isEmpty()) return program;
  return program + QStringLiteral("  ~  ") + buildingTitle;
}

void InstallSetupPageKeys(Audit_Main& form) {
  if (form.property("SetupPageKeys").toBool()) return;
  form.setProperty("SetupPageKeys", true);
  std::map<QObject*, QWidget*> next;
  next[form.Setup->Text10[0]] = form.Setup->Text10[1];
  next[form.Setup->Text10[1]] = form.Setup->Text2[0];
  next[form.Setup->Text2[0]] = form.Setup->Text2[1];
  next[form.Setup->Text2[1]] = form.Setup->Text2[2];
  next[form.Setup->Text2[2]] = form.Setup->Text2[3];
  next[form.Setup->Text2[3]] = form.Setup->Text10[0];
  next[form.Setup->Text9[0]] = form.Setup->Text9[1];
  next[form.Setup->Text9[1]] = form.Setup->Text9[2];
  next[form.Setup->Text9[2]] = form.Setup->Text9[3];
  next[form.Setup->Text9[3]] = form.Setup->Text9[0];
  std::vector<QObject*> boxes;
  for (QLineEdit* box : form.Setup->Text10.Items()) boxes.push_back(box);
  for (QLineEdit* box : form.Setup->Text2.Items()) boxes.push_back(box);
  for (QLineEdit* box : form.Setup->Text9.Items()) boxes.push_back(box);
  new SetupKeys(&form, std::move(next), std::move(boxes));
}

void LoadBuildingSettings() {
  Audit_Main* form = MainForm();
  if (form != nullptr) InstallSetupPageKeys(*form);

  // The names, and the caption that follows them.
  const bool namesRead = database::LoadBuildingNames();
  // The rest fills the window's boxes and menus.
  if (form == nullptr) return;
  if (namesRead) form->setWindowTitle(MainCaptionFor(program::BuildingTitle));

  // The score boxes.
  const char* scoreFields[] = {"QC Low Score", "QC Acceptable Score", "QC High Score", "QC Ceiling"};
  for (int i = 0; i < 4; ++i) kit::PassOverFailure([&] { form->Setup->Text9[i]->clear(); });
  for (int i = 0; i < 4; ++i) kit::PassOverFailure([&] { form->Setup->Text9[i]->setText(BoxText(Info().Get(QString::fromLatin1(scoreFields[i])))); });

  // The room score box.
  kit::PassOverFailure([&] {
    form->Setup->Text9[4]->clear();
    const dao::Variant v = Info().Get(QStringLiteral("QC Low Room Score"));
    if (!v.isNull()) form->Setup->Text9[4]->setText(runtime::FormatNumber(v.toDouble(), QStringLiteral("0.00")));
  });

  // The default room score, and the graphs' copy of the room score.
  kit::PassOverFailure([&] {
    const double high = runtime::LeadingNumber(form->Setup->Text9[2]->text());
    QString fallback = QStringLiteral("88.00");
    if (high > 0) {
      const double acceptable = runtime::LeadingNumber(form->Setup->Text9[1]->text());
      fallback = runtime::FormatNumber(acceptable / high * 100, QStringLiteral(".00"));
    }
    form->Graphs->Text12->setText(fallback);
    if (runtime::LeadingNumber(form->Setup->Text9[4]->text()) == 0) form->Setup->Text9[4]->setText(fallback);
    form->Graphs->Text12->setText(form->Setup->Text9[4]->text());
  });

  // The address.
  kit::PassOverFailure([&] {
    form->Setup->Text4->clear();
    form->Setup->Text4->setPlainText(BoxText(Info().Get(QStringLiteral("Address"))));
  });

  // The custom version header: each field on its own, so that a save never
  // erases one of them because the other is empty.
  kit::PassOverFailure([&] { form->Setup->Text13[0]->clear(); });
  kit::PassOverFailure([&] { form->Setup->Text13[1]->clear(); });
  kit::PassOverFailure([&] { form->Setup->Text13[0]->setText(runtime::TrimBlanks(BoxText(Info().Get(QStringLiteral("Usage_CompanyName"))))); });
  kit::PassOverFailure([&] { form->Setup->Text13[1]->setText(runtime::TrimBlanks(BoxText(Info().Get(QStringLiteral("Usage_DatabaseVersion"))))); });

  // Names and sort-field names; a Null field leaves its box empty.
  kit::PassOverFailure([&] { form->Setup->Text10[0]->setText(database::BuildingInfoText(QStringLiteral("Building Name"))); });
  kit::PassOverFailure([&] { form->Setup->Text10[1]->setText(database::BuildingInfoText(QStringLiteral("Customer Name"))); });
  for (int i = 0; i < 4; ++i) {
    kit::PassOverFailure([&] { form->Setup->Text2[i]->setText(database::BuildingInfoText(QStringLiteral("Sort Field %1 Desc").arg(i + 1))); });
  }

  // The sort-field names elsewhere on the window.
  kit::PassOverFailure([&] {
    QAction* editItems[] = {form->EDITSF1, form->EDITSF2, form->EDITSF3, form->EDITSF4};
    for (int i = 0; i < 4; ++i) {
      if (editItems[i] != nullptr) editItems[i]->setText(form->SortFieldName(i + 1));
      form->Audits->Option1[i]->setToolTip(form->SortFieldName(i + 1));
    }
    for (QRadioButton* option : form->Audits->Option1.Items()) {
      if (option->isChecked()) {
        form->Audits->Frame6->setTitle(option->toolTip());
        break;
      }
    }
  });

  // The Reports menu follows the building's templates.
  kit::PassOverFailure([] { reports::BuildReportMenus(); });
}

program::BuildingSettings ShownBuildingSettings(const SetupPage& setup) {
  program::BuildingSettings shown;
  shown.buildingName = setup.Text10[0]->text();
  shown.customerName = setup.Text10[1]->text();
  for (int i = 0; i < 4; ++i) shown.sortFieldNames[i] = setup.Text2[i]->text();
  for (int i = 0; i < 5; ++i) shown.scoreLimits[i] = setup.Text9[i]->text();
  shown.address = setup.Text4->toPlainText();
  for (int i = 0; i < 2; ++i) shown.versionHeader[i] = setup.Text13[i]->text();
  return shown;
}

void ShowBuildingSettings(SetupPage& setup, const program::BuildingSettings& settings) {
  // Only a box whose text changes is touched.
  const auto show = [](QLineEdit* box, const QString& text) {
    if (box->text() != text) box->setText(text);
  };
  show(setup.Text10[0], settings.buildingName);
  show(setup.Text10[1], settings.customerName);
  for (int i = 0; i < 4; ++i) show(setup.Text2[i], settings.sortFieldNames[i]);
  for (int i = 0; i < 5; ++i) show(setup.Text9[i], settings.scoreLimits[i]);
  if (setup.Text4->toPlainText() != settings.address) setup.Text4->setPlainText(settings.address);
  for (int i = 0; i < 2; ++i) show(setup.Text13[i], settings.versionHeader[i]);
}

namespace {

// Runs one step of the save: the engine's reason when it fails, none when it
// does not. The end of the program goes through.
template <class F>
std::optional<QString> SaveStep(F&& step) {
  try {
    std::forward<F>(step)();
  } catch (const ui::ProgramEnded&) {
    throw;
  } catch (const std::exception& failure) {
    return kit::FailureText(failure);
  } catch (...) {
    return QStringLiteral("unknown failure");
  }
  return std::nullopt;
}

}  // namespace

UnstoredSettings SaveBuildingSettings() {
  UnstoredSettings unstored;
  Audit_Main* form = MainForm();
  if (form == nullptr) return unstored;
  const program::BuildingSettings settings = ShownBuildingSettings(*form->Setup);
  // With no building open (between the close and the open of a switch) there
  // is nothing to store into, and nothing to tell.
  const bool open = database::BuildingDatabaseIsOpen();

  // The first failure of the row's own steps: then nothing of it is stored.
  const auto rowStep = [&](auto&& step) {
    const std::optional<QString> failure = SaveStep(step);
    if (failure && open && !unstored.row) unstored.row = failure;
  };
  // A value the row refused keeps the stored one.
  const auto fieldStep = [&](const char* caption, auto&& step) {
    const std::optional<QString> failure = SaveStep(step);
    if (failure && open) unstored.values.push_back({QString::fromLatin1(caption), *failure});
  };

  // The row is edited in place.
  rowStep([] { Info().MoveFirst(); });
  rowStep([] { Info().Edit(); });
  ui::SetMousePointer(ui::Pointer::Hourglass);

  auto setText = [&](const char* caption, const char* field, const QString& text) {
    fieldStep(caption, [&] { Info().Set(QString::fromLatin1(field), runtime::TrimBlanks(text)); });
  };
  auto setNumber = [&](const char* caption, const char* field, const QString& text) {
    fieldStep(caption, [&] { Info().Set(QString::fromLatin1(field), runtime::LeadingNumber(text)); });
  };
  auto setOptional = [&](const char* caption, const char* field, const QString& text) {
    const QString trimmed = runtime::TrimBlanks(text);
    fieldStep(caption, [&] {
      Info().Set(QString::fromLatin1(field), trimmed.isEmpty() ? dao::Variant() : dao::Variant(trimmed));
    });
  };

  // Names and sort-field names, trimmed.
  setText("Building Name", "Building Name", settings.buildingName);
  setText("Customer Name", "Customer Name", settings.customerName);
  setText("Sort Field Definitions (1)", "Sort Field 1 Desc", settings.sortFieldNames[0]);
  setText("Sort Field Definitions (2)", "Sort Field 2 Desc", settings.sortFieldNames[1]);
  setText("Sort Field Definitions (3)", "Sort Field 3 Desc", settings.sortFieldNames[2]);
  setText("Sort Field Definitions (4)", "Sort Field 4 Desc", settings.sortFieldNames[3]);

  // The score limits and the room score as numbers.
  setNumber("Ceiling", "QC Ceiling", settings.scoreLimits[3]);
  setNumber("Low Score", "QC Low Score", settings.scoreLimits[0]);
  setNumber("Acceptable Score", "QC Acceptable Score", settings.scoreLimits[1]);
  setNumber("High Score", "QC High Score", settings.scoreLimits[2]);
  setNumber("Low Room Score", "QC Low Room Score", settings.scoreLimits[4]);

  // The custom version header; an empty field is stored as Null.
  setOptional("Custom database version header", "Usage_CompanyName", settings.versionHeader[0]);
  setOptional("Version", "Usage_DatabaseVersion", settings.versionHeader[1]);

  // An empty address is kept as one blank.
  fieldStep("Address", [&] {
    const QString address = runtime::TrimBlanks(settings.address);
    Info().Set(QStringLiteral("Address"), address.isEmpty() ? QStringLiteral(" ") : address);
  });

  // The row is stored, and the page reads it back.
  rowStep([] { Info().Update(); });
  // A row that was not stored leaves nothing pending on the cursor.
  if (unstored.row) kit::PassOverFailure([] {
      if (Info().EditMode()) Info().CancelUpdate();
    });
  ui::DoEvents();
  ui::SetMousePointer(ui::Pointer::Default);
  LoadBuildingSettings();
  return unstored;
}

QString UnstoredSettingsText(const UnstoredSettings& unstored) {
  if (unstored.row) {
    return QStringLiteral("The building settings could not be saved: ") + *unstored.row +
           QStringLiteral(".  None of the changes were stored; the page shows the settings as they were.");
  }
  if (unstored.values.empty()) return {};
  QStringList refused;
  for (const UnstoredSettings::Value& value : unstored.values)
    refused << value.caption + QStringLiteral(" (") + value.reason + QLatin1Char(')');
  return QStringLiteral("The building settings were saved, but not ") + refused.join(QStringLiteral(", ")) +
         QStringLiteral(".  The page shows what is stored.");
}

void ReportUnstoredSettings(const UnstoredSettings& unstored) {
  const QString text = UnstoredSettingsText(unstored);
  if (text.isEmpty()) return;
  ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("CANNOT SAVE"));
}

QString SaveBuildingSettings(const program::BuildingSettings& settings) {
  Audit_Main* form = MainForm();
  if (form == nullptr) return {};
  ShowBuildingSettings(*form->Setup, settings);
  return UnstoredSettingsText(SaveBuildingSettings());
}

}  // namespace mainwindow
