#include "files/posix_file_system.h"

#include <cerrno>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace quorvenex {
namespace {

template <typename Call>
auto RetryOnSignal(Call call) {
  for (;;) {
    const auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

// Reads an extended attribute with `get(buffer, size)`, growing the buffer while the value
// grows between the call that sizes it and the one that reads it.
template <typename Get>
int ReadAttribute(QByteArray& value, Get get) {
  for (;;) {
    const ssize_t size = get(nullptr, 0);
    if (size < 0) return -1;
    value.resize(size);
    const ssize_t n = get(value.data(), static_cast<size_t>(size));
    if (n >= 0) {
      value.truncate(n);
      return 0;
    }
    if (errno != ERANGE) return -1;
  }
}

}  // namespace

int PosixFileSystem::Open(const QByteArray& path, int flags, mode_t mode) {
  return RetryOnSignal([&] { return ::open(path.constData(), flags, mode); });
}

ssize_t PosixFileSystem::Read(int fd, void* buffer, size_t size) {
  return RetryOnSignal([&] { return ::read(fd, buffer, size); });
}

ssize_t PosixFileSystem::Write(int fd, const void* buffer, size_t size) {
  return RetryOnSignal([&] { return ::write(fd, buffer, size); });
}

int PosixFileSystem::Fsync(int fd) {
  return RetryOnSignal([&] { return ::fsync(fd); });
}

int PosixFileSystem::Fstat(int fd, struct stat* info) { return ::fstat(fd, info); }

int PosixFileSystem::Fchmod(int fd, mode_t mode) {
  return RetryOnSignal([&] { return ::fchmod(fd, mode); });
}

// Not retried: on Linux the descriptor is gone after an interrupted close.
int PosixFileSystem::Close(int fd) { return ::close(fd); }

int PosixFileSystem::Stat(const QByteArray& path, struct stat* info) {
  return ::stat(path.constData(), info);
}

int PosixFileSystem::Mkdir(const QByteArray& path, mode_t mode) {
  return ::mkdir(path.constData(), mode);
}

int PosixFileSystem::Rename(const QByteArray& from, const QByteArray& to) {
  return ::rename(from.constData(), to.constData());
}

int PosixFileSystem::Unlink(const QByteArray& path) { return ::unlink(path.constData()); }

int PosixFileSystem::Flock(int fd, int operation) {
  return RetryOnSignal([&] { return ::flock(fd, operation); });
}

int PosixFileSystem::ListFolder(const QByteArray& path, QList<QByteArray>& names) {
  names.clear();
  DIR* folder = ::opendir(path.constData());
  if (!folder) return -1;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (!entry) break;
    const QByteArray name(entry->d_name);
    if (name != "." && name != "..") names.append(name);
  }
  const int error = errno;
  ::closedir(folder);
  if (error != 0) {
    names.clear();
    errno = error;
    return -1;
  }
  return 0;
}

int PosixFileSystem::ReadLink(const QByteArray& path, QByteArray& target) {
  QByteArray buffer(256, Qt::Uninitialized);
  for (;;) {
    const ssize_t n =
        ::readlink(path.constData(), buffer.data(), static_cast<size_t>(buffer.size()));
    if (n < 0) return -1;
    if (n < buffer.size()) {
      target = buffer.first(n);
      return 0;
    }
    buffer.resize(buffer.size() * 2);  // the target may have been cut short
  }
}

int PosixFileSystem::Fgetxattr(int fd, const char* name, QByteArray& value) {
  return ReadAttribute(value, [&](void* buffer, size_t size) {
    return RetryOnSignal([&] { return ::fgetxattr(fd, name, buffer, size); });
  });
}

int PosixFileSystem::Getxattr(const QByteArray& path, const char* name, QByteArray& value) {
  return ReadAttribute(value, [&](void* buffer, size_t size) {
    return RetryOnSignal([&] { return ::getxattr(path.constData(), name, buffer, size); });
  });
}

uid_t PosixFileSystem::EffectiveUser() { return ::geteuid(); }

QByteArray PosixFileSystem::HomeFolder() {
  const QByteArray home = qgetenv("HOME");
  if (home.startsWith('/')) return home;
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  while (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
    buffer.resize(buffer.size() * 2);
  }
  return found != nullptr && found->pw_dir != nullptr ? QByteArray(found->pw_dir) : QByteArray();
}

bool PosixFileSystem::GroupHasOtherMembers(gid_t group, uid_t user) {
  std::vector<char> buffer(16384);
  struct group entry {};
  struct group* found = nullptr;
  while (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
    buffer.resize(buffer.size() * 2);
  }
  if (found != nullptr) {
    for (char** member = found->gr_mem; *member != nullptr; ++member) {
      const struct passwd* account = ::getpwnam(*member);
      // A member name that names no account cannot be told apart from another user.
      if (account == nullptr || account->pw_uid != user) return true;
    }
  }
  // Members whose primary group it is are listed only in the password database.
  bool other = false;
  ::setpwent();
  while (const struct passwd* account = ::getpwent()) {
    if (account->pw_gid == group && account->pw_uid != user) {
      other = true;
      break;
    }
  }
  ::endpwent();
  return other;
}

}  // namespace quorvenex
