#pragma once

#include <QString>

namespace quorvenex {

class DesktopServices;
class SettingsStore;
struct ReadFailure;
struct RunSummary;
struct StartupState;

// Exit statuses of command-line mode.
enum ExitStatus : int {
  kExitOk = 0,           // every item started, or there was nothing to start
  kExitItemFailed = 1,   // at least one item could not be started, or none was: the store
                         // could be changed by others
  kExitNoSuchBatch = 2,  // no row of the batch list has that name
  kExitUsageError = 2,   // the command line is wrong
  kExitSaveFailed = 3,   // the settings could not be written back
  kExitWriteError = 1,   // standard output could not be written
  kExitUnreadable = 1,   // the settings file is there but could not be read
};

struct CommandLineOutcome {
  int status = kExitOk;
  QString diagnostic;  // one line for standard error, or empty
};

// The line for standard error when no row of the batch list is named `name`.
QString NoSuchBatchLine(const QString& name);

// Shows UnreadableStoreNotice for `failure`, with its reason, and returns kExitUnreadable: what
// a command that needs the stored values ends with when their file could not be read.
CommandLineOutcome RefuseUnreadableStore(DesktopServices& services, const ReadFailure& failure);

// The outcome of a run of batch `name` that did `summary`, with `state` from
// StartUpToRun(store, name), before the settings are written back: kExitNoSuchBatch with a
// line naming the batch when no row has that name, else kExitItemFailed when a start failed
// or the store was refused, else kExitOk.
CommandLineOutcome RunOutcome(const RunSummary& summary, const StartupState& state,
                              const QString& name);

// Runs batch `name`, then the shutdown sequence with `state`, the values
// StartUpToRun(store, name) read, as closing the never-shown main window would. When the
// settings file could not be read, starts and writes nothing, and refuses with
// RefuseUnreadableStore: whether the batch is listed cannot be known.
CommandLineOutcome RunBatchAndQuit(SettingsStore& store, DesktopServices& services,
                                   const StartupState& state, const QString& name);

// Command-line mode: the start-up sequence without a window, then RunBatchAndQuit with the
// argument text `name`, used whole.
CommandLineOutcome RunCommandLine(SettingsStore& store, DesktopServices& services,
                                  const QString& name);

}  // namespace quorvenex
