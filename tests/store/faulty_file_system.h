#pragma once

#include <QByteArray>
#include <QHash>

#include <array>
#include <functional>

#include "files/posix_file_system.h"

namespace quorvenex::testing {

// The real system calls, except those told to fail. A fault matches a call by kind and by
// the path the call names (for rename: "from\nto"), or the path its descriptor was opened
// with. It counts every call it sees.
class FaultyFileSystem : public PosixFileSystem {
 public:
  enum class Call {
    kOpen,
    kRead,
    kWrite,
    kFsync,
    kFstat,
    kFchmod,
    kClose,
    kStat,
    kMkdir,
    kRename,
    kUnlink,
    kFlock,
    kListFolder,
    kCount
  };

  using PathMatch = std::function<bool(const QByteArray& path)>;

  // The next `times` matching calls fail with `error` (every one when `times` is negative).
  // With an empty `path_part` every path matches.
  void Fail(Call call, int error, const QByteArray& path_part = {}, int times = 1);
  void Fail(Call call, int error, PathMatch match, int times);
  // Paths that contain `part`, and those that end with `suffix`.
  static PathMatch Containing(const QByteArray& part);
  static PathMatch EndingWith(const QByteArray& suffix);
  void ClearFaults();
  int Calls(Call call) const { return calls_[static_cast<size_t>(call)]; }

  int Open(const QByteArray& path, int flags, mode_t mode) override;
  ssize_t Read(int fd, void* buffer, size_t size) override;
  ssize_t Write(int fd, const void* buffer, size_t size) override;
  int Fsync(int fd) override;
  int Fstat(int fd, struct stat* info) override;
  int Fchmod(int fd, mode_t mode) override;
  int Close(int fd) override;
  int Stat(const QByteArray& path, struct stat* info) override;
  int Mkdir(const QByteArray& path, mode_t mode) override;
  int Rename(const QByteArray& from, const QByteArray& to) override;
  int Unlink(const QByteArray& path) override;
  int Flock(int fd, int operation) override;
  int ListFolder(const QByteArray& path, QList<QByteArray>& names) override;

 private:
  struct Fault {
    Call call = Call::kCount;
    int error = 0;
    PathMatch match;
    int times = 0;
  };

  // Counts the call; true (with errno set) when it is to fail.
  bool Injected(Call call, const QByteArray& path);
  bool Injected(Call call, int fd) { return Injected(call, paths_.value(fd)); }

  Fault fault_;
  std::array<int, static_cast<size_t>(Call::kCount)> calls_{};
  QHash<int, QByteArray> paths_;  // open descriptors
};

}  // namespace quorvenex::testing
