#pragma once

#include <QString>
#include <QStringList>

namespace quorvenex {

// A command line taken apart into the program to run and its arguments.
struct ParsedCommand {
  bool ok = false;
  QString program;     // the program as the command line names it; becomes argv[0]
  QString executable;  // the file to run: `program`, or the file found for it in PATH
  QStringList arguments;
  QString error;  // why no program could be found, when !ok
};

// Splits a command-line text the way batch items are written: a program file (possibly with
// spaces in its path) followed by arguments with shell-like quoting. Nothing is expanded and
// no shell is involved.
namespace command_line {

// Takes `text` apart, surrounding white space ignored:
//  1. text starting with '"': the program is up to the next '"' (or the end);
//  2. else, when the whole text is an absolute path naming an existing file, that file with
//     no arguments;
//  3. else the longest prefix ending before a space that is an absolute path naming an
//     existing file; if none, the first word.
// The program's file is then found with FindProgram: a bare word is looked up in PATH and a
// relative path is refused, so nothing in the current folder ever runs.
// The rest is split by SplitArguments. Fails (ok false) on an empty program, one that PATH
// does not hold, or a relative path.
ParsedCommand Parse(const QString& text);

// Splits `text` at unquoted white space. '…' groups with everything inside literal; "…"
// groups; a backslash outside single quotes takes the next character literally (a trailing
// backslash stays as written). A quote left open groups to the end; "" and '' give an
// empty argument.
QStringList SplitArguments(const QString& text);

}  // namespace command_line

}  // namespace quorvenex
