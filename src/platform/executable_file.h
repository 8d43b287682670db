#pragma once

#include <QString>

// Where the running program's file is: the windows, the translations and the window module
// are looked for beside it.
namespace quorvenex::executable_file {

// The running executable (/proc/self/exe), symbolic links resolved; empty when the system
// does not tell.
QString Path();

// The folder of Path(), without a trailing separator; empty when Path() is.
QString Directory();

}  // namespace quorvenex::executable_file
