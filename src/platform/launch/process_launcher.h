#pragma once

#include <QList>
#include <QString>

#include "platform/desktop_services.h"
#include "platform/launch/start_options.h"

namespace quorvenex {

class LaunchFeedback;

// Starts independent programs with posix_spawn, never through a shell: each child gets its
// own session, an empty signal mask, default signal dispositions, only descriptors 0-2 of
// ours and our environment, less the start-up tokens given to us (see
// InheritedLaunchTokens). Started children are reaped by ChildReaper while we run.
namespace process_launcher {

// The starts `command_line` stands for, never none: its program and arguments, split with
// command_line::Parse; or, when that program's name ends in ".desktop" and the file is a
// desktop entry, the application the entry describes (LaunchDesktopEntry), the command
// line's arguments being its files. A start that cannot be made says why in its error.
QList<PlannedStart> Plan(const QString& command_line);

// Starts one process as `options` say. Returns at once; the failure's reason names the file,
// or the working folder when the child could not enter it.
StartResult Start(const StartOptions& options);

// Why `options` could not start, as far as can be told without starting it: the file is
// missing, a folder or not executable, or the working folder cannot be entered (the reasons
// read as Start's). Empty when nothing stands in the way; a file the system cannot execute
// (no #! line, a missing interpreter) shows only when it is started.
QString Check(const StartOptions& options);

// Plan, then Start for each planned start, each announced to `feedback` when it is not null.
StartResult StartCommandLine(const QString& command_line, LaunchFeedback* feedback);

}  // namespace process_launcher

}  // namespace quorvenex
