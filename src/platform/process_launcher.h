#pragma once

#include <QString>
#include <QStringList>

#include "platform/desktop_services.h"

namespace quorvenex {

// Starts independent programs with posix_spawn, never through a shell: each child gets its
// own session, an empty signal mask, default signal dispositions, only descriptors 0-2 of
// ours and our environment. Started children are reaped by ChildReaper while we run.
class ProcessLauncher {
 public:
  // Splits `command_line` with CommandLine::Parse and starts the program it names. Returns
  // at once, with the process id on success; fails with the reason when the text names no
  // program or the program is missing, a folder, not executable or cannot be executed.
  static StartResult StartCommandLine(const QString& command_line);

  // Starts `program` with `arguments` as they are, without splitting; argv[0] is `program`.
  static StartResult Start(const QString& program, const QStringList& arguments);

  // Starts the file `executable` with the full argument vector `argv` (argv[0] included).
  static StartResult Spawn(const QString& executable, const QStringList& argv);
};

}  // namespace quorvenex
