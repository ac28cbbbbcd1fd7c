#pragma once
// The handheld table files as the installation ships them: 26 files, each a
// database holding one table "SFTable" with upper-case column names.
//
// Column types: a column the send copies from a building field takes that
// field's type (a text field gives Text 255); a column the send sets to a
// whole number is Integer; every other text column is Text 255, except
// BLDG_ID, Text 4 (room for "100" and beyond). The six result files carry the
// columns the retrieve reads: texts Text 255, numbers Double. Text columns
// allow the empty text. The files have no index.
#include <QString>
#include <QStringList>

#include <vector>

#include "platform/dao/dao.h"

namespace tools {

struct HandheldFileLayout {
  QString file;     // "KX_ROOMS.MDB"
  QString rowType;  // "HandheldRoomRecord"
  std::vector<dao::FieldDef> columns;  // in their order in "SFTable"
};

// The 26 files in the order of handheld::AllHandheldFiles().
const std::vector<HandheldFileLayout>& HandheldFileLayouts();
// The layout of one file (names compared without regard to case); nullptr
// for a name that is not a handheld file.
const HandheldFileLayout* FindHandheldFileLayout(const QString& file);

// Writes one empty file with its "SFTable". An existing file is refused (dao
// error 3204); a failure half-way leaves no file behind.
void WriteHandheldFile(const QString& path, const HandheldFileLayout& layout);

// Writes every handheld file that `folder` (made when missing) does not hold
// yet, whatever the case of its name; files already there are kept. Returns
// the names of the files written.
QStringList WriteHandheldFiles(const QString& folder);

}  // namespace tools
