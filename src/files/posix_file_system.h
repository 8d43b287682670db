#pragma once

#include "files/file_system.h"

namespace quorvenex {

// FileSystem on the real system calls. Calls interrupted by a signal are retried.
class PosixFileSystem : public FileSystem {
 public:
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
  int ReadLink(const QByteArray& path, QByteArray& target) override;
  int Fgetxattr(int fd, const char* name, QByteArray& value) override;
  int Getxattr(const QByteArray& path, const char* name, QByteArray& value) override;
  uid_t EffectiveUser() override;
  bool GroupHasOtherMembers(gid_t group, uid_t user) override;
  QByteArray HomeFolder() override;
};

}  // namespace quorvenex
