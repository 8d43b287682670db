#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <sys/types.h>
#include <time.h>

#include "files/file_system.h"
#include "store/ini_document.h"
#include "store/settings_store.h"

namespace quorvenex {

// A SettingsStore that keeps each application's values in
// <config home>/<application>/settings.ini (folder 0700, file 0600), in the format of
// ini_format.
//
// A file is read on the first use of its application and again by Reload and RemoveSection
// when its device, inode, size or times changed; reads never touch the disk. Each Commit takes an
// exclusive flock on settings.ini.lock (waiting at most kLockWait for it), re-reads the file if
// another process changed it, replays this store's staged operations on top, and replaces the file
// atomically and durably, after deleting the temporary files of commits that were killed.
// A symbolic link settings.ini is written through: its target is replaced, in the target's
// folder. A file its owner made read-only is not replaced. A file that could not be read in
// full (not valid UTF-8 or UTF-16, a line that means nothing) is first copied, atomically
// and once for each distinct content, to settings.ini.unreadable-<UTC time>.
class FileSettingsStore : public SettingsStore {
 public:
  // How long a commit waits for the lock that another process's commit holds.
  static constexpr std::chrono::milliseconds kLockWait{3000};
  // The reasons of failed commits that no system call reports.
  static constexpr char kLockedReason[] =
      QT_TRANSLATE_NOOP("Settings", "The file is locked by another program");
  static constexpr char kReadOnlyReason[] = "The file is read-only";

  // `file_system`, when given, carries every system call and must outlive the store; by
  // default the real calls are used.
  explicit FileSettingsStore(QString config_home, FileSystem* file_system = nullptr);
  ~FileSettingsStore() override;

  FileSettingsStore(const FileSettingsStore&) = delete;
  FileSettingsStore& operator=(const FileSettingsStore&) = delete;

  // The file that holds the values of `application`.
  QString SettingsPath(const QString& application) const;

  QString ReadValue(const QString& application, const QString& section, const QString& key,
                    const QString& default_value) override;
  const SettingsValues& Values(const QString& application) override;
  void WriteValue(const QString& application, const QString& section, const QString& key,
                  const QString& value) override;
  void StageEdit(const QString& application, std::shared_ptr<const SettingsEdit> edit) override;
  bool RemoveSection(const QString& application, const QString& section) override;
  void Reload() override;
  // Commits every application with staged changes; the first failure is returned. A commit
  // whose step after the rename (the fsync of the folder) fails has already put the new file
  // in place, whole, but it might not survive a crash: it is reported as failed with
  // `stored` set, and its operations count as committed, so that none is applied twice.
  CommitResult Commit() override;
  // Looks at the settings folder and file, at a link's target and its folder, and at every
  // folder above each up to the home folder (or the root): each must belong to the user or
  // root and be writable by nobody else (neither by every user, nor by a group that has
  // other members, nor by a user or group its access control list names); a folder above
  // may be writable by others when its sticky bit is set. The file must be a regular file,
  // and is read again, through the descriptor that was checked, when it changed since the
  // last read. A commit writes nothing to a store this refuses.
  std::optional<TrustIssue> CheckTrust(const QString& application) override;
  // The errno of the file's last read: no permission (EACCES), a failing disk (EIO), a folder
  // or FIFO in its place, a file over IniDocument::kMaxBytes (EFBIG).
  std::optional<ReadFailure> ReadProblem(const QString& application) override;
  // For an application whose file is not read yet: the plan is answered in one pass over the
  // file, through the descriptor that was checked, a small buffer at a time; nothing of the
  // file is kept. The file is read as a document instead whenever the pass gives up, a read
  // fails, or the file changes during the pass.
  std::optional<TrustIssue> CheckTrustAndRead(const QString& application, ReadPlan& plan) override;

 private:
  // What identifies one version of the file; a replacement changes at least one field.
  struct FileVersion {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const FileVersion& other) const;
  };

  struct Operation {
    enum class Kind { kWrite, kRemoveSection, kEdit };
    Kind kind;
    QString section;
    QString key;
    QString value;
    std::shared_ptr<const SettingsEdit> edit;
    // Applies the operation; returns whether `document` changed.
    bool ApplyTo(IniDocument& document) const;
  };

  struct Application {
    QByteArray folder_path;  // encoded
    QByteArray file_path;    // encoded
    // The file as last read, with the staged operations applied in order.
    IniDocument view;
    std::unique_ptr<SettingsValues> values;  // `view` for reading
    std::vector<Operation> staged;
    // Whether the staged operations change the file as last read; a commit of operations
    // that change nothing writes nothing.
    bool changed = false;
    // The version `view` was read from; unset when it could not be read.
    bool version_known = false;
    FileVersion version;
    // False when the file read could not be read in full: keep a copy before replacing it.
    bool read_in_full = true;
    // The errno of the last read of the file, 0 when it was read or is missing.
    int read_error = 0;
  };

  Application& Get(const QString& application);
  void Stage(Application& app, Operation operation);
  // True when the file is still the version last read.
  bool Unchanged(const Application& app);
  // Re-reads the file when its version differs from the one last read (always when
  // `force`), and replays the staged operations on top. Returns 0, or the errno of a
  // failed read; the view then holds only the staged operations. `bytes`, when given,
  // receives the content read, or stays empty when nothing was read.
  int Refresh(Application& app, bool force, QByteArray* bytes);
  CommitResult CommitApplication(Application& app);
  // Waits up to kLockWait for the exclusive lock on `fd`: 0, EWOULDBLOCK when another
  // process kept it all that time, or the errno of a failure.
  int Lock(int fd);
  // The file a path names once symbolic links are followed, or the path itself when it is
  // no link (also when nothing is there).
  int FollowLinks(const QByteArray& path, QByteArray& target);
  // Deletes the temporary files that killed commits left beside `file`. Only the holder of
  // the lock creates one, so while the lock is held every one there is stale.
  void RemoveStaleTemporaries(const QByteArray& file);
  int CreateFolder(const QByteArray& path);
  // Sets the view to `bytes` as read in `version` (`error`: the errno of a failed read) with
  // the staged operations on top.
  void Adopt(Application& app, QByteArray bytes, const FileVersion& version, int error);
  // Opens `path` for reading when it is a regular file, links followed; `info` describes
  // what was opened. ENOENT when nothing is there; EISDIR or kNotRegular (a FIFO, a device),
  // without opening it, for anything else.
  int OpenRegular(const QByteArray& path, int& fd, struct stat& info);
  // Reads all of the file open as `fd`, described by `info`; EFBIG past IniDocument::kMaxBytes.
  int ReadOpen(int fd, const struct stat& info, QByteArray& bytes, FileVersion& version);
  // ReadFile with OpenRegular and ReadOpen; a missing file reads as empty.
  int ReadFile(const QByteArray& path, QByteArray& bytes, FileVersion& version);
  // Why others could change a file or folder with `info` and access control list `acl`
  // (null when it has none), or empty; `above`: a folder above the store's.
  QString Problem(const struct stat& info, const QByteArray* acl, bool above);
  // The first problem of `folder` (named `what`) or of a folder above it, skipping those in
  // `seen` and adding the others.
  std::optional<QString> FolderProblem(const QByteArray& folder, const QString& what,
                                       QSet<QByteArray>& seen);
  // The trust check of CheckTrust for the store written to `target`; with `read`, the file
  // checked is read into the view when it changed, or, when `read_with` is given, handed to
  // it instead, open, with its description.
  std::optional<TrustIssue> Examine(
      Application& app, const QByteArray& target, bool read,
      const std::function<void(int fd, const struct stat& info)>& read_with = nullptr);
  // Answers `plan` from the file open as `fd`, described by `info`, in one pass (PlanPass).
  // Returns false when it could not: the answers are then unset.
  bool ReadPlanned(int fd, const struct stat& info, ReadPlan& plan);
  // Sets the paths of `app`, the store of `application`.
  void SetPaths(Application& app, const QString& application) const;
  int KeepUnreadableCopy(const Application& app, const QByteArray& bytes);
  FileVersion VersionOf(const struct stat& info) const;

  QString config_home_;
  std::unique_ptr<FileSystem> own_file_system_;
  FileSystem* fs_;
  std::map<QString, Application> applications_;  // by case-folded application name
  QString last_name_;  // the spelling last asked for, to skip the lookup on repeated use
  Application* last_application_ = nullptr;
};

}  // namespace quorvenex
