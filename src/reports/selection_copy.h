#pragma once
// The extended-selection copy: a snapshot of the building database from which
// every audit, room, code row and prompt detail that the extended selection
// excludes has been removed, so that reports and graphs read an ordinary
// building database holding only the selected data.
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

#include "platform/dao/dao.h"

namespace reports {

// What the extended selection removes: for each of the ten fields (in the
// extended selection window's order) the values to remove, in list order, and
// whether the field is "Show in Report".
struct SelectionCriteria {
  std::array<QStringList, 10> remove;
  std::array<bool, 10> show{};
};

// The criteria as the extended selection window's lists and field lines stand:
// a field takes part only when at least one of its values is checked; then
// "Show in Report" removes the unchecked values and "Do Not Show in Report"
// the checked ones.
SelectionCriteria ReadSelectionCriteria();

// The path of the copy: ProgramFolder + "TEMP_EXTENDEDFORMULA.MDB".
QString SelectionCopyPath();

// The work of each part of a build, in rows removed (or their like), as the
// progress bar weighs it: estimated before the build from the building's
// counts, so that the bar follows the work and not the number of steps. The
// snapshot counts a row for every kilobyte of the file (copying a page costs
// about a tenth of removing the rows it holds); a field pass counts the rows
// its values remove on average (an audit with its detail rows, a room with
// its audits, a code row, a prompt's detail rows); the clean-up a row per
// audit; the rescoring, when asked for, a third of a row for each audit and
// score row it reads.
struct SelectionWork {
  double snapshot = 0;
  std::array<double, 10> passes{};  // in the order the passes run
  double cleanUp = 0;
  double rescore = 0;
  double Total() const;
};
SelectionWork EstimateSelectionWork(dao::Database& building, const QString& file, const SelectionCriteria& criteria,
                                    bool rescore);

// Removes from `copy` what `criteria` exclude, field by field in the order
// date, room number, room name, room type, auditor, sort fields 1 to 4,
// prompt, then every audit left without detail rows. Runs inside the caller's
// transaction; `step` is called before each field and before the clean-up,
// `within` (may be empty) while a field's removal runs, after each of its
// statements, with the rows it has removed of those it expects to remove so
// far.
void ApplySelectionCriteria(dao::Database& copy, const SelectionCriteria& criteria, const std::function<void()>& step,
                            const std::function<void(long long done, long long total)>& within = {});

}  // namespace reports
