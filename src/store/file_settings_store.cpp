#include "store/file_settings_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "store/ini_format.h"
#include "store/posix_file_system.h"

namespace quorvenex {
namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

QString ErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Temporary files are named <file>.tmp-<pid>-<base-36 number>.
constexpr char kTemporaryInfix[] = ".tmp-";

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
  // Closes now and returns 0 or the errno of close.
  int Close() {
    const int fd = fd_;
    fd_ = -1;
    return fs_.Close(fd) == 0 ? 0 : errno;
  }

 private:
  FileSystem& fs_;
  int fd_;
};

}  // namespace

bool FileSettingsStore::FileVersion::operator==(const FileVersion& other) const {
  if (exists != other.exists) return false;
  if (!exists) return true;
  return device == other.device && inode == other.inode && size == other.size &&
         SameTime(modified, other.modified) && SameTime(changed, other.changed);
}

bool FileSettingsStore::Operation::ApplyTo(IniDocument& document) const {
  if (kind == Kind::kWrite) return document.SetValue(section, key, value);
  return document.RemoveSection(section);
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

QString FileSettingsStore::DefaultConfigHome() {
  const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!xdg.isEmpty()) return xdg;
  return QDir(QDir::homePath()).filePath(QStringLiteral(".config"));
}

QString FileSettingsStore::SettingsPath(const QString& application) const {
  return config_home_ + u'/' + application + QStringLiteral("/settings.ini");
}

FileSettingsStore::Application& FileSettingsStore::Get(const QString& application) {
  if (last_application_ && application == last_name_) return *last_application_;
  auto [it, inserted] = applications_.try_emplace(application.toCaseFolded());
  Application& app = it->second;
  if (inserted) {
    app.folder_path = QFile::encodeName(config_home_ + u'/' + application);
    app.file_path = QFile::encodeName(SettingsPath(application));
    Refresh(app, true, nullptr);
  }
  last_name_ = application;
  last_application_ = &app;
  return app;
}

QString FileSettingsStore::ReadValue(const QString& application, const QString& section,
                                     const QString& key, const QString& default_value) {
  const QString* value = Get(application).view.Find(section, key);
  return value ? *value : default_value;
}

void FileSettingsStore::WriteValue(const QString& application, const QString& section,
                                   const QString& key, const QString& value) {
  Application& app = Get(application);
  app.changed |= app.view.SetValue(section, key, value);
  app.staged.push_back(Operation{Operation::Kind::kWrite, section, key, value});
}

bool FileSettingsStore::RemoveSection(const QString& application, const QString& section) {
  Application& app = Get(application);
  if (!app.view.RemoveSection(section)) return false;
  app.changed = true;
  app.staged.push_back(Operation{Operation::Kind::kRemoveSection, section, {}, {}});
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

int FileSettingsStore::ReadFile(const QByteArray& path, QByteArray& bytes, FileVersion& version) {
  bytes.clear();
  version = FileVersion{};
  Descriptor file(*fs_, fs_->Open(path, O_RDONLY | O_CLOEXEC, 0));
  if (file.get() < 0) return errno == ENOENT ? 0 : errno;
  struct stat info {};
  if (fs_->Fstat(file.get(), &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  bytes.reserve(static_cast<qsizetype>(info.st_size) + 1);
  char buffer[65536];
  for (;;) {
    const ssize_t n = fs_->Read(file.get(), buffer, sizeof buffer);
    if (n < 0) return errno;
    if (n == 0) break;
    bytes.append(buffer, static_cast<qsizetype>(n));
  }
  version = VersionOf(info);
  return 0;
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
  ini_format::ParseResult parsed = ini_format::Parse(bytes);
  app.view = std::move(parsed.document);
  app.changed = false;
  for (const Operation& operation : app.staged) app.changed |= operation.ApplyTo(app.view);
  app.version_known = error == 0;
  app.version = version;
  app.unreadable = !parsed.valid_utf8;
  if (bytes_out) *bytes_out = std::move(bytes);
  return error;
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

CommitResult FileSettingsStore::CommitApplication(Application& app) {
  const auto failure = [&app](int error) {
    return CommitResult{false, QFile::decodeName(app.file_path), ErrorText(error)};
  };
  if (const int error = CreateFolder(app.folder_path); error != 0) return failure(error);

  Descriptor lock(*fs_,
                  fs_->Open(app.file_path + ".lock", O_RDWR | O_CREAT | O_CLOEXEC, kFileMode));
  if (lock.get() < 0) return failure(errno);
  if (fs_->Flock(lock.get(), LOCK_EX) != 0) return failure(errno);
  // Closing the descriptor releases the lock, also when the process dies.
  RemoveStaleTemporaries(app);

  QByteArray old_bytes;
  if (const int error = Refresh(app, app.unreadable, &old_bytes); error != 0) {
    return failure(error);  // replacing a file that cannot be read would lose it
  }
  if (!app.changed) {
    // The file already holds every staged value: a rewrite would only cost a sync.
    app.staged.clear();
    return CommitResult{};
  }
  if (app.unreadable && !(app.copy_kept && app.copied == app.version)) {
    if (const int error = KeepUnreadableCopy(app, old_bytes); error != 0) {
      return failure(error);
    }
    app.copy_kept = true;
    app.copied = app.version;
  }
  FileVersion written;
  if (const int error = ReplaceFile(app, ini_format::Write(app.view), written); error != 0) {
    return failure(error);
  }
  app.staged.clear();
  app.changed = false;
  app.version_known = true;
  app.version = written;
  app.unreadable = false;
  app.copy_kept = false;
  return CommitResult{};
}

void FileSettingsStore::RemoveStaleTemporaries(const Application& app) {
  QList<QByteArray> names;
  if (fs_->ListFolder(app.folder_path, names) != 0) return;  // tidying only: commit anyway
  const QByteArray file_name = app.file_path.sliced(app.folder_path.size() + 1);
  for (const QByteArray& name : names) {
    if (IsTemporaryOf(name, file_name)) fs_->Unlink(app.folder_path + '/' + name);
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

int FileSettingsStore::WriteWhole(int fd, const QByteArray& bytes) {
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = fs_->Write(fd, data, static_cast<size_t>(left));
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    data += n;
    left -= n;
  }
  return 0;
}

int FileSettingsStore::KeepUnreadableCopy(const Application& app, const QByteArray& bytes) {
  const QByteArray base =
      app.file_path + ".unreadable-" +
      QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
  for (int attempt = 1;; ++attempt) {
    const QByteArray path = attempt == 1 ? base : base + '-' + QByteArray::number(attempt);
    Descriptor copy(*fs_, fs_->Open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode));
    if (copy.get() < 0) {
      if (errno == EEXIST && attempt < 100) continue;
      return errno;
    }
    int error = WriteWhole(copy.get(), bytes);
    if (error == 0 && fs_->Fsync(copy.get()) != 0) error = errno;
    if (const int close_error = copy.Close(); error == 0) error = close_error;
    if (error != 0) fs_->Unlink(path);
    return error;  // the folder is synced after the replacement that follows
  }
}

int FileSettingsStore::ReplaceFile(const Application& app, const QByteArray& bytes,
                                   FileVersion& version) {
  QByteArray temp_path;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temp_path = app.file_path + kTemporaryInfix + QByteArray::number(::getpid()) + '-' +
                QByteArray::number(QRandomGenerator::global()->generate(), 36);
    fd = fs_->Open(temp_path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
    if (fd < 0 && (errno != EEXIST || attempt >= 100)) return errno;
  }
  Descriptor temp(*fs_, fd);
  int error = WriteWhole(temp.get(), bytes);
  if (error == 0 && fs_->Fsync(temp.get()) != 0) error = errno;
  struct stat info {};
  if (error == 0 && fs_->Fstat(temp.get(), &info) != 0) error = errno;
  if (const int close_error = temp.Close(); error == 0) error = close_error;
  if (error == 0 && fs_->Rename(temp_path, app.file_path) != 0) error = errno;
  if (error != 0) {
    fs_->Unlink(temp_path);
    return error;
  }
  version = VersionOf(info);

  // Makes the rename itself durable.
  Descriptor folder(*fs_, fs_->Open(app.folder_path, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (folder.get() < 0) return errno;
  if (fs_->Fsync(folder.get()) != 0) return errno;
  return folder.Close();
}

}  // namespace quorvenex
