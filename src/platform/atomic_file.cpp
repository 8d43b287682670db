#include "platform/atomic_file.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/native_text.h"
#include "platform/write_all.h"

namespace quorvenex {

namespace {

QString Reason(int error) { return QString::fromLocal8Bit(strerror(error)); }

// fsync(2), going on after interruptions.
int Sync(int fd) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

QString ReplaceFileAtomically(const QString& path, const QByteArray& bytes) {
  const QFileInfo info(path);
  const QByteArray target = EncodeNative(path);
  const QByteArray folder = EncodeNative(info.path());
  struct stat old {};
  const bool replacing = ::stat(target.constData(), &old) == 0;

  // Hidden, and not named *.desktop or the like, so that nothing reads it half written.
  QByteArray temp_path;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temp_path = folder + "/." + EncodeNative(info.fileName()) + ".tmp-" +
                QByteArray::number(QRandomGenerator::global()->generate(), 36);
    fd = ::open(temp_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && (errno != EEXIST || attempt >= 100)) return Reason(errno);
  }
  int error = 0;
  if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0) error = errno;
  if (error == 0 && !WriteAll(fd, bytes)) error = errno;
  if (error == 0 && Sync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp_path.constData(), target.constData()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp_path.constData());
    return Reason(error);
  }

  // Makes the rename itself durable.
  const int folder_fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) return Reason(errno);
  error = Sync(folder_fd) != 0 ? errno : 0;
  ::close(folder_fd);
  return error != 0 ? Reason(error) : QString();
}

}  // namespace quorvenex
