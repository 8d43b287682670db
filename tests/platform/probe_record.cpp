#include "probe_record.h"

#include <QByteArray>
#include <QFile>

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
    } else {
      record.fields.insert(key, value);
    }
  }
  return record;
}

}  // namespace quorvenex::testing
