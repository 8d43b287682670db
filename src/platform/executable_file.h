#pragma once

#include <QString>

// Where the running program's file is: the window module, the help viewer, the help file and
// the translations are looked for beside it, and the batches' own entries run it.
namespace quorvenex::executable_file {

// The running executable (/proc/self/exe), symbolic links resolved; empty when the system
// does not tell.
QString Path();

// The folder of Path(), without a trailing separator; empty when Path() is.
QString Directory();

}  // namespace quorvenex::executable_file
