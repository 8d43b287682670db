#include "app/command_line_mode.h"

#include "app/lifecycle.h"
#include "runner/batch_runner.h"

namespace quorvenex {

CommandLineOutcome RunBatchAndQuit(SettingsStore& store, DesktopServices& services,
                                   const StartupState& state, const QString& name, bool listed) {
  const RunSummary summary = RunBatch(store, services, name);
  const bool saved = ShutDown(store, services, state, state.minimize_on_run);

  CommandLineOutcome outcome;
  if (!listed) {
    outcome.status = kExitNoSuchBatch;
    outcome.diagnostic = QStringLiteral("quorvenex: no batch named \"") + name +
                         QStringLiteral("\" in the batch list");
  } else if (summary.failed > 0 || summary.refused) {
    outcome.status = kExitItemFailed;
  }
  if (!saved && outcome.status == kExitOk) outcome.status = kExitSaveFailed;
  return outcome;
}

CommandLineOutcome RunCommandLine(SettingsStore& store, DesktopServices& services,
                                  const QString& name) {
  bool listed = false;
  const StartupState state = StartUpToRun(store, name, listed);
  return RunBatchAndQuit(store, services, state, name, listed);
}

}  // namespace quorvenex
