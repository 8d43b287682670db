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
  services.ShowNotice(UnreadableStoreNotice(failure),
                      failure.path + QStringLiteral(": ") + failure.reason);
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

CommandLineOutcome RunBatchAndQuit(SettingsStore& store, DesktopServices& services,
                                   const StartupState& state, const QString& name) {
  if (state.read_failure) {
    services.EndRun();
    return RefuseUnreadableStore(services, *state.read_failure);
  }
  const RunSummary summary = RunBatch(store, services, name);
  services.EndRun();
  const bool saved = ShutDown(store, services, state, state.minimize_on_run);

  CommandLineOutcome outcome = RunOutcome(summary, state, name);
  if (!saved && outcome.status == kExitOk) outcome.status = kExitSaveFailed;
  return outcome;
}

CommandLineOutcome RunCommandLine(SettingsStore& store, DesktopServices& services,
                                  const QString& name) {
  return RunBatchAndQuit(store, services, StartUpToRun(store, name), name);
}

}  // namespace quorvenex
