#include "platform/executable_file.h"

#include <QFile>
#include <QFileInfo>

#include <limits.h>
#include <unistd.h>

namespace quorvenex::executable_file {

QString Path() {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) return QString();
  return QFile::decodeName(QByteArray(buffer, length));
}

QString Directory() {
  const QString executable = Path();
  return executable.isEmpty() ? QString() : QFileInfo(executable).path();
}

}  // namespace quorvenex::executable_file
