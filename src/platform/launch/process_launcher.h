#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/desktop_services.h"

namespace quorvenex {

class LaunchFeedback;
struct LaunchInfo;

// Starts independent programs with posix_spawn, never through a shell: each child gets its
// own session, an empty signal mask, default signal dispositions, only descriptors 0-2 of
// ours and our environment, less the start-up tokens given to us (see
// InheritedLaunchTokens). Started children are reaped by ChildReaper while we run.
class ProcessLauncher {
 public:
  // Splits `command_line` with CommandLine::Parse and starts the program it names. When that
  // program's name ends in ".desktop" and the file is a desktop entry, the application the
  // entry describes is started instead (DesktopEntry::Launch), the command line's arguments
  // being its files. `feedback`, when not null, announces the start to the desktop and adds
  // to the child's environment. Returns at once, with the process id on success; fails with
  // the reason when the text names no program, the program is missing, a folder, not
  // executable or cannot be executed, or the desktop entry cannot be started.
  static StartResult StartCommandLine(const QString& command_line,
                                      LaunchFeedback* feedback = nullptr);

  // Starts `program` with `arguments` as they are, without splitting; argv[0] is `program`.
  static StartResult Start(const QString& program, const QStringList& arguments,
                           LaunchFeedback* feedback = nullptr);

  // Starts the file `executable` with the full argument vector `argv` (argv[0] included), in
  // `working_folder` when it is not empty, with `environment` ("NAME=value" entries) set on
  // top of our environment. Fails naming the folder when the child cannot enter it.
  static StartResult Spawn(const QString& executable, const QStringList& argv,
                           const QString& working_folder = QString(),
                           const QList<QByteArray>& environment = {});

 private:
  static StartResult Launch(const QString& executable, const QStringList& argv,
                            const QString& working_folder, const LaunchInfo& info,
                            LaunchFeedback* feedback);
};

}  // namespace quorvenex
