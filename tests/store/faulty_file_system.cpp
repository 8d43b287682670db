/*
 * Passes each file system call through Injected(), which counts it and decides whether it fails
 * with a chosen errno; apart from Close(), a failing call never reaches the real system. Fail()
 * fills the one fault slot, and Injected() compares later calls with it by kind and path. Open()
 * remembers the path of each descriptor, so that calls carrying only a descriptor can be matched
 * by path until Close() forgets it.
 */
#include "faulty_file_system.h"

#include <cerrno>

namespace quorvenex::testing {

void FaultyFileSystem::Fail(Call call, int error, const QByteArray& path_part, int times) {
  Fail(call, error, Containing(path_part), times);
}

void FaultyFileSystem::Fail(Call call, int error, PathMatch match, int times) {
  // There is one slot: a second Fail() replaces the first and drops its remaining count.
  fault_ = Fault{call, error, std::move(match), times};
}

FaultyFileSystem::PathMatch FaultyFileSystem::Containing(const QByteArray& part) {
  // The part is captured by value because the matcher outlives the caller's argument.
  return [part](const QByteArray& path) { return path.contains(part); };
}

FaultyFileSystem::PathMatch FaultyFileSystem::EndingWith(const QByteArray& suffix) {
  return [suffix](const QByteArray& path) { return path.endsWith(suffix); };
}

// A default fault has the kind kCount, which no override passes, so nothing matches. The call
// counts are kept.
void FaultyFileSystem::ClearFaults() { fault_ = Fault{}; }

bool FaultyFileSystem::Injected(Call call, const QByteArray& path) {
  ++calls_[static_cast<size_t>(call)];
  if (fault_.call != call || fault_.times == 0) return false;
  // The matcher runs only for calls of the right kind while uses are left, so one that counts its
  // own calls counts just those.
  if (fault_.match && !fault_.match(path)) return false;
  // A negative count is never lowered and so never runs out.
  if (fault_.times > 0) --fault_.times;
  errno = fault_.error;
  return true;
}

int FaultyFileSystem::Open(const QByteArray& path, int flags, mode_t mode) {
  if (Injected(Call::kOpen, path)) return -1;
  const int fd = PosixFileSystem::Open(path, flags, mode);
  if (fd >= 0) paths_.insert(fd, path);
  return fd;
}

ssize_t FaultyFileSystem::Read(int fd, void* buffer, size_t size) {
  if (Injected(Call::kRead, fd)) return -1;
  return PosixFileSystem::Read(fd, buffer, size);
}

ssize_t FaultyFileSystem::Write(int fd, const void* buffer, size_t size) {
  if (Injected(Call::kWrite, fd)) return -1;
  return PosixFileSystem::Write(fd, buffer, size);
}

int FaultyFileSystem::Fsync(int fd) {
  if (Injected(Call::kFsync, fd)) return -1;
  return PosixFileSystem::Fsync(fd);
}

int FaultyFileSystem::Fstat(int fd, struct stat* info) {
  if (Injected(Call::kFstat, fd)) return -1;
  return PosixFileSystem::Fstat(fd, info);
}

int FaultyFileSystem::Fchmod(int fd, mode_t mode) {
  if (Injected(Call::kFchmod, fd)) return -1;
  return PosixFileSystem::Fchmod(fd, mode);
}

int FaultyFileSystem::Close(int fd) {
  // Forgotten before the real close, after which the system may hand out the same number again.
  const QByteArray path = paths_.take(fd);
  // The descriptor is released even when close reports an error.
  const int result = PosixFileSystem::Close(fd);
  if (Injected(Call::kClose, path)) return -1;
  return result;
}

int FaultyFileSystem::Stat(const QByteArray& path, struct stat* info) {
  if (Injected(Call::kStat, path)) return -1;
  return PosixFileSystem::Stat(path, info);
}

int FaultyFileSystem::Mkdir(const QByteArray& path, mode_t mode) {
  if (Injected(Call::kMkdir, path)) return -1;
  return PosixFileSystem::Mkdir(path, mode);
}

int FaultyFileSystem::Rename(const QByteArray& from, const QByteArray& to) {
  // Either path can match a part, while EndingWith() sees the end of the target.
  if (Injected(Call::kRename, from + '\n' + to)) return -1;
  return PosixFileSystem::Rename(from, to);
}

int FaultyFileSystem::Unlink(const QByteArray& path) {
  if (Injected(Call::kUnlink, path)) return -1;
  return PosixFileSystem::Unlink(path);
}

int FaultyFileSystem::Flock(int fd, int operation) {
  if (Injected(Call::kFlock, fd)) return -1;
  return PosixFileSystem::Flock(fd, operation);
}

int FaultyFileSystem::ListFolder(const QByteArray& path, QList<QByteArray>& names) {
  if (Injected(Call::kListFolder, path)) return -1;
  return PosixFileSystem::ListFolder(path, names);
}

}  // namespace quorvenex::testing
