#pragma once

#include <QList>
#include <QString>

#include "platform/desktop_services.h"

namespace quorvenex {

// The batches' own desktop entries on disk: shortcuts in the folder where the desktop finds
// the entries of its menu, autostart entries where it finds what each login starts. An entry
// is ours when its [Desktop Entry] group holds the key X-Quorvenex-Batch, whose value names
// the batch; Name, Exec and that key are the keys we own, and the only ones we change in an
// entry that exists.
class BatchEntryFiles {
 public:
  // The key that marks an entry as a batch's and names the batch.
  static constexpr char kBatchKey[] = "X-Quorvenex-Batch";

  struct Folders {
    QString shortcuts;  // $XDG_DATA_HOME/applications
    QString autostart;  // $XDG_CONFIG_HOME/autostart
    // The index of what their entries name (see EntryIndex); empty for none.
    QString index = QString();  // $XDG_CACHE_HOME/quorvenex/desktop-entries
  };

  // `program` is what Exec starts (see ProgramForExec).
  BatchEntryFiles(Folders folders, QString program);

  // The folders of the user's desktop: $XDG_DATA_HOME/applications and
  // $XDG_CONFIG_HOME/autostart, with the index in $XDG_CACHE_HOME/quorvenex; a variable that
  // is unset, empty or not an absolute path standing for ~/.local/share, ~/.config or
  // ~/.cache, as the XDG rules say. The home folder is $HOME when that is an absolute path,
  // else the one the password database gives.
  static Folders DefaultFolders();

  // The program for Exec, when the running one is `executable` (its real path) and was run as
  // `invoked` (argv[0]): `invoked` when it is an absolute path to a symbolic link that leads
  // to `executable` (as /usr/bin/quorvenex run while /usr/local/bin/quorvenex comes first in
  // PATH); else the path a shell finds for its file name in PATH (as /usr/bin/quorvenex, a link
  // to the installed program) when that is the same file, so that the entry keeps working when
  // the package moves the program behind that name; else `executable` itself, so that the
  // entry runs the program that wrote it (a build, or an install whose folder is not in PATH).
  static QString ProgramForExec(const QString& executable, const QString& invoked = QString());

  // The file name of a new entry for the batch `batch`: "quorvenex-batch-", the name's
  // letters and digits in lower-case ASCII (accents dropped, every other run of characters a
  // '-', at most 32 of them), '-' and 12 hexadecimal digits of the name's SHA-256, then
  // ".desktop". So it holds no '/' and starts with no dot, is the same for the same name on
  // every run, and differs for names that differ in case or only in characters it cannot
  // hold, also on file systems that ignore case.
  static QString FileNameFor(const QString& batch);

  // DesktopServices::BatchEntries: the regular files (or links to them) named *.desktop, not
  // hidden, at the top of each folder, read as DesktopEntry::Read reads them, through the
  // index: only entries that changed since it was written are read.
  QList<BatchEntry> Find() const;

  // DesktopServices::WriteBatchEntry. A link is written through: its target is replaced in
  // its own folder. A new entry's folder is made (0700, as the XDG rules say) when it is
  // missing, and a file name that is taken already gets "-2", "-3", … before ".desktop".
  // An entry whose owned keys already hold the right values is left untouched.
  BatchEntryWrite Write(BatchEntryKind kind, const QString& batch, const QString& path) const;

  // DesktopServices::RemoveBatchEntry; a file that is gone already is no failure.
  QString Remove(const QString& path) const;

 private:
  QString FolderOf(BatchEntryKind kind) const;
  // The owned keys' values for the batch `batch`.
  QList<std::pair<QString, QString>> OwnedValues(const QString& batch) const;
  BatchEntryWrite WriteNew(BatchEntryKind kind, const QString& batch) const;

  Folders folders_;
  QString program_;
};

}  // namespace quorvenex
