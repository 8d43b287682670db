#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/desktop_entry/desktop_entry.h"
#include "platform/launch/start_options.h"

namespace quorvenex {

// The starts of the application `entry` (read from `entry_path`) describes, with `files`
// (the item's arguments) handed to it: fails unless Type is Application, Hidden is not true,
// TryExec (when set) names an executable file, and Exec expands to a program, found with
// FindProgram. Path becomes the working folder. Terminal=true runs the program with -e in
// the first terminal emulator found in PATH (x-terminal-emulator, xterm, urxvt, rxvt), and
// fails when there is none. An Exec whose program is a desktop entry
// (DesktopEntry::NamesDesktopEntry) fails: it is never run.
//
// Exec is split into arguments at unquoted spaces or tabs; in "…", a backslash escapes
// '"', '`', '$' and '\'; outside quotes a backslash escapes any character, and '…' groups
// literally as in a shell (not in the format, but found in real files). Then the field
// codes: %f %u one file, %F %U every file as an argument of its own (the first only inside
// a longer argument), %i "--icon <Icon>" (nothing without an icon), %c the Name, %k
// `entry_path`, %% a '%', the deprecated %d %D %n %N %v %m nothing (Icon and Name
// translated, DesktopEntry::LocalizedValue). An argument that is only a code expanding to
// nothing, or only deprecated codes, is left out. When Exec takes no files, the files are
// appended, so that none is lost. An unclosed quote, an unknown field code, or no program
// left is a failure.
//
// One start, except that Exec with %f or %u given several files starts once per file, each
// refused on its own when its file cannot be handed on.
// Files: an argument starting with '-' is an option and stays as it is; a relative path is
// made absolute against our working folder (the program may start in another); a URL
// (scheme ':' …) is handed on as it is to %u %U and to an Exec without codes, while %f %F
// get a local file:// URL as its path, percent-decoded, and refuse any other URL.
QList<PlannedStart> LaunchDesktopEntry(const DesktopEntry& entry, const QString& entry_path,
                                       const QStringList& files);

}  // namespace quorvenex
