#include "runner/batch_runner.h"

#include "l10n/translations.h"
#include "platform/desktop_services.h"
#include "store/batch_store.h"
#include "store/settings_store.h"

namespace quorvenex {

QString NotFoundNotice(const QString& command) {
  return l10n::Translate("Runner",
                         "The file you specified (%1) was not found.  Check to make sure it "
                         "exists, and try again.")
      .arg(command);
}

QString UntrustedStoreNotice(const TrustIssue& issue) {
  return l10n::Translate(
             "Runner",
             "Programs are not started from %1:  %2, so someone else could have chosen them.")
      .arg(issue.path, issue.reason);
}

QString UnreadableStoreNotice(const ReadFailure& failure) {
  return l10n::Translate("Settings",
                         "The settings could not be read from %1:  %2.  The file is left as it "
                         "is: nothing is written to it while it cannot be read.")
      .arg(failure.path, failure.reason);
}

void ShowUnreadableStoreNotice(DesktopServices& services, const ReadFailure& failure) {
  services.ShowNotice(UnreadableStoreNotice(failure),
                      failure.path + QStringLiteral(": ") + failure.reason);
}

RunSummary RunBatch(SettingsStore& store, DesktopServices& services, const QString& name) {
  store.Reload();
  const QString application = QString::fromLatin1(batch_store::kApplication);
  const std::optional<TrustIssue> issue = store.CheckTrust(application);
  // A file that could not be read holds items nobody can see: none would start, unsaid.
  if (const std::optional<ReadFailure> failure =
          issue ? std::nullopt : store.ReadProblem(application)) {
    ShowUnreadableStoreNotice(services, *failure);
    RunSummary summary;
    summary.refused = true;
    return summary;
  }
  // Read whole first, so that the last start, which a start-up token given to us goes to, is
  // known without reading the items twice.
  return RunItems(services, issue,
                  issue ? QStringList() : batch_store::LoadBatchItems(store, name));
}

RunSummary RunItems(DesktopServices& services, const std::optional<TrustIssue>& issue,
                    const QStringList& items) {
  RunSummary summary;
  if (issue) {
    summary.refused = true;
    services.ShowNotice(UntrustedStoreNotice(*issue), issue->reason);
    return summary;
  }
  for (qsizetype i = 0; i < items.size(); ++i) {
    const QString& command = items[i];
    if (i == items.size() - 1) services.AnnounceFinalStart();
    const StartResult result = services.StartProgram(command);
    for (const QString& reason : result.failures) {
      ++summary.failed;
      services.ShowNotice(NotFoundNotice(command), reason);
    }
  }
  return summary;
}

}  // namespace quorvenex
