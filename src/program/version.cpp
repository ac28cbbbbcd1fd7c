/*
 * Builds the version text from the header's constants, now "Version 1.6.8".
 */
#include "program/version.h"

namespace program {

QString ProgramVersionLine() {
  return QStringLiteral("Version %1.%2.%3").arg(ProgramVersionMajor).arg(ProgramVersionMinor).arg(ProgramVersionRevision);
}

}  // namespace program
