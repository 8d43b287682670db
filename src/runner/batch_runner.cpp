#include "runner/batch_runner.h"

#include "platform/desktop_services.h"
#include "store/batch_store.h"
#include "store/settings_store.h"

namespace quorvenex {

QString NotFoundNotice(const QString& command) {
  return QStringLiteral("The file you specified (") + command +
         QStringLiteral(") was not found.  Check to make sure it exists, and try again.");
}

RunSummary RunBatch(SettingsStore& store, DesktopServices& services, const QString& name) {
  RunSummary summary;
  store.Reload();
  const int count = batch_store::ReadItemCount(store, name);
  auto item = [&](int n) { return batch_store::ReadItem(store, name, n); };
  // The last item that will be started, so that a start-up token given to us goes to it.
  int last = count;
  while (last > 0 && item(last).isEmpty()) --last;
  for (int n = 1; n <= count; ++n) {
    const QString command = item(n);
    if (command.isEmpty()) continue;
    if (n == last) services.AnnounceFinalStart();
    const StartResult result = services.StartProgram(command);
    summary.started += result.started;
    for (const QString& reason : result.failures) {
      ++summary.failed;
      services.ShowNotice(NotFoundNotice(command), reason);
    }
  }
  return summary;
}

}  // namespace quorvenex
