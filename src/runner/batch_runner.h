#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "store/settings_store.h"

namespace quorvenex {

class DesktopServices;

// What one run did, for command-line mode's exit status.
struct RunSummary {
  int failed = 0;
  // The store could be changed by others, or its file could not be read: nothing was started.
  bool refused = false;
};

// The notice shown for an item that could not be started.
QString NotFoundNotice(const QString& command);

// The notice shown instead of a run when others could have changed the store.
QString UntrustedStoreNotice(const TrustIssue& issue);

// The notice shown when the settings file is there but could not be read.
QString UnreadableStoreNotice(const ReadFailure& failure);
// Shows UnreadableStoreNotice, with the file and the reason as the notice's reason.
void ShowUnreadableStoreNotice(DesktopServices& services, const ReadFailure& failure);

// Starts every non-empty item of batch `name`, in stored order, without waiting for any.
// Each start that fails is reported with NotFoundNotice (and its reason, for standard error)
// and the run goes on once the notice is closed. Reads the store afresh on every call, each
// item once. When others than the user could have changed the store, starts nothing and
// shows UntrustedStoreNotice; when its file is there but could not be read, starts nothing
// and shows UnreadableStoreNotice.
RunSummary RunBatch(SettingsStore& store, DesktopServices& services, const QString& name);

// RunBatch's starts for `items` read already: each started in order, the last announced as the
// final start, each failure shown. When `issue` is set, others could have changed the store
// the items came from: starts nothing and shows UntrustedStoreNotice instead.
RunSummary RunItems(DesktopServices& services, const std::optional<TrustIssue>& issue,
                    const QStringList& items);

}  // namespace quorvenex
