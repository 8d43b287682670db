#include "files/file_replacement.h"

#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>

namespace quorvenex {
namespace {

QByteArray FolderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return QByteArrayLiteral(".");
  return slash == 0 ? QByteArrayLiteral("/") : path.first(slash);
}

int WriteWhole(FileSystem& fs, int fd, const QByteArray& bytes) {
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = fs.Write(fd, data, static_cast<size_t>(left));
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    data += n;
    left -= n;
  }
  return 0;
}

}  // namespace

int WriteTemporary(FileSystem& fs, const QByteArray& prefix, const QByteArray& bytes, mode_t mode,
                   std::optional<mode_t> exact_mode, QByteArray& temp_path, bool sync) {
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temp_path = prefix + QByteArray::number(QRandomGenerator::global()->generate(), 36);
    fd = fs.Open(temp_path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && (errno != EEXIST || attempt >= kNameAttempts)) return errno;
  }
  int error = 0;
  if (exact_mode && fs.Fchmod(fd, *exact_mode) != 0) error = errno;
  if (error == 0) error = WriteWhole(fs, fd, bytes);
  if (error == 0 && sync && fs.Fsync(fd) != 0) error = errno;
  // The descriptor is released even when close reports an error.
  if (fs.Close(fd) != 0 && error == 0) error = errno;
  if (error != 0) fs.Unlink(temp_path);
  return error;
}

Replacement ReplaceFile(FileSystem& fs, const QByteArray& target, const QByteArray& bytes,
                        const ReplaceOptions& options) {
  std::optional<mode_t> kept_mode;
  if (options.keep_mode) {
    struct stat old {};
    if (fs.Stat(target, &old) == 0) kept_mode = old.st_mode & 07777;
  }
  QByteArray temp_path;
  if (const int error = WriteTemporary(fs, options.temporary_prefix, bytes, options.mode, kept_mode,
                                       temp_path, options.durable);
      error != 0) {
    return Replacement{error, false, std::nullopt};
  }
  if (fs.Rename(temp_path, target) != 0) {
    const int error = errno;
    fs.Unlink(temp_path);
    return Replacement{error, false, std::nullopt};
  }
  Replacement done{0, true, std::nullopt};
  if (options.stat_after) {
    struct stat info {};
    if (fs.Stat(target, &info) != 0) {
      done.error = errno;
      return done;
    }
    done.after = info;
  }
  if (!options.durable) return done;

  // Makes the rename itself durable.
  const int folder = fs.Open(FolderOf(target), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (folder < 0) {
    done.error = errno;
    return done;
  }
  if (fs.Fsync(folder) != 0) done.error = errno;
  if (fs.Close(folder) != 0 && done.error == 0) done.error = errno;
  return done;
}

}  // namespace quorvenex
