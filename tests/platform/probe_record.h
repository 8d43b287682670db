#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace quorvenex::testing {

// What the platform probe wrote about itself when started with QUORVENEX_PROBE_RECORD set:
// its arguments, and every other line as a field ("cwd", "pid", "DESKTOP_STARTUP_ID", ...).
struct ProbeRecord {
  bool read = false;  // false when the record file could not be read
  QStringList argv;
  QMap<QString, QString> fields;
};

// Reads the record at `path`.
ProbeRecord ReadProbeRecord(const QString& path);

}  // namespace quorvenex::testing
