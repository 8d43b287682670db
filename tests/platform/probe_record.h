#pragma once

#include <QByteArrayList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace quorvenex::testing {

// What the platform probe wrote about itself when started with QUORVENEX_PROBE_RECORD set:
// its arguments, and every other line as a field ("cwd", "pid", "DESKTOP_STARTUP_ID", ...).
struct ProbeRecord {
  bool read = false;  // false when the record file could not be read
  QStringList argv;
  QByteArrayList raw_argv;  // the arguments' bytes as they came
  QMap<QString, QString> fields;
};

// Reads the record at `path`.
ProbeRecord ReadProbeRecord(const QString& path);

// Waits until `folder` holds `count` records (of probes started with QUORVENEX_PROBE_RECORD
// set to the folder and a trailing '/'), and reads them; fewer when they do not come within a
// few seconds.
QList<ProbeRecord> ReadProbeRecords(const QString& folder, int count);

}  // namespace quorvenex::testing
