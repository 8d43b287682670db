#include "platform/process_launcher.h"

#include <QFile>

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/stat.h>

#include <vector>

#include "platform/child_reaper.h"
#include "platform/command_line.h"

extern char** environ;

namespace quorvenex {

namespace {

StartResult Failure(const QString& executable, int error) {
  QString reason = executable + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(error));
  if (error == ENOEXEC) {
    reason += QStringLiteral(" (neither a program nor a script with a #! line)");
  }
  return StartResult{false, 0, reason};
}

// Owns the spawn attributes and file actions for one start.
class SpawnSetup {
 public:
  SpawnSetup() {
    attributes_ok_ = ::posix_spawnattr_init(&attributes_) == 0;
    actions_ok_ = ::posix_spawn_file_actions_init(&actions_) == 0;
  }
  ~SpawnSetup() {
    if (attributes_ok_) ::posix_spawnattr_destroy(&attributes_);
    if (actions_ok_) ::posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // Returns 0 or the error number.
  int Configure() {
    if (!attributes_ok_ || !actions_ok_) return ENOMEM;
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    const short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (const int e = ::posix_spawnattr_setflags(&attributes_, flags)) return e;
    if (const int e = ::posix_spawnattr_setsigmask(&attributes_, &none)) return e;
    if (const int e = ::posix_spawnattr_setsigdefault(&attributes_, &all)) return e;
    // The child keeps standard input, output and error only.
    return ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
  }

  const posix_spawnattr_t* attributes() const { return &attributes_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawnattr_t attributes_{};
  posix_spawn_file_actions_t actions_{};
  bool attributes_ok_ = false;
  bool actions_ok_ = false;
};

}  // namespace

StartResult ProcessLauncher::StartCommandLine(const QString& command_line) {
  const ParsedCommand parsed = CommandLine::Parse(command_line);
  if (!parsed.ok) return StartResult{false, 0, parsed.error};
  return Spawn(parsed.executable, QStringList{parsed.program} + parsed.arguments);
}

StartResult ProcessLauncher::Start(const QString& program, const QStringList& arguments) {
  return Spawn(program, QStringList{program} + arguments);
}

StartResult ProcessLauncher::Spawn(const QString& executable, const QStringList& argv) {
  const QByteArray path = QFile::encodeName(executable);
  std::vector<QByteArray> encoded;
  encoded.reserve(static_cast<size_t>(argv.size()));
  for (const QString& argument : argv) encoded.push_back(argument.toLocal8Bit());
  std::vector<char*> vector;
  vector.reserve(encoded.size() + 1);
  for (QByteArray& argument : encoded) vector.push_back(argument.data());
  vector.push_back(nullptr);

  SpawnSetup setup;
  if (const int error = setup.Configure()) return Failure(executable, error);

  ChildReaper& reaper = ChildReaper::Instance();
  reaper.Prepare();
  pid_t pid = 0;
  // glibc's posix_spawn reports the child's exec failure (ENOENT, EACCES, ENOEXEC, ...) here.
  const int error = ::posix_spawn(&pid, path.constData(), setup.actions(), setup.attributes(),
                                  vector.data(), environ);
  if (error != 0) {
    // execve reports a folder as EACCES; say what it is instead. Looked at only on failure,
    // so that a start costs no more than the spawn.
    struct stat info {};
    const bool folder =
        error == EACCES && ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
    return Failure(executable, folder ? EISDIR : error);
  }
  reaper.Track(pid);
  return StartResult{true, pid, QString()};
}

}  // namespace quorvenex
