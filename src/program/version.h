#pragma once
// The program's own version, as the version window and the administrator
// console show it.
#include <QString>

namespace program {

inline constexpr int ProgramVersionMajor = 1;
inline constexpr int ProgramVersionMinor = 6;
inline constexpr int ProgramVersionRevision = 8;

// "Version " and the major, minor and revision numbers joined by ".".
QString ProgramVersionLine();

}  // namespace program
