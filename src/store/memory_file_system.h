#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>

#include <map>
#include <memory>
#include <optional>

#include "files/file_system.h"

namespace quorvenex {

// A FileSystem held in memory, for running the real store where no real files are wanted:
// the tests of the windows, the runner and the start-up and shutdown sequences. Folders,
// files and symbolic links, with owners, modes, inode numbers and times that change on every
// write, so the store sees each replacement as a new version. flock is per open descriptor,
// as it is across processes; a lock held by another descriptor is never waited for (LOCK_EX
// fails with EWOULDBLOCK). Permissions are recorded, not enforced.
class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem();
  ~MemoryFileSystem() override;
  MemoryFileSystem(const MemoryFileSystem&) = delete;
  MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

  // The bytes of the file at `path`, links followed, or nothing.
  std::optional<QByteArray> FileBytes(const QByteArray& path) const;
  // symlink(2): makes `path` a link to `target`. False when `path` cannot be made.
  bool Symlink(const QByteArray& target, const QByteArray& path);
  // Changes the owner and the permission bits of what `path` names, links followed.
  bool SetOwner(const QByteArray& path, uid_t user, gid_t group);
  bool SetMode(const QByteArray& path, mode_t mode);
  // Makes what `path` names, links followed, fail to be read with `error` (0: read as usual):
  // opening it for reading fails with EACCES, as for a file its owner may not read; any other
  // error fails every read of it, as a failing disk does. A file put in its place reads.
  bool FailReads(const QByteArray& path, int error);
  // Sets the extended attribute `name` of what `path` names, links followed.
  bool SetXattr(const QByteArray& path, const QByteArray& name, const QByteArray& value);

  // The groups that GroupHasOtherMembers answers yes for.
  void SetSharedGroups(QSet<gid_t> groups) { shared_groups_ = std::move(groups); }
  // From now on every call that would change the file system fails with `error` (0: none).
  void FailChanges(int error) { fail_changes_ = error; }
  // From now on every fsync of a folder fails with `error` (0: none), as on a disk that
  // fails once the new file is renamed into place.
  void FailFolderSyncs(int error) { fail_folder_syncs_ = error; }
  // How many renames succeeded: each commit that replaced a file made one.
  int Renames() const { return renames_; }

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
  uid_t EffectiveUser() override { return user_; }
  bool GroupHasOtherMembers(gid_t group, uid_t) override { return shared_groups_.contains(group); }
  QByteArray HomeFolder() override { return "/home/user"; }

 private:
  struct Node;
  using NodePtr = std::shared_ptr<Node>;
  struct OpenFile;

  // The node `path` names, links followed (the last one too when `follow`); sets errno and
  // returns null when there is none. `parent` and `name`, when given, receive the folder
  // holding the last component and its name, also when that is missing.
  NodePtr Resolve(const QByteArray& path, bool follow, NodePtr* parent = nullptr,
                  QByteArray* name = nullptr) const;
  NodePtr NewNode(mode_t type_and_mode);
  void Touch(Node& node);
  void WriteStat(const Node& node, struct stat* info) const;
  int Fail(int error) const;

  NodePtr root_;
  std::map<int, OpenFile> open_;
  int next_fd_ = 3;
  ino_t next_inode_ = 1;
  long long clock_ = 0;  // nanoseconds, one tick a change
  // The user everything is created for and EffectiveUser answers.
  uid_t user_ = 1000;
  gid_t group_ = 1000;
  QSet<gid_t> shared_groups_;
  int fail_changes_ = 0;
  int fail_folder_syncs_ = 0;
  int renames_ = 0;
};

}  // namespace quorvenex
