#pragma once

#include <QString>

namespace quorvenex {

class DesktopServices;
class SettingsStore;
struct StartupState;

// Exit statuses of command-line mode.
enum ExitStatus : int {
  kExitOk = 0,           // every item started, or there was nothing to start
  kExitItemFailed = 1,   // at least one item could not be started, or none was: the store
                         // could be changed by others
  kExitNoSuchBatch = 2,  // no row of the batch list has that name
  kExitSaveFailed = 3,   // the settings could not be written back
};

struct CommandLineOutcome {
  int status = kExitOk;
  QString diagnostic;  // one line for standard error, or empty
};

// Runs batch `name`, then the shutdown sequence with `state`, the values start-up read, as
// closing the never-shown main window would. `listed` tells whether a row of the batch list
// has that name.
CommandLineOutcome RunBatchAndQuit(SettingsStore& store, DesktopServices& services,
                                   const StartupState& state, const QString& name, bool listed);

// Command-line mode: the start-up sequence without a window, then RunBatchAndQuit with the
// argument text `name`, used whole.
CommandLineOutcome RunCommandLine(SettingsStore& store, DesktopServices& services,
                                  const QString& name);

}  // namespace quorvenex
