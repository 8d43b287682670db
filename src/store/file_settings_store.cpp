#include "store/file_settings_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "files/file_replacement.h"
#include "files/posix_file_system.h"
#include "l10n/translations.h"
#include "store/fresh_pages.h"
#include "store/ini_format.h"
#include "store/plan_pass.h"

namespace quorvenex {
namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

// The bytes a one-pass read takes from the file at a time; a longer line makes it grow.
constexpr qsizetype kPassBuffer = 65536;

// The error of a read or a commit refused because the file is no regular file (a FIFO, a
// device, a socket): one that no system call reports.
constexpr int kNotRegular = -1;

QString ErrorText(int error) {
  if (error == kNotRegular) return l10n::Translate("Settings", "It is not a regular file");
  return QString::fromLocal8Bit(std::strerror(error));
}

// The access control list of a file or folder, as Linux stores it in this attribute: a
// 4-byte version (2), then 8-byte entries of tag (16 bits), permissions (16 bits) and id
// (32 bits), little-endian.
constexpr char kAclAttribute[] = "system.posix_acl_access";
constexpr uint32_t kAclVersion = 2;
constexpr uint16_t kAclUser = 0x02;
constexpr uint16_t kAclGroupObject = 0x04;
constexpr uint16_t kAclGroup = 0x08;
constexpr uint16_t kAclMask = 0x10;
constexpr uint16_t kAclWrite = 0x02;

uint32_t LittleEndian(const QByteArray& bytes, qsizetype at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  }
  return value;
}

// Who besides the owner an access control list lets write, as its mask allows.
struct AclWriters {
  bool valid = true;
  bool owning_group = false;
  std::vector<uid_t> users;
  std::vector<gid_t> groups;
};

AclWriters ParseAcl(const QByteArray& acl) {
  AclWriters writers;
  if (acl.size() < 4 || (acl.size() - 4) % 8 != 0 || LittleEndian(acl, 0, 4) != kAclVersion) {
    writers.valid = false;
    return writers;
  }
  bool mask_writes = true;  // a list without a mask has no named entries
  for (qsizetype at = 4; at < acl.size(); at += 8) {
    if (LittleEndian(acl, at, 2) == kAclMask) {
      mask_writes = (LittleEndian(acl, at + 2, 2) & kAclWrite) != 0;
    }
  }
  for (qsizetype at = 4; at < acl.size(); at += 8) {
    const uint32_t tag = LittleEndian(acl, at, 2);
    const bool writes = mask_writes && (LittleEndian(acl, at + 2, 2) & kAclWrite) != 0;
    const uint32_t id = LittleEndian(acl, at + 4, 4);
    if (!writes) continue;
    if (tag == kAclGroupObject) writers.owning_group = true;
    if (tag == kAclUser) writers.users.push_back(static_cast<uid_t>(id));
    if (tag == kAclGroup) writers.groups.push_back(static_cast<gid_t>(id));
  }
  return writers;
}

// Temporary files are named <file>.tmp-<pid>-<base-36 number>.
constexpr char kTemporaryInfix[] = ".tmp-";
// Copies of a file that could not be read in full are named <file>.unreadable-<UTC time>,
// with -2, -3, … appended when that name is taken (up to kNameAttempts).
constexpr char kUnreadableInfix[] = ".unreadable-";

// What a temporary file beside `file` is named before its random number.
QByteArray TemporaryPrefix(const QByteArray& file) {
  return file + kTemporaryInfix + QByteArray::number(::getpid()) + '-';
}

bool IsTemporaryOf(const QByteArray& name, const QByteArray& file_name) {
  const QByteArray prefix = file_name + kTemporaryInfix;
  if (!name.startsWith(prefix)) return false;
  const QByteArrayView rest = QByteArrayView(name).sliced(prefix.size());
  const qsizetype dash = rest.indexOf('-');
  if (dash <= 0 || dash == rest.size() - 1) return false;
  for (qsizetype i = 0; i < rest.size(); ++i) {
    if (i == dash) continue;
    const char c = rest[i];
    const bool digit = c >= '0' && c <= '9';
    if (!(i < dash ? digit : digit || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

QByteArray FolderOf(const QByteArray& path) { return path.first(path.lastIndexOf('/')); }
// The folder that holds `path`, "/" for a path right below the root, `path` for the root.
QByteArray ParentOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  return slash > 0 ? path.first(slash) : QByteArray("/");
}
QByteArray NameOf(const QByteArray& path) { return path.sliced(path.lastIndexOf('/') + 1); }

// Holds a descriptor and closes it on every path out.
class Descriptor {
 public:
  Descriptor(FileSystem& fs, int fd) : fs_(fs), fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) fs_.Close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }

 private:
  FileSystem& fs_;
  int fd_;
};

// A document seen through SettingsValues, noting whether it changed.
class DocumentValues : public SettingsValues {
 public:
  explicit DocumentValues(IniDocument& document) : document_(document) {}

  bool changed() const { return changed_; }

  std::optional<QString> Read(const QString& section, const QString& key) const override {
    return document_.Find(section, key);
  }
  void ReadNumbered(const QString& section, QLatin1StringView word, int count,
                    const NumberedVisitor& each) const override {
    document_.ReadNumbered(section, word, count, each);
  }
  void Write(const QString& section, const QString& key, const QString& value) override {
    if (document_.SetValue(section, key, value)) changed_ = true;
  }
  void WriteNumbered(const QString& section, QLatin1StringView word, int n,
                     const QString& value) override {
    if (document_.SetNumbered(section, word, n, value)) changed_ = true;
  }

 private:
  IniDocument& document_;
  bool changed_ = false;
};

}  // namespace

bool FileSettingsStore::FileVersion::operator==(const FileVersion& other) const {
  if (exists != other.exists) return false;
  if (!exists) return true;
  return device == other.device && inode == other.inode && size == other.size &&
         SameTime(modified, other.modified) && SameTime(changed, other.changed);
}

bool FileSettingsStore::Operation::ApplyTo(IniDocument& document) const {
  switch (kind) {
    case Kind::kWrite:
      return document.SetValue(section, key, value);
    case Kind::kRemoveSection:
      return document.RemoveSection(section);
    case Kind::kEdit:
      break;
  }
  DocumentValues values(document);
  edit->ApplyTo(values);
  return values.changed();
}

FileSettingsStore::FileSettingsStore(QString config_home, FileSystem* file_system)
    : config_home_(std::move(config_home)) {
  if (!file_system) {
    own_file_system_ = std::make_unique<PosixFileSystem>();
    file_system = own_file_system_.get();
  }
  fs_ = file_system;
}

FileSettingsStore::~FileSettingsStore() = default;

QString FileSettingsStore::SettingsPath(const QString& application) const {
  return config_home_ + u'/' + application + QStringLiteral("/settings.ini");
}

FileSettingsStore::Application& FileSettingsStore::Get(const QString& application) {
  if (last_application_ && application == last_name_) return *last_application_;
  auto [it, inserted] = applications_.try_emplace(application.toCaseFolded());
  Application& app = it->second;
  if (inserted) {
    SetPaths(app, application);
    app.values = std::make_unique<DocumentValues>(app.view);
    Refresh(app, true, nullptr);
  }
  last_name_ = application;
  last_application_ = &app;
  return app;
}

void FileSettingsStore::SetPaths(Application& app, const QString& application) const {
  app.folder_path = QFile::encodeName(config_home_ + u'/' + application);
  app.file_path = QFile::encodeName(SettingsPath(application));
}

void FileSettingsStore::Stage(Application& app, Operation operation) {
  if (operation.ApplyTo(app.view)) app.changed = true;
  app.staged.push_back(std::move(operation));
}

QString FileSettingsStore::ReadValue(const QString& application, const QString& section,
                                     const QString& key, const QString& default_value) {
  return Get(application).view.Find(section, key).value_or(default_value);
}

const SettingsValues& FileSettingsStore::Values(const QString& application) {
  return *Get(application).values;
}

void FileSettingsStore::WriteValue(const QString& application, const QString& section,
                                   const QString& key, const QString& value) {
  Stage(Get(application), Operation{Operation::Kind::kWrite, section, key, value, nullptr});
}

void FileSettingsStore::StageEdit(const QString& application,
                                  std::shared_ptr<const SettingsEdit> edit) {
  Stage(Get(application), Operation{Operation::Kind::kEdit, {}, {}, {}, std::move(edit)});
}

bool FileSettingsStore::RemoveSection(const QString& application, const QString& section) {
  Application& app = Get(application);
  // Another process may have written the section since this one last read.
  Refresh(app, false, nullptr);
  if (!app.view.HasSection(section)) return false;
  Stage(app, Operation{Operation::Kind::kRemoveSection, section, {}, {}, nullptr});
  return true;
}

void FileSettingsStore::Reload() {
  for (auto& [name, app] : applications_) Refresh(app, false, nullptr);
}

FileSettingsStore::FileVersion FileSettingsStore::VersionOf(const struct stat& info) const {
  FileVersion version;
  version.exists = true;
  version.device = info.st_dev;
  version.inode = info.st_ino;
  version.size = info.st_size;
  version.modified = info.st_mtim;
  version.changed = info.st_ctim;
  return version;
}

int FileSettingsStore::OpenRegular(const QByteArray& path, int& fd, struct stat& info) {
  fd = -1;
  // Looked at before it is opened: opening a FIFO waits for a writer, and opening a device
  // may act on it.
  if (fs_->Stat(path, &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) return kNotRegular;
  fd = fs_->Open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) return errno;
  // What was opened may have been swapped in after the look.
  int error = 0;
  if (fs_->Fstat(fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? EISDIR : kNotRegular;
  }
  if (error != 0) {
    fs_->Close(fd);
    fd = -1;
  }
  return error;
}

int FileSettingsStore::ReadOpen(int fd, const struct stat& info, QByteArray& bytes,
                                FileVersion& version) {
  bytes.clear();
  version = FileVersion{};
  if (info.st_size > IniDocument::kMaxBytes) return EFBIG;
  // Read straight into place; a file that grows meanwhile is read to its new end.
  qsizetype filled = 0;
  bytes.resize(static_cast<qsizetype>(info.st_size) + 1);
  PrefaultPages(bytes.data(), static_cast<size_t>(bytes.size()));
  for (;;) {
    if (filled == bytes.size()) bytes.resize(bytes.size() + 65536);
    const ssize_t n =
        fs_->Read(fd, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
    if (n < 0) return errno;
    if (n == 0) break;
    filled += n;
    if (filled > IniDocument::kMaxBytes) {
      bytes.clear();
      return EFBIG;
    }
  }
  bytes.truncate(filled);
  version = VersionOf(info);
  return 0;
}

int FileSettingsStore::ReadFile(const QByteArray& path, QByteArray& bytes, FileVersion& version) {
  bytes.clear();
  version = FileVersion{};
  int fd = -1;
  struct stat info {};
  if (const int error = OpenRegular(path, fd, info); error != 0) {
    return error == ENOENT ? 0 : error;
  }
  Descriptor file(*fs_, fd);
  return ReadOpen(file.get(), info, bytes, version);
}

bool FileSettingsStore::Unchanged(const Application& app) {
  if (!app.version_known) return false;
  struct stat info {};
  if (fs_->Stat(app.file_path, &info) == 0) return VersionOf(info) == app.version;
  return errno == ENOENT && !app.version.exists;
}

int FileSettingsStore::Refresh(Application& app, bool force, QByteArray* bytes_out) {
  if (!force && Unchanged(app)) return 0;
  QByteArray bytes;
  FileVersion version;
  const int error = ReadFile(app.file_path, bytes, version);
  if (error != 0) bytes.clear();
  if (bytes_out) *bytes_out = bytes;  // shares the bytes with the view
  Adopt(app, std::move(bytes), version, error);
  return error;
}

void FileSettingsStore::Adopt(Application& app, QByteArray bytes, const FileVersion& version,
                              int error) {
  ini_format::ParseResult parsed = ini_format::Parse(std::move(bytes));
  app.view = std::move(parsed.document);
  app.changed = false;
  for (const Operation& operation : app.staged) {
    if (operation.ApplyTo(app.view)) app.changed = true;
  }
  app.version_known = error == 0;
  app.version = version;
  app.read_in_full = error != 0 || parsed.read_in_full;
  app.read_error = error;
}

CommitResult FileSettingsStore::Commit() {
  CommitResult first_failure;
  for (auto& [name, app] : applications_) {
    if (app.staged.empty()) continue;
    CommitResult result = CommitApplication(app);
    if (!result.ok && first_failure.ok) first_failure = std::move(result);
  }
  return first_failure;
}

int FileSettingsStore::Lock(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  std::chrono::milliseconds pause{1};
  for (;;) {
    if (fs_->Flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK) return errno;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return EWOULDBLOCK;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds{50});
  }
}

CommitResult FileSettingsStore::CommitApplication(Application& app) {
  const auto failure = [&app](const QString& reason) {
    return CommitResult{false, QFile::decodeName(app.file_path), reason};
  };
  if (const int error = CreateFolder(app.folder_path); error != 0) {
    return failure(ErrorText(error));
  }

  // The lock lies beside the file that is written, so that settings paths that link to one
  // file share one lock. The link is followed again once the lock is held: when it changed
  // meanwhile, the lock of the new target is taken instead.
  QByteArray target;
  std::optional<Descriptor> lock;
  for (int attempt = 0;; ++attempt) {
    if (const int error = FollowLinks(app.file_path, target); error != 0) {
      return failure(ErrorText(error));
    }
    // Nothing is created beside a device or a FIFO, nor in a store that others could change.
    struct stat info {};
    if (fs_->Stat(target, &info) == 0 && !S_ISREG(info.st_mode)) {
      return failure(ErrorText(kNotRegular));
    }
    if (app.changed) {
      if (const auto issue = Examine(app, target, false)) return failure(issue->reason);
    }
    lock.emplace(*fs_,
                 fs_->Open(target + ".lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kFileMode));
    if (lock->get() < 0) return failure(ErrorText(errno));
    if (const int error = Lock(lock->get()); error != 0) {
      return failure(error == EWOULDBLOCK ? l10n::Translate("Settings", kLockedReason)
                                          : ErrorText(error));
    }
    // Closing the descriptor releases the lock, also when the process dies.
    QByteArray now;
    if (const int error = FollowLinks(app.file_path, now); error != 0) {
      return failure(ErrorText(error));
    }
    if (now == target || attempt >= kMaxLinks) break;
  }

  QByteArray old_bytes;
  if (const int error = Refresh(app, !app.read_in_full, &old_bytes); error != 0) {
    return failure(ErrorText(error));  // replacing a file that cannot be read would lose it
  }
  if (!app.changed) {
    // The file already holds every staged value: a rewrite would only cost a sync.
    app.staged.clear();
    return CommitResult{};
  }
  struct stat info {};
  if (fs_->Stat(target, &info) == 0) {
    if (!S_ISREG(info.st_mode)) return failure(ErrorText(kNotRegular));
    if ((info.st_mode & S_IWUSR) == 0) return failure(QString::fromLatin1(kReadOnlyReason));
  } else if (errno != ENOENT) {
    return failure(ErrorText(errno));
  }
  // Nothing is written where others could change it: the values would not be the user's.
  if (const auto issue = Examine(app, target, false)) return failure(issue->reason);
  RemoveStaleTemporaries(app.file_path);
  if (target != app.file_path) RemoveStaleTemporaries(target);
  if (!app.read_in_full) {
    if (const int error = KeepUnreadableCopy(app, old_bytes); error != 0) {
      return failure(ErrorText(error));
    }
  }
  ReplaceOptions options;
  options.temporary_prefix = TemporaryPrefix(target);
  options.mode = kFileMode;
  // The new file's version, so that the next reload knows the file as its own and does not
  // read it again. Unknown, the file is read again.
  options.stat_after = true;
  const Replacement replaced = ReplaceFile(*fs_, target, ini_format::Write(app.view), options);
  if (!replaced.in_place) return failure(ErrorText(replaced.error));
  // The new file is in place: its operations are done, whatever failed after the rename, and
  // are never applied again.
  app.staged.clear();
  app.changed = false;
  app.version_known = replaced.after.has_value();
  app.version = replaced.after ? VersionOf(*replaced.after) : FileVersion{};
  app.read_in_full = true;
  app.read_error = 0;
  if (replaced.error != 0) {
    CommitResult result = failure(ErrorText(replaced.error));
    result.stored = true;
    return result;
  }
  return CommitResult{};
}

int FileSettingsStore::FollowLinks(const QByteArray& path, QByteArray& target) {
  QByteArray current = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    QByteArray link;
    if (fs_->ReadLink(current, link) != 0) {
      if (errno != EINVAL && errno != ENOENT) return errno;
      target = current;
      return 0;
    }
    current = link.startsWith('/') ? link : FolderOf(current) + '/' + link;
  }
  return ELOOP;
}

void FileSettingsStore::RemoveStaleTemporaries(const QByteArray& file) {
  const QByteArray folder = FolderOf(file);
  QList<QByteArray> names;
  if (fs_->ListFolder(folder, names) != 0) return;  // tidying only: commit anyway
  const QByteArray file_name = NameOf(file);
  for (const QByteArray& name : names) {
    if (IsTemporaryOf(name, file_name)) fs_->Unlink(folder + '/' + name);
  }
}

int FileSettingsStore::CreateFolder(const QByteArray& path) {
  struct stat info {};
  if (fs_->Stat(path, &info) == 0) return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
  if (errno != ENOENT) return errno;
  const qsizetype slash = path.lastIndexOf('/');
  if (slash > 0) {
    if (const int error = CreateFolder(path.first(slash)); error != 0) return error;
  }
  if (fs_->Mkdir(path, kFolderMode) != 0 && errno != EEXIST) return errno;
  return 0;
}

int FileSettingsStore::KeepUnreadableCopy(const Application& app, const QByteArray& bytes) {
  const QByteArray prefix = NameOf(app.file_path) + kUnreadableInfix;
  // One copy for each distinct content, whichever process or commit made it.
  QList<QByteArray> names;
  if (fs_->ListFolder(app.folder_path, names) == 0) {
    for (const QByteArray& name : names) {
      if (!name.startsWith(prefix)) continue;
      const QByteArray path = app.folder_path + '/' + name;
      struct stat info {};
      if (fs_->Stat(path, &info) != 0 || info.st_size != bytes.size()) continue;
      QByteArray kept;
      FileVersion version;
      if (ReadFile(path, kept, version) == 0 && kept == bytes) return 0;
    }
  }
  // Whole or not at all: written aside, then renamed to a name not taken yet.
  QByteArray temp_path;
  if (const int error = WriteTemporary(*fs_, TemporaryPrefix(app.file_path), bytes, kFileMode,
                                       std::nullopt, temp_path);
      error != 0) {
    return error;
  }
  const QByteArray base =
      app.file_path + kUnreadableInfix +
      QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
  int error = EEXIST;
  for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
    const QByteArray path = attempt == 1 ? base : base + '-' + QByteArray::number(attempt);
    struct stat info {};
    if (fs_->Stat(path, &info) == 0) continue;
    error = errno == ENOENT && fs_->Rename(temp_path, path) == 0 ? 0 : errno;
    break;
  }
  if (error != 0) fs_->Unlink(temp_path);
  return error;  // the folder is synced after the replacement that follows
}

QString FileSettingsStore::Problem(const struct stat& info, const QByteArray* acl, bool above) {
  const uid_t user = fs_->EffectiveUser();
  if (info.st_uid != user && info.st_uid != 0)
    return l10n::Translate("Settings", "belongs to another user");
  // In a folder with the sticky bit others may add entries but replace none of ours.
  if (above && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0) return {};
  if ((info.st_mode & S_IWOTH) != 0)
    return l10n::Translate("Settings", "can be changed by every user");
  bool group_writes = (info.st_mode & S_IWGRP) != 0;
  if (acl != nullptr) {
    // With an access control list the group bits of the mode are its mask.
    const AclWriters writers = ParseAcl(*acl);
    if (!writers.valid)
      return l10n::Translate("Settings", "has an access control list that cannot be read");
    for (const uid_t other : writers.users) {
      if (other != user && other != 0) {
        return l10n::Translate("Settings",
                               "can be changed by another user through its access control list");
      }
    }
    for (const gid_t group : writers.groups) {
      if (fs_->GroupHasOtherMembers(group, user)) {
        return QStringLiteral(
            "can be changed by the members of another group through its access control list");
      }
    }
    group_writes = writers.owning_group;
  }
  if (group_writes && fs_->GroupHasOtherMembers(info.st_gid, user)) {
    return l10n::Translate("Settings", "can be changed by other members of its group");
  }
  return {};
}

std::optional<QString> FileSettingsStore::FolderProblem(const QByteArray& folder,
                                                        const QString& what,
                                                        QSet<QByteArray>& seen) {
  QByteArray home = fs_->HomeFolder();
  while (home.size() > 1 && home.endsWith('/')) home.chop(1);
  QByteArray path = QFile::encodeName(QDir::cleanPath(QFile::decodeName(folder)));
  const bool in_home = home.size() > 1 && path.startsWith(home + '/');
  QString name = what;
  for (bool above = false;; above = true) {
    if (!seen.contains(path)) {
      seen.insert(path);
      struct stat info {};
      if (fs_->Stat(above ? path : folder, &info) == 0) {  // nothing there to distrust
        QByteArray acl;
        const bool has_acl = fs_->Getxattr(above ? path : folder, kAclAttribute, acl) == 0;
        const QString problem = Problem(info, has_acl ? &acl : nullptr, above);
        if (!problem.isEmpty()) return name + u' ' + problem;
      }
    }
    if (path == "/" || (in_home && path == home)) return std::nullopt;
    path = ParentOf(path);
    name = l10n::Translate("Settings", "the folder %1 above it").arg(QFile::decodeName(path));
  }
}

std::optional<TrustIssue> FileSettingsStore::Examine(
    Application& app, const QByteArray& target, bool read,
    const std::function<void(int fd, const struct stat& info)>& read_with) {
  const auto issue = [&app](const QString& reason) {
    return TrustIssue{QFile::decodeName(app.file_path), reason};
  };
  // Named as the user would write them: a relative link leaves ".." in the path.
  const auto shown = [](const QByteArray& path) {
    return QDir::cleanPath(QFile::decodeName(path));
  };
  QSet<QByteArray> seen;
  if (auto problem = FolderProblem(
          app.folder_path,
          l10n::Translate("Settings", "its folder %1").arg(QFile::decodeName(app.folder_path)),
          seen)) {
    return issue(*problem);
  }
  const bool linked = target != app.file_path;
  if (linked && FolderOf(target) != app.folder_path) {
    if (auto problem = FolderProblem(FolderOf(target),
                                     l10n::Translate("Settings", "the folder of that file, %1,")
                                         .arg(shown(FolderOf(target))),
                                     seen)) {
      return issue(*problem);
    }
  }
  // The file is judged, and read, through one descriptor: nothing can be swapped in between.
  const QString what =
      linked ? l10n::Translate("Settings", "the file it links to, %1,").arg(shown(target))
             : l10n::Translate("Settings", "it");
  int fd = -1;
  struct stat info {};
  const int error = OpenRegular(target, fd, info);
  if (error == kNotRegular)
    return issue(l10n::Translate("Settings", "%1 is not a regular file").arg(what));
  if (error != 0) return std::nullopt;  // nothing there, or nothing that can be read
  Descriptor file(*fs_, fd);
  QByteArray acl;
  const bool has_acl = fs_->Fgetxattr(file.get(), kAclAttribute, acl) == 0;
  if (const QString problem = Problem(info, has_acl ? &acl : nullptr, false); !problem.isEmpty()) {
    return issue(what + u' ' + problem);
  }
  if (read && read_with) {
    read_with(file.get(), info);
  } else if (read && !(app.version_known && VersionOf(info) == app.version)) {
    QByteArray bytes;
    FileVersion version;
    const int read_error = ReadOpen(file.get(), info, bytes, version);
    Adopt(app, read_error == 0 ? std::move(bytes) : QByteArray(), version, read_error);
  }
  return std::nullopt;
}

std::optional<TrustIssue> FileSettingsStore::CheckTrust(const QString& application) {
  Application& app = Get(application);
  QByteArray target;
  if (FollowLinks(app.file_path, target) != 0) target = app.file_path;
  return Examine(app, target, true);
}

std::optional<ReadFailure> FileSettingsStore::ReadProblem(const QString& application) {
  // An application not read as a document has had no read fail: the one-pass read of a run
  // keeps nothing, and falls back to the document's read, which is recorded, when its own fails.
  const auto it = applications_.find(application.toCaseFolded());
  if (it == applications_.end() || it->second.read_error == 0) return std::nullopt;
  return ReadFailure{QFile::decodeName(it->second.file_path), ErrorText(it->second.read_error)};
}

std::optional<TrustIssue> FileSettingsStore::CheckTrustAndRead(const QString& application,
                                                               ReadPlan& plan) {
  // A view already read answers from itself, read again by the check when the file changed.
  if (applications_.count(application.toCaseFolded()) != 0) {
    return SettingsStore::CheckTrustAndRead(application, plan);
  }
  Application probe;  // the paths only: nothing of the file is kept
  SetPaths(probe, application);
  QByteArray target;
  if (FollowLinks(probe.file_path, target) != 0) target = probe.file_path;
  bool answered = false;
  const std::optional<TrustIssue> issue =
      Examine(probe, target, true,
              [&](int fd, const struct stat& info) { answered = ReadPlanned(fd, info, plan); });
  if (issue || !answered) return SettingsStore::CheckTrustAndRead(application, plan);
  return std::nullopt;
}

bool FileSettingsStore::ReadPlanned(int fd, const struct stat& info, ReadPlan& plan) {
  // A file that decoding could make too large to read is left to the document, which knows.
  constexpr qsizetype kMaxPassBytes = IniDocument::kMaxBytes / 3;
  if (info.st_size > kMaxPassBytes) return false;
  PlanPass pass(plan);
  QByteArray buffer(kPassBuffer, Qt::Uninitialized);
  qsizetype kept = 0;  // the start of a line whose end is not read yet, at the buffer's start
  qsizetype total = 0;
  while (!pass.failed()) {
    if (kept == buffer.size()) buffer.resize(buffer.size() * 2);
    const ssize_t n =
        fs_->Read(fd, buffer.data() + kept, static_cast<size_t>(buffer.size() - kept));
    if (n < 0) return false;  // the document's read meets the failure as it meets it
    if (n == 0) break;
    total += n;
    if (total > kMaxPassBytes) return false;
    const qsizetype filled = kept + n;
    qsizetype cut = filled;  // past the last line end read
    while (cut > kept && buffer[cut - 1] != '\n' && buffer[cut - 1] != '\r') --cut;
    if (cut == kept) {
      kept = filled;
      continue;
    }
    pass.Feed(buffer.constData(), cut);
    std::memmove(buffer.data(), buffer.constData() + cut, static_cast<size_t>(filled - cut));
    kept = filled - cut;
  }
  if (pass.failed()) return false;
  // A file written in place meanwhile may have been read half old, half new.
  struct stat now {};
  if (fs_->Fstat(fd, &now) != 0 || !(VersionOf(now) == VersionOf(info))) return false;
  return pass.Finish(buffer.constData(), kept);
}

}  // namespace quorvenex
