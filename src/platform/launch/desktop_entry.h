#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/launch/start_options.h"

namespace quorvenex {

// What the field codes of an Exec value stand for.
struct ExecFields {
  QStringList files;   // %f %u: the first; %F %U: each as an argument
  QString icon;        // %i: "--icon" and the icon, when there is one
  QString name;        // %c
  QString entry_path;  // %k
};

// Exec split into arguments with its field codes expanded.
struct ExpandedExec {
  bool ok = false;
  QString error;  // when !ok
  QStringList argv;
};

// A desktop entry file (.desktop, in the freedesktop.org Desktop Entry format): the keys of
// its [Desktop Entry] group, and the start of the application it describes, done as the
// desktop's own launcher does it.
class DesktopEntry {
 public:
  // Whether `path` is to be looked at as a desktop entry: its name ends in ".desktop". No
  // file is touched, so that ordinary starts cost nothing more.
  static bool HasDesktopEntryName(const QString& path);

  // Reads `text` (UTF-8) as a desktop entry: nothing unless its first group, after blank lines
  // and comments, is [Desktop Entry]. Only that group's keys are kept; a repeated key keeps
  // its first value.
  static std::optional<DesktopEntry> Parse(const QByteArray& text);

  // Parse on the file at `path` when it is a regular file of at most 1 MiB; nothing when it
  // is not, cannot be read or is no desktop entry.
  static std::optional<DesktopEntry> Read(const QString& path);

  // The value of `key` in [Desktop Entry] with the escapes \s \n \t \r \\ undone (any other
  // backslash stays as written); empty when the key is absent.
  QString Value(const QString& key) const;

  // The start of the application: fails unless Type is Application, Hidden is not true,
  // TryExec (when set) names an executable file, and Exec expands (ExpandExec, with the Icon,
  // the Name and `entry_path` for %k) to a program, which is looked up in PATH when it holds
  // no '/'. Path becomes the working folder. Terminal=true runs the program with -e in the
  // first terminal emulator found in PATH (x-terminal-emulator, xterm, urxvt, rxvt), and
  // fails when there is none.
  PlannedStart Launch(const QString& entry_path, const QStringList& files) const;

  // Splits `exec` (string escapes already undone) into arguments and expands its field codes.
  // Arguments are separated by unquoted spaces or tabs; in "…", a backslash escapes '"', '`',
  // '$' and '\'; outside quotes a backslash escapes any character, and '…' groups literally
  // as in a shell (not in the format, but found in real files). Field codes, after the quoting
  // is undone: %f %u the first file, %F %U every file as an argument of its own (the first
  // only inside a longer argument), %i "--icon <icon>" (nothing without an icon), %c the name,
  // %k the entry's path, %% a '%', the deprecated %d %D %n %N %v %m nothing. An argument
  // that is only a code expanding to nothing is left out. When Exec takes no files, the files
  // are appended, so that none is lost. Fails on an unclosed quote, an unknown field code, or
  // when no program is left.
  static ExpandedExec ExpandExec(const QString& exec, const ExecFields& fields);

 private:
  QHash<QString, QString> values_;  // as written, escapes still in
};

}  // namespace quorvenex
