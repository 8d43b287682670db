#pragma once

#include <QString>

namespace quorvenex {

// Where the program a command names lies.
struct ProgramLookup {
  QString path;   // the file to run; empty when none was found
  QString error;  // why none was found, when `path` is empty
};

// The file for `program` as a command line or a desktop entry names it. An absolute path is
// taken as it is; a relative path holding a '/' is refused, so that a file planted in the
// working folder can never stand in for a program. A bare name is looked up in the folders
// of PATH
// (/usr/local/bin:/usr/bin:/bin when PATH is unset): the first executable file of that name,
// or, failing that, the first that exists and is not a folder, so that the start reports it
// as not executable. Only absolute PATH entries are searched: empty ones, ".", and other
// relative ones would mean the current folder or one below it.
ProgramLookup FindProgram(const QString& program);

// Whether `path` names something that exists and is not a folder.
bool NamesFile(const QString& path);

// Whether `path` names an existing file, not a folder, that we may execute.
bool IsExecutableFile(const QString& path);

// The part of `path` after its last '/'; all of it when it holds none.
QString FileNameOf(const QString& path);

}  // namespace quorvenex
