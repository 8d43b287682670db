#include "platform/user_folders.h"

#include <QDir>
#include <QFile>

#include <errno.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace quorvenex::user_folders {

namespace {

bool IsAbsolute(const QString& path) { return path.startsWith(QLatin1Char('/')); }

// $`variable` when it is an absolute path, else `fallback` below the home folder.
QString BaseFolder(const char* variable, const char* fallback) {
  const QString value = qEnvironmentVariable(variable);
  if (IsAbsolute(value)) return QDir::cleanPath(value);
  return QDir::cleanPath(Home() + QLatin1Char('/') + QLatin1String(fallback));
}

}  // namespace

QString Home() {
  const QString home = qEnvironmentVariable("HOME");
  if (IsAbsolute(home)) return QDir::cleanPath(home);
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  while (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
    buffer.resize(buffer.size() * 2);
  }
  if (found == nullptr || !IsAbsolute(QFile::decodeName(found->pw_dir))) return QDir::rootPath();
  return QDir::cleanPath(QFile::decodeName(found->pw_dir));
}

QString ConfigHome() { return BaseFolder("XDG_CONFIG_HOME", ".config"); }

QString DataHome() { return BaseFolder("XDG_DATA_HOME", ".local/share"); }

QString CacheHome() { return BaseFolder("XDG_CACHE_HOME", ".cache"); }

}  // namespace quorvenex::user_folders
