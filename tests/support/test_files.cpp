#include "test_files.h"

#include <QFile>
#include <QTest>

namespace quorvenex::testing {

bool WriteFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    qWarning("cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
    return false;
  }
  file.write(bytes);
  file.close();
  if (!file.setPermissions(permissions)) {
    qWarning("cannot set the permissions of %s: %s", qPrintable(path),
             qPrintable(file.errorString()));
    return false;
  }
  return true;
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WaitForFile(const QString& path, int timeout_ms) {
  return QTest::qWaitFor([&] { return QFile::exists(path); }, timeout_ms);
}

}  // namespace quorvenex::testing
