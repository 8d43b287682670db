#include "app/command_line_mode.h"

#include "app/lifecycle.h"
#include "l10n/translations.h"
#include "platform/desktop_services.h"
#include "runner/batch_runner.h"

namespace quorvenex {

QString NoSuchBatchLine(const QString& name) {
  return QStringLiteral("quorvenex: ") +
         l10n::Translate("CommandLine", "no batch named \"%1\" in the batch list").arg(name);
}

CommandLineOutcome RefuseUnreadableStore(DesktopServices& services, const ReadFailure& failure) {
  ShowUnreadableStoreNotice(services, failure);
  return CommandLineOutcome{kExitUnreadable, QString()};
}

CommandLineOutcome RunOutcome(const RunSummary& summary, const StartupState& state,
                              const QString& name) {
  CommandLineOutcome outcome;
  if (!state.run_listed) {
    outcome.status = kExitNoSuchBatch;
    outcome.diagnostic = NoSuchBatchLine(name);
  } else if (summary.failed > 0 || summary.refused) {
    outcome.status = kExitItemFailed;
  }
  return outcome;
}

namespace {

// The end of a run that did `summary`: the shutdown sequence, then the outcome.
CommandLineOutcome Quit(SettingsStore& store, DesktopServices& services, const StartupState& state,
                        const QString& name, const RunSummary& summary) {
  services.EndRun();
  const bool saved = ShutDown(store, services, state, state.minimize_on_run);

  CommandLineOutcome outcome = RunOutcome(summary, state, name);
  if (!saved && outcome.status == kExitOk) outcome.status = kExitSaveFailed;
  return outcome;
}

// A run on a store whose file could not be read: nothing is started, nothing written.
CommandLineOutcome RefuseRun(DesktopServices& services, const ReadFailure& failure) {
  services.EndRun();
  return RefuseUnreadableStore(services, failure);
}

}  // namespace

CommandLineOutcome RunBatchAndQuit(SettingsStore& store, DesktopServices& services,
                                   const StartupState& state, const QString& name) {
  if (state.read_failure) return RefuseRun(services, *state.read_failure);
  return Quit(store, services, state, name, RunBatch(store, services, name));
}

CommandLineOutcome RunCommandLine(SettingsStore& store, DesktopServices& services,
                                  const QString& name) {
  const RunStart start = StartUpForRun(store, name);
  if (start.state.read_failure) return RefuseRun(services, *start.state.read_failure);
  return Quit(store, services, start.state, name, RunItems(services, start.issue, start.items));
}

}  // namespace quorvenex
