#include "platform/launch/process_launcher.h"

#include <QFileInfo>

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "l10n/translations.h"
#include "platform/launch/child_reaper.h"
#include "platform/launch/command_line.h"
#include "platform/launch/desktop_entry_launch.h"
#include "platform/launch/inherited_launch_tokens.h"
#include "platform/launch/launch_feedback.h"
#include "platform/launch/program_lookup.h"
#include "platform/native_text.h"

extern char** environ;

namespace quorvenex::process_launcher {

namespace {

StartResult Failed(const QString& reason) { return StartResult{0, {reason}}; }

// Why `file` could not start, from the system's error number.
QString Reason(const QString& file, int error) {
  QString reason = file + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(error));
  if (error == ENOEXEC) {
    reason += QLatin1Char(' ') +
              l10n::Translate("Launch", "(neither a program nor a script with a #! line)");
  }
  return reason;
}

StartResult Failure(const QString& file, int error) { return Failed(Reason(file, error)); }

bool HoldsNul(const StartOptions& options) {
  const auto holds_nul = [](const QString& text) { return text.contains(QChar(u'\0')); };
  return holds_nul(options.File()) || holds_nul(options.working_folder) ||
         std::any_of(options.argv.cbegin(), options.argv.cend(), holds_nul);
}

// Why the file at `path` cannot be executed (`folder` false) or entered as the working folder
// (`folder` true), as the system's error number; 0 when nothing stands in the way.
int EntryError(const QByteArray& path, bool folder) {
  struct stat info {};
  if (::stat(path.constData(), &info) != 0) return errno;
  if (S_ISDIR(info.st_mode) != folder) return folder ? ENOTDIR : EISDIR;
  return ::access(path.constData(), X_OK) == 0 ? 0 : errno;
}

QString WorkingFolderName(const QString& folder) {
  return l10n::Translate("Launch", "%1 (working folder)").arg(folder);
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
  int Configure(const QByteArray& working_folder) {
    if (!attributes_ok_ || !actions_ok_) return ENOMEM;
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    const short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (const int e = ::posix_spawnattr_setflags(&attributes_, flags)) return e;
    if (const int e = ::posix_spawnattr_setsigmask(&attributes_, &none)) return e;
    if (const int e = ::posix_spawnattr_setsigdefault(&attributes_, &all)) return e;
    if (!working_folder.isEmpty()) {
      if (const int e =
              ::posix_spawn_file_actions_addchdir_np(&actions_, working_folder.constData())) {
        return e;
      }
    }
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

// Starts the file `executable` with the full argument vector `argv`, in `working_folder`
// when it is not empty, with `environment` ("NAME=value" entries) set on top of ours.
StartResult Spawn(const QString& executable, const QStringList& argv, const QString& working_folder,
                  const QList<QByteArray>& environment) {
  const QByteArray path = EncodeNative(executable);
  std::vector<QByteArray> encoded;
  encoded.reserve(static_cast<size_t>(argv.size()));
  for (const QString& argument : argv) encoded.push_back(EncodeNative(argument));
  std::vector<char*> vector;
  vector.reserve(encoded.size() + 1);
  for (QByteArray& argument : encoded) vector.push_back(argument.data());
  vector.push_back(nullptr);

  // Ours as it is, unless entries are added: then theirs first and ours without those names.
  QList<QByteArray> added = environment;
  std::vector<char*> child_environment;
  if (!added.isEmpty()) {
    for (QByteArray& entry : added) child_environment.push_back(entry.data());
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const QByteArrayView ours(*entry);
      const bool replaced = std::any_of(added.cbegin(), added.cend(), [&](const QByteArray& a) {
        const qsizetype name_end = a.indexOf('=') + 1;
        return name_end > 0 && ours.startsWith(QByteArrayView(a).first(name_end));
      });
      if (!replaced) child_environment.push_back(*entry);
    }
    child_environment.push_back(nullptr);
  }
  const QByteArray folder = EncodeNative(working_folder);

  SpawnSetup setup;
  if (const int error = setup.Configure(folder)) return Failure(executable, error);

  ChildReaper& reaper = ChildReaper::Instance();
  reaper.Prepare();
  pid_t pid = 0;
  // glibc's posix_spawn reports the child's exec failure (ENOENT, EACCES, ENOEXEC, ...) here.
  const int error =
      ::posix_spawn(&pid, path.constData(), setup.actions(), setup.attributes(), vector.data(),
                    child_environment.empty() ? environ : child_environment.data());
  if (error != 0) {
    // A folder the child could not enter fails with chdir's error; name the folder then.
    if (!folder.isEmpty() && ::access(folder.constData(), X_OK) != 0) {
      return Failure(WorkingFolderName(working_folder), error);
    }
    // execve reports a folder as EACCES; say what it is instead. Looked at only on failure,
    // so that a start costs no more than the spawn.
    struct stat info {};
    const bool is_folder =
        error == EACCES && ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
    return Failure(executable, is_folder ? EISDIR : error);
  }
  reaper.Track(pid);
  return StartResult{1, {}};
}

}  // namespace

QList<PlannedStart> Plan(const QString& command_line) {
  const ParsedCommand parsed = command_line::Parse(command_line);
  if (!parsed.ok) return {PlannedStart{parsed.error, StartOptions()}};
  QList<PlannedStart> starts;
  QString entry_path;  // of the desktop entry, which the reasons then name
  // A file named *.desktop (in any case), or a link to one, is never run as a program: it is
  // a desktop entry, or refused.
  if (DesktopEntry::NamesDesktopEntry(parsed.executable)) {
    entry_path = QFileInfo(parsed.executable).absoluteFilePath();
    const DesktopEntry::FromFile read = DesktopEntry::Read(parsed.executable);
    starts = read.entry ? LaunchDesktopEntry(*read.entry, entry_path, parsed.arguments)
                        : QList{PlannedStart{read.error, StartOptions()}};
  } else {
    starts = {PlannedStart{QString(), StartOptions(QStringList{parsed.program} + parsed.arguments)
                                          .Executable(parsed.executable)}};
  }
  for (PlannedStart& start : starts) {
    // The system takes names and arguments as C strings: a NUL, from the item or the entry,
    // would cut one short and start something else than they say.
    if (start.error.isEmpty() && HoldsNul(start.options)) {
      start.error = l10n::Translate("Launch", "the command holds a NUL character");
    }
    if (!start.error.isEmpty() && !entry_path.isEmpty()) {
      start.error = entry_path + QStringLiteral(": ") + start.error;
    }
  }
  return starts;
}

StartResult Start(const StartOptions& options) {
  const QString executable = options.File();
  // Before the feedback is asked, which may hand the tokens on.
  InheritedLaunchTokens::TakeFromEnvironment();
  if (options.feedback == nullptr) {
    return Spawn(executable, options.argv, options.working_folder, {});
  }
  LaunchInfo described = options.info;
  if (described.executable.isEmpty()) described.executable = executable;
  if (described.name.isEmpty()) described.name = FileNameOf(executable);
  const StartResult result = Spawn(executable, options.argv, options.working_folder,
                                   options.feedback->Announce(described));
  options.feedback->Finish(result.failures.isEmpty());
  return result;
}

QString Check(const StartOptions& options) {
  const QString executable = options.File();
  if (const int error = EntryError(EncodeNative(executable), false)) {
    return Reason(executable, error);
  }
  if (options.working_folder.isEmpty()) return QString();
  if (const int error = EntryError(EncodeNative(options.working_folder), true)) {
    return Reason(WorkingFolderName(options.working_folder), error);
  }
  return QString();
}

StartResult StartCommandLine(const QString& command_line, LaunchFeedback* feedback) {
  StartResult result;
  for (PlannedStart& planned : Plan(command_line)) {
    result +=
        planned.error.isEmpty() ? Start(planned.options.Feedback(feedback)) : Failed(planned.error);
  }
  return result;
}

}  // namespace quorvenex::process_launcher
