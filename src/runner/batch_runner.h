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
  bool refused = false;  // the store could be changed by others: nothing was started
};

// The notice shown for an item that could not be started.
QString NotFoundNotice(const QString& command);

// The notice shown instead of a run when others could have changed the store.
QString UntrustedStoreNotice(const TrustIssue& issue);

// Starts every non-empty item of batch `name`, in stored order, without waiting for any.
// Each start that fails is reported with NotFoundNotice (and its reason, for standard error)
// and the run goes on once the notice is closed. Reads the store afresh on every call, each
// item once. When others than the user could have changed the store, starts nothing and
// shows UntrustedStoreNotice.
RunSummary RunBatch(SettingsStore& store, DesktopServices& services, const QString& name);

// RunBatch's starts for `items` read already: each started in order, the last announced as the
// final start, each failure shown. When `issue` is set, others could have changed the store
// the items came from: starts nothing and shows UntrustedStoreNotice instead.
RunSummary RunItems(DesktopServices& services, const std::optional<TrustIssue>& issue,
                    const QStringList& items);

}  // namespace quorvenex
