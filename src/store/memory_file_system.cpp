#include "store/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>

namespace quorvenex {
namespace {

QList<QByteArray> Components(const QByteArray& path) {
  QList<QByteArray> parts;
  for (const QByteArray& part : path.split('/')) {
    if (!part.isEmpty() && part != ".") parts.append(part);
  }
  return parts;
}

}  // namespace

struct MemoryFileSystem::Node {
  mode_t mode = 0;  // type and permission bits
  uid_t user = 0;
  gid_t group = 0;
  ino_t inode = 0;
  timespec modified{};
  timespec changed{};
  QByteArray data;                              // a file's bytes, or a link's target
  std::map<QByteArray, QByteArray> attributes;  // extended attributes by name
  std::map<QByteArray, NodePtr> children;
  int lock_holder = 0;  // the descriptor holding the flock, or 0
  int read_error = 0;   // what reading it fails with (FailReads), or 0
};

struct MemoryFileSystem::OpenFile {
  NodePtr node;
  qsizetype offset = 0;
  int flags = 0;
};

MemoryFileSystem::MemoryFileSystem() : root_(NewNode(S_IFDIR | 0755)) { root_->user = 0; }

MemoryFileSystem::~MemoryFileSystem() = default;

MemoryFileSystem::NodePtr MemoryFileSystem::NewNode(mode_t type_and_mode) {
  auto node = std::make_shared<Node>();
  node->mode = type_and_mode;
  node->user = user_;
  node->group = group_;
  node->inode = next_inode_++;
  Touch(*node);
  return node;
}

void MemoryFileSystem::Touch(Node& node) {
  ++clock_;
  const timespec now{static_cast<time_t>(1'700'000'000 + clock_ / 1'000'000'000),
                     static_cast<long>(clock_ % 1'000'000'000)};
  node.modified = now;
  node.changed = now;
}

int MemoryFileSystem::Fail(int error) const {
  errno = error;
  return -1;
}

MemoryFileSystem::NodePtr MemoryFileSystem::Resolve(const QByteArray& path, bool follow,
                                                    NodePtr* parent, QByteArray* name) const {
  if (!path.startsWith('/')) {
    errno = ENOENT;
    return nullptr;
  }
  QList<QByteArray> parts = Components(path);
  std::vector<NodePtr> folders{root_};
  int links = 0;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QByteArray part = parts[i];
    if (part == "..") {
      if (folders.size() > 1) folders.pop_back();
      continue;
    }
    const NodePtr folder = folders.back();
    if (!S_ISDIR(folder->mode)) {
      errno = ENOTDIR;
      return nullptr;
    }
    const bool last = i == parts.size() - 1;
    if (last && parent) *parent = folder;
    if (last && name) *name = part;
    const auto it = folder->children.find(part);
    if (it == folder->children.end()) {
      errno = ENOENT;
      return nullptr;
    }
    const NodePtr node = it->second;
    if (S_ISLNK(node->mode) && (!last || follow)) {
      if (++links > kMaxLinks) {
        errno = ELOOP;
        return nullptr;
      }
      if (node->data.startsWith('/')) folders = {root_};
      parts = Components(node->data) + parts.mid(i + 1);
      i = -1;
      continue;
    }
    if (last) return node;
    folders.push_back(node);
  }
  return folders.back();
}

void MemoryFileSystem::WriteStat(const Node& node, struct stat* info) const {
  *info = {};
  info->st_dev = 1;
  info->st_ino = node.inode;
  info->st_mode = node.mode;
  info->st_nlink = 1;
  info->st_uid = node.user;
  info->st_gid = node.group;
  info->st_size = S_ISDIR(node.mode) ? 4096 : node.data.size();
  info->st_mtim = node.modified;
  info->st_ctim = node.changed;
}

std::optional<QByteArray> MemoryFileSystem::FileBytes(const QByteArray& path) const {
  const NodePtr node = Resolve(path, true);
  if (!node || !S_ISREG(node->mode)) return std::nullopt;
  return node->data;
}

bool MemoryFileSystem::Symlink(const QByteArray& target, const QByteArray& path) {
  NodePtr parent;
  QByteArray name;
  if (Resolve(path, false, &parent, &name) || !parent) return false;
  const NodePtr link = NewNode(S_IFLNK | 0777);
  link->data = target;
  parent->children[name] = link;
  Touch(*parent);
  return true;
}

bool MemoryFileSystem::SetOwner(const QByteArray& path, uid_t user, gid_t group) {
  const NodePtr node = Resolve(path, true);
  if (!node) return false;
  node->user = user;
  node->group = group;
  return true;
}

bool MemoryFileSystem::SetMode(const QByteArray& path, mode_t mode) {
  const NodePtr node = Resolve(path, true);
  if (!node) return false;
  node->mode = (node->mode & S_IFMT) | (mode & 07777);
  return true;
}

bool MemoryFileSystem::FailReads(const QByteArray& path, int error) {
  const NodePtr node = Resolve(path, true);
  if (!node) return false;
  node->read_error = error;
  return true;
}

bool MemoryFileSystem::SetXattr(const QByteArray& path, const QByteArray& name,
                                const QByteArray& value) {
  const NodePtr node = Resolve(path, true);
  if (!node) return false;
  node->attributes[name] = value;
  Touch(*node);
  return true;
}

int MemoryFileSystem::Fgetxattr(int fd, const char* name, QByteArray& value) {
  const auto it = open_.find(fd);
  if (it == open_.end()) return Fail(EBADF);
  const auto found = it->second.node->attributes.find(QByteArray(name));
  if (found == it->second.node->attributes.end()) return Fail(ENODATA);
  value = found->second;
  return 0;
}

int MemoryFileSystem::Getxattr(const QByteArray& path, const char* name, QByteArray& value) {
  const NodePtr node = Resolve(path, true);
  if (!node) return -1;
  const auto found = node->attributes.find(QByteArray(name));
  if (found == node->attributes.end()) return Fail(ENODATA);
  value = found->second;
  return 0;
}

int MemoryFileSystem::Open(const QByteArray& path, int flags, mode_t mode) {
  const bool writes = (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0;
  if (writes && fail_changes_ != 0) return Fail(fail_changes_);
  NodePtr parent;
  QByteArray name;
  NodePtr node = Resolve(path, true, &parent, &name);
  if (!node) {
    if (errno != ENOENT || (flags & O_CREAT) == 0 || !parent) return -1;
    node = NewNode(S_IFREG | (mode & 07777));
    parent->children[name] = node;
    Touch(*parent);
  } else {
    if ((flags & O_CREAT) && (flags & O_EXCL)) return Fail(EEXIST);
    if ((flags & O_DIRECTORY) && !S_ISDIR(node->mode)) return Fail(ENOTDIR);
    if (S_ISDIR(node->mode) && (flags & O_ACCMODE) != O_RDONLY) return Fail(EISDIR);
    if (node->read_error == EACCES && (flags & O_ACCMODE) != O_WRONLY) return Fail(EACCES);
    if (flags & O_TRUNC) {
      node->data.clear();
      Touch(*node);
    }
  }
  const int fd = next_fd_++;
  open_[fd] = OpenFile{node, 0, flags};
  return fd;
}

ssize_t MemoryFileSystem::Read(int fd, void* buffer, size_t size) {
  const auto it = open_.find(fd);
  if (it == open_.end()) return Fail(EBADF);
  OpenFile& file = it->second;
  if (S_ISDIR(file.node->mode)) return Fail(EISDIR);
  if (file.node->read_error != 0) return Fail(file.node->read_error);
  const qsizetype available = std::max<qsizetype>(0, file.node->data.size() - file.offset);
  const qsizetype n = std::min(available, static_cast<qsizetype>(size));
  std::memcpy(buffer, file.node->data.constData() + file.offset, static_cast<size_t>(n));
  file.offset += n;
  return n;
}

ssize_t MemoryFileSystem::Write(int fd, const void* buffer, size_t size) {
  const auto it = open_.find(fd);
  if (it == open_.end() || (it->second.flags & O_ACCMODE) == O_RDONLY) return Fail(EBADF);
  if (fail_changes_ != 0) return Fail(fail_changes_);
  OpenFile& file = it->second;
  QByteArray& data = file.node->data;
  const auto n = static_cast<qsizetype>(size);
  if (data.size() < file.offset + n) data.resize(file.offset + n);
  std::memcpy(data.data() + file.offset, buffer, size);
  file.offset += n;
  Touch(*file.node);
  return n;
}

int MemoryFileSystem::Fsync(int fd) {
  const auto it = open_.find(fd);
  if (it == open_.end()) return Fail(EBADF);
  if (fail_folder_syncs_ != 0 && S_ISDIR(it->second.node->mode)) return Fail(fail_folder_syncs_);
  return 0;
}

int MemoryFileSystem::Fstat(int fd, struct stat* info) {
  const auto it = open_.find(fd);
  if (it == open_.end()) return Fail(EBADF);
  WriteStat(*it->second.node, info);
  return 0;
}

int MemoryFileSystem::Fchmod(int fd, mode_t mode) {
  const auto it = open_.find(fd);
  if (it == open_.end()) return Fail(EBADF);
  Node& node = *it->second.node;
  node.mode = (node.mode & S_IFMT) | (mode & 07777);
  return 0;
}

int MemoryFileSystem::Close(int fd) {
  const auto it = open_.find(fd);
  if (it == open_.end()) return Fail(EBADF);
  if (it->second.node->lock_holder == fd) it->second.node->lock_holder = 0;
  open_.erase(it);
  return 0;
}

int MemoryFileSystem::Stat(const QByteArray& path, struct stat* info) {
  const NodePtr node = Resolve(path, true);
  if (!node) return -1;
  WriteStat(*node, info);
  return 0;
}

int MemoryFileSystem::Mkdir(const QByteArray& path, mode_t mode) {
  if (fail_changes_ != 0) return Fail(fail_changes_);
  NodePtr parent;
  QByteArray name;
  if (Resolve(path, false, &parent, &name)) return Fail(EEXIST);
  if (errno != ENOENT || !parent) return -1;
  parent->children[name] = NewNode(S_IFDIR | (mode & 07777));
  Touch(*parent);
  return 0;
}

int MemoryFileSystem::Rename(const QByteArray& from, const QByteArray& to) {
  if (fail_changes_ != 0) return Fail(fail_changes_);
  NodePtr from_parent;
  QByteArray from_name;
  const NodePtr node = Resolve(from, false, &from_parent, &from_name);
  if (!node) return -1;
  NodePtr to_parent;
  QByteArray to_name;
  const NodePtr replaced = Resolve(to, false, &to_parent, &to_name);
  if (!replaced && (errno != ENOENT || !to_parent)) return -1;
  if (replaced && S_ISDIR(replaced->mode)) return Fail(EISDIR);
  from_parent->children.erase(from_name);
  to_parent->children[to_name] = node;
  Touch(*node);
  Touch(*from_parent);
  Touch(*to_parent);
  ++renames_;
  return 0;
}

int MemoryFileSystem::Unlink(const QByteArray& path) {
  if (fail_changes_ != 0) return Fail(fail_changes_);
  NodePtr parent;
  QByteArray name;
  const NodePtr node = Resolve(path, false, &parent, &name);
  if (!node) return -1;
  if (S_ISDIR(node->mode)) return Fail(EISDIR);
  parent->children.erase(name);
  Touch(*parent);
  return 0;
}

int MemoryFileSystem::Flock(int fd, int operation) {
  const auto it = open_.find(fd);
  if (it == open_.end()) return Fail(EBADF);
  Node& node = *it->second.node;
  if ((operation & LOCK_UN) != 0) {
    if (node.lock_holder == fd) node.lock_holder = 0;
    return 0;
  }
  if (node.lock_holder != 0 && node.lock_holder != fd) return Fail(EWOULDBLOCK);
  node.lock_holder = fd;
  return 0;
}

int MemoryFileSystem::ListFolder(const QByteArray& path, QList<QByteArray>& names) {
  names.clear();
  const NodePtr node = Resolve(path, true);
  if (!node) return -1;
  if (!S_ISDIR(node->mode)) return Fail(ENOTDIR);
  for (const auto& [name, child] : node->children) names.append(name);
  return 0;
}

int MemoryFileSystem::ReadLink(const QByteArray& path, QByteArray& target) {
  const NodePtr node = Resolve(path, false);
  if (!node) return -1;
  if (!S_ISLNK(node->mode)) return Fail(EINVAL);
  target = node->data;
  return 0;
}

}  // namespace quorvenex
