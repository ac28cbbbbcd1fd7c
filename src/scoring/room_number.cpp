#include "scoring/room_number.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include <cmath>
#include <memory>
#include <optional>

#include "audits/audits_page.h"
#include "common/shared_helpers.h"
#include "common/stat_form.h"
#include "database/building_db.h"
#include "database/one_transaction.h"
#include "kit/editor_parts.h"
#include "kit/pass_over.h"
#include "mainwindow/audit_main.h"
#include "platform/dao/dao.h"
#include "platform/ui/ui.h"
#include "program/main_window_disabled.h"

namespace scoring {

namespace {

const QString kTitle = QStringLiteral("CHANGE ROOM NUMBER");

// The Audits page's room box as typed, offered as the first answer.
QString RoomBoxText() {
  const mainwindow::Audit_Main* form = mainwindow::MainForm();
  if (!form || !form->Audits || !form->Audits->Text1) return {};
  return form->Audits->Text1->text();
}

// Whether a room of "Room Info" has the number (the shared cursor, sought on
// its primary key).
bool RoomExists(const QString& number) {
  dao::Recordset& rooms = database::Cursor(database::TblRoomInfo);
  rooms.SetIndex(QStringLiteral("PrimaryKey"));
  rooms.Seek(QStringLiteral("="), {number});
  return !rooms.NoMatch();
}

// The new number, asked until it differs from the old one and no room has it;
// nothing when the question is cancelled or answered with blanks.
std::optional<QString> AskNewNumber(const QString& oldNumber) {
  for (;;) {
    const QString newNumber = common::NormalizeKey(ui::InputBox(
        QStringLiteral("Please enter the new room number you would like to change (") + oldNumber +
            QStringLiteral(") to."),
        kTitle, oldNumber));
    if (newNumber.isEmpty()) return std::nullopt;
    if (newNumber == oldNumber) {
      ui::MsgBox(QStringLiteral("The current room number can not be the same as the new room number."),
                 ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("SAME ROOM NUMBER"));
      continue;
    }
    if (RoomExists(newNumber)) {
      ui::MsgBox(QStringLiteral("The new room number already exists."), ui::Buttons::OK, ui::Icon::Exclamation,
                 QStringLiteral("ROOM NUMBER ALREADY EXISTS"));
      continue;
    }
    return newNumber;
  }
}

// The position of the first field whose name, upper-cased, contains
// "ROOM NUMBER"; -1 when the table has none.
int RoomNumberField(const dao::TableDef& def) {
  for (size_t i = 0; i < def.fields.size(); ++i)
    if (def.fields[i].name.toUpper().contains(QLatin1String("ROOM NUMBER"))) return static_cast<int>(i);
  return -1;
}

// The first index of the table whose first field is `field`; "" when none.
QString IndexLedBy(const dao::TableDef& def, int field) {
  const QString name = def.fields[field].name;
  for (const dao::IndexDef& index : def.indexes)
    if (!index.fields.empty() && index.fields.front().name.compare(name, Qt::CaseInsensitive) == 0) return index.name;
  return {};
}

// Rewrites every row of `rs` in stored order whose `field` holds exactly
// `oldNumber` (a Null never matches).
long long RenumberByWalk(dao::Recordset& rs, int field, const QString& oldNumber, const QString& newNumber) {
  const dao::Variant match(oldNumber);
  long long changed = 0;
  try {
    rs.MoveFirst();
  } catch (const dao::Error& e) {
    if (e.number() != dao::ErrNoCurrentRecord) throw;  // an empty table
  }
  while (!rs.IsEOF()) {
    if (rs.Get(field) == match) {
      rs.Edit();
      rs.Set(field, newNumber);
      rs.Update();
      ++changed;
    }
    rs.MoveNext();
  }
  return changed;
}

// The same rows found through `index`, which `field` leads: a seek finds the
// first row whose value equals the old number without regard to case; rows
// that differ from it in case are passed over. A rewritten row moves to the
// new number's place in the index, so each seek finds the next one.
long long RenumberBySeek(dao::Recordset& rs, const QString& index, int field, const QString& oldNumber,
                         const QString& newNumber) {
  const dao::Variant match(oldNumber);
  rs.SetIndex(index);
  long long changed = 0;
  for (;;) {
    rs.Seek(QStringLiteral("="), {oldNumber});
    if (rs.NoMatch()) break;
    while (!rs.IsEOF() && !(rs.Get(field) == match) &&
           rs.Get(field).toString().compare(oldNumber, Qt::CaseInsensitive) == 0)
      rs.MoveNext();
    if (rs.IsEOF() || !(rs.Get(field) == match)) break;
    rs.Edit();
    rs.Set(field, newNumber);
    rs.Update();
    ++changed;
  }
  return changed;
}

// Rewrites the room-number field of every row of `table` that holds exactly
// `oldNumber`; returns the rows changed. A row that cannot be stored throws.
// A table whose room-number field leads an index is searched through it
// rather than walked whole: the rows changed are the same.
long long RenumberTable(dao::Database& db, const QString& table, const QString& oldNumber,
                        const QString& newNumber) {
  std::unique_ptr<dao::Recordset> rs = db.OpenTable(table);
  const int field = RoomNumberField(rs->Definition());
  long long changed = 0;
  if (field >= 0) {
    const QString index = IndexLedBy(rs->Definition(), field);
    changed = index.isEmpty() ? RenumberByWalk(*rs, field, oldNumber, newNumber)
                              : RenumberBySeek(*rs, index, field, oldNumber, newNumber);
    ui::DoEvents();
  }
  rs->Close();
  return changed;
}

// A row that refused the new number, with the table it is in.
struct Refusal {
  QString table;
  QString reason;
};

}  // namespace

void ADMINCHANGEROOMNUMBER_Click() {
  const QString oldNumber = common::NormalizeKey(
      ui::InputBox(QStringLiteral("Please enter the room number you would like to change."), kTitle, RoomBoxText()));
  if (oldNumber.isEmpty()) return;
  const std::optional<QString> asked = AskNewNumber(oldNumber);
  if (!asked) return;
  const QString newNumber = *asked;

  const ui::Answer answer =
      ui::MsgBox(QStringLiteral("Would you like to change all occurrences of room number ") + oldNumber +
                     QStringLiteral(" with ") + newNumber + QStringLiteral("?"),
                 ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("CHANGE ROOM NUMBER?"), ui::Answer::No);
  if (answer != ui::Answer::Yes) return;

  ui::SetMousePointer(ui::Pointer::Hourglass);
  auto progress = std::make_unique<common::StatForm>();
  progress->ProgressBar1->setValue(0);
  progress->Label1->setText(QStringLiteral("Changing the Room Number"));
  progress->ShowInFront();

  long long changed = 0;
  std::optional<Refusal> refusal;
  {
    // The walk's transaction stays open while pending events run after each
    // table: no other command may start inside it.
    const program::MainWindowDisabled noInput;
    dao::Database& db = database::BuildingDatabase();
    QString table;
    try {
      database::RunInOneTransaction([&] {
        const QStringList tables = db.TableNames();
        const int n = static_cast<int>(tables.size());
        for (int i = 0; i < n; ++i) {
          progress->SetProgress(static_cast<int>(std::floor(static_cast<double>(i + 1) / n * 100)));
          progress->raise();
          table = tables[i];
          if (table.toUpper().contains(QLatin1String("MSYS"))) continue;
          changed += RenumberTable(db, table, oldNumber, newNumber);
        }
      });
    } catch (const dao::Error& e) {
      refusal = Refusal{table, kit::EngineText(e)};
    }
  }

  kit::PassOverFailure([&] { progress->Label1->clear(); });
  progress.reset();
  ui::SetMousePointer(ui::Pointer::Default);

  if (refusal) {
    ui::MsgBox(QStringLiteral("Room number ") + oldNumber + QStringLiteral(" could not be changed to ") + newNumber +
                   QStringLiteral(" in ") + refusal->table + QStringLiteral(": ") + refusal->reason +
                   QStringLiteral(".  Nothing has been changed."),
               ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("CANNOT CHANGE ROOM NUMBER"));
  } else if (changed == 0) {
    ui::MsgBox(QStringLiteral("Room number ") + oldNumber + QStringLiteral(" was not found.  Nothing has been changed."),
               ui::Buttons::OK, ui::Icon::Information, QStringLiteral("NO CHANGES MADE"));
  } else {
    ui::MsgBox(QStringLiteral("The room number has been changed."), ui::Buttons::OK, ui::Icon::Information,
               QStringLiteral("COMPLETE"));
  }
}

}  // namespace scoring
