#pragma once

#include <QString>

namespace quorvenex {

class DesktopServices;
class SettingsStore;

// What one run did, for command-line mode's exit status.
struct RunSummary {
  int started = 0;
  int failed = 0;
};

// The notice shown for an item that could not be started.
QString NotFoundNotice(const QString& command);

// Starts every non-empty item of batch `name`, in stored order, without waiting for any.
// Each start that fails is reported with NotFoundNotice (and its reason, for standard error)
// and the run goes on once the notice is closed. Reads the store afresh on every call.
RunSummary RunBatch(SettingsStore& store, DesktopServices& services, const QString& name);

}  // namespace quorvenex
