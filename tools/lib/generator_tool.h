#pragma once
// The command line shared by the tools that write a generated database:
//
//   NAME [--replace] [--older VERSION] PATH
//
// Without --older the file has the current structure; with it, the older layout
// that upgrade tests start from, stamped with VERSION. An existing file is kept
// unless --replace is given.
#include <QString>

#include <functional>

namespace tools {

int RunGeneratorTool(int argc, char** argv, const char* name, const std::function<void(const QString&)>& writeCurrent,
                     const std::function<void(const QString&, const QString&)>& writeOlder);

}  // namespace tools
