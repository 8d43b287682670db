#include "probe_record.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTest>

namespace quorvenex::testing {

ProbeRecord ReadProbeRecord(const QString& path) {
  ProbeRecord record;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return record;
  record.read = true;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const qsizetype colon = line.indexOf(':');
    if (colon < 0) continue;
    const QString key = QString::fromUtf8(line.left(colon));
    const QString value = QString::fromUtf8(line.mid(colon + 1));
    if (key == QLatin1String("arg")) {
      record.argv.append(value);
      record.raw_argv.append(line.mid(colon + 1));
    } else {
      record.fields.insert(key, value);
    }
  }
  return record;
}

QList<ProbeRecord> ReadProbeRecords(const QString& folder, int count) {
  const QDir dir(folder);
  // Named after the process id; "<pid>.tmp" while being written.
  const auto records = [&] {
    QStringList names = dir.entryList({QStringLiteral("[0-9]*")}, QDir::Files);
    names.removeIf([](const QString& name) { return name.endsWith(QLatin1String(".tmp")); });
    return names;
  };
  [[maybe_unused]] const bool all =
      QTest::qWaitFor([&] { return records().size() >= count; }, 10000);
  QList<ProbeRecord> read;
  for (const QString& name : records()) read.append(ReadProbeRecord(dir.filePath(name)));
  return read;
}

}  // namespace quorvenex::testing
