#pragma once

#include <QByteArray>
#include <QList>

#include <sys/stat.h>
#include <sys/types.h>

namespace quorvenex {

// Symbolic links followed in one path before giving up with ELOOP, as Linux does.
inline constexpr int kMaxLinks = 40;

// The system calls that the settings store and ReplaceFile make, one method per call, so that
// tests can make any of them fail or run the store on files held in memory. Every method behaves as
// the POSIX call of the same name: on failure it returns -1 and sets errno. Paths are in the local
// file-name encoding.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // open(2): returns a new descriptor.
  virtual int Open(const QByteArray& path, int flags, mode_t mode) = 0;
  // read(2): returns the number of bytes read, 0 at the end of the file.
  virtual ssize_t Read(int fd, void* buffer, size_t size) = 0;
  // write(2): returns the number of bytes written, which may be fewer than `size`.
  virtual ssize_t Write(int fd, const void* buffer, size_t size) = 0;
  // fsync(2), on a file or on a folder opened for reading.
  virtual int Fsync(int fd) = 0;
  // fstat(2).
  virtual int Fstat(int fd, struct stat* info) = 0;
  // fchmod(2).
  virtual int Fchmod(int fd, mode_t mode) = 0;
  // close(2). The descriptor is released even when this reports an error.
  virtual int Close(int fd) = 0;
  // stat(2).
  virtual int Stat(const QByteArray& path, struct stat* info) = 0;
  // mkdir(2) of one folder.
  virtual int Mkdir(const QByteArray& path, mode_t mode) = 0;
  // rename(2): atomically replaces `to`.
  virtual int Rename(const QByteArray& from, const QByteArray& to) = 0;
  // unlink(2).
  virtual int Unlink(const QByteArray& path) = 0;
  // flock(2): LOCK_EX waits for the lock (with LOCK_NB it fails with EWOULDBLOCK instead),
  // LOCK_UN releases it.
  virtual int Flock(int fd, int operation) = 0;
  // opendir(3) and readdir(3): replaces `names` with the names of the entries of folder
  // `path`, without "." and "..".
  virtual int ListFolder(const QByteArray& path, QList<QByteArray>& names) = 0;
  // readlink(2): sets `target` to the target of symbolic link `path`; EINVAL when `path` is
  // no link.
  virtual int ReadLink(const QByteArray& path, QByteArray& target) = 0;

  // fgetxattr(2) and getxattr(2) (links followed): sets `value` to the extended attribute
  // `name` of an open file or of what `path` names; ENODATA when it has none, ENOTSUP when
  // its file system keeps none.
  virtual int Fgetxattr(int fd, const char* name, QByteArray& value) = 0;
  virtual int Getxattr(const QByteArray& path, const char* name, QByteArray& value) = 0;

  // geteuid(2): the user the store acts for.
  virtual uid_t EffectiveUser() = 0;
  // Whether a user other than `user` belongs to `group`, as a supplementary or primary group
  // (from the group and password databases).
  virtual bool GroupHasOtherMembers(gid_t group, uid_t user) = 0;
  // The user's home folder: $HOME when it is an absolute path, else the one in the password
  // database; empty when neither is known.
  virtual QByteArray HomeFolder() = 0;
};

}  // namespace quorvenex
