/*
 * Turns a batch's name into a desktop entry on disk and back. Find goes through an EntryIndex and
 * gets the name from the marker key of each file. Write either updates the entry at a given path
 * or, when the path is empty, goes on to WriteNew, which picks a free file name; both set the same
 * keys from OwnedValues and replace the file atomically. Failures come back as text, an empty
 * string meaning success. The object holds just its folders and the program for Exec, so every
 * call looks at the disk afresh.
 */
#include "platform/desktop_files/batch_entry_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "l10n/translations.h"
#include "platform/atomic_file.h"
#include "platform/desktop_entry/desktop_entry.h"
#include "platform/desktop_files/entry_index.h"
#include "platform/launch/program_lookup.h"
#include "platform/native_text.h"
#include "platform/user_folders.h"

namespace quorvenex {

namespace {

// Bounds the whole name: 16 characters of prefix, 32 letters, a '-', 12 digits and the 8 of
// ".desktop" make 69 at most, before any number WriteNew adds.
constexpr qsizetype kMaxReadableLetters = 32;
constexpr mode_t kFolderMode = 0700;

// A new entry, before the keys we own are added.
constexpr char kNewEntry[] =
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Comment=Runs a batch of programs\n"
    "Icon=quorvenex\n"
    "Terminal=false\n"
    "StartupNotify=true\n"
    "Categories=Utility;\n";

QString Reason(int error) { return QString::fromLocal8Bit(strerror(error)); }

// Makes the folder `path` and those above it that are missing. Returns errno, or 0.
int MakeFolders(const QString& path) {
  const QByteArray native = EncodeNative(path);
  struct stat info {};
  // stat follows links, so a link to a folder passes as a folder.
  if (::stat(native.constData(), &info) == 0) return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
  if (errno != ENOENT) return errno;
  const QString parent = QFileInfo(path).path();
  // "/" and "." are their own parents, which ends the recursion.
  if (parent != path) {
    if (const int error = MakeFolders(parent); error != 0) return error;
  }
  // EEXIST is no error here: another process may have made the folder since the stat above.
  if (::mkdir(native.constData(), kFolderMode) != 0 && errno != EEXIST) return errno;
  return 0;
}

// A control character other than tab, line feed and carriage return (which have escapes):
// no desktop entry may hold one.
bool HasBareControl(const QString& text) {
  return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
    return (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.unicode() == 0x7f;
  });
}

}  // namespace

BatchEntryFiles::BatchEntryFiles(Folders folders, QString program)
    : folders_(std::move(folders)), program_(std::move(program)) {}

BatchEntryFiles::Folders BatchEntryFiles::DefaultFolders() {
  return Folders{user_folders::DataHome() + QStringLiteral("/applications"),
                 user_folders::ConfigHome() + QStringLiteral("/autostart"),
                 user_folders::CacheHome() + QStringLiteral("/quorvenex/desktop-entries")};
}

QString BatchEntryFiles::ProgramForExec(const QString& executable, const QString& invoked) {
  struct stat running {};
  if (::stat(EncodeNative(executable).constData(), &running) != 0) return executable;
  // Device and inode tell whether two paths end at one file, whatever links lie between. Relative
  // paths are refused, as they would depend on the working folder; an empty one fails the same
  // test.
  const auto leads_to_running = [&running](const QString& path) {
    struct stat info {};
    return path.startsWith(QLatin1Char('/')) &&
           ::stat(EncodeNative(path).constData(), &info) == 0 && info.st_dev == running.st_dev &&
           info.st_ino == running.st_ino;
  };
  // The link the user ran, though another install of that name may come first in PATH.
  struct stat link {};
  // The lstat looks at the last part of the path itself, so a link among its parent folders alone
  // does not count.
  if (leads_to_running(invoked) && ::lstat(EncodeNative(invoked).constData(), &link) == 0 &&
      S_ISLNK(link.st_mode)) {
    return QDir::cleanPath(invoked);
  }
  const QString found = FindProgram(FileNameOf(executable)).path;
  return leads_to_running(found) ? QDir::cleanPath(found) : executable;
}

QString BatchEntryFiles::FileNameFor(const QString& batch) {
  QString letters;
  // Compatibility decomposition splits an accented letter into its base letter and a mark: "Café
  // Früh 2" becomes "cafe-fruh-2", its two spaces giving one '-'.
  for (const QChar c : batch.normalized(QString::NormalizationForm_KD)) {
    if (c.isMark()) continue;  // an accent, once split from its letter
    if (c.unicode() < 0x80 && c.isLetterOrNumber()) {
      letters += c.toLower();
    } else if (!letters.endsWith(QLatin1Char('-'))) {
      letters += QLatin1Char('-');
    }
  }
  // Cut first, then trimmed, so that a '-' left at the cut goes too.
  letters = letters.left(kMaxReadableLetters);
  while (letters.startsWith(QLatin1Char('-'))) letters.remove(0, 1);
  while (letters.endsWith(QLatin1Char('-'))) letters.chop(1);
  // Hashed from the name as given, not from the letters, so "Café" and "cafe" get different files.
  const QString hash = QString::fromLatin1(
      QCryptographicHash::hash(batch.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
  return QStringLiteral("quorvenex-batch-") +
         (letters.isEmpty() ? QString() : letters + QLatin1Char('-')) + hash +
         QStringLiteral(".desktop");
}

QList<BatchEntry> BatchEntryFiles::Find() const {
  // Scan may call this from several threads at once, so it must not touch shared state. Its
  // answers are kept in the index: a change to what it returns does not reach unchanged files
  // while an old index is in use.
  const EntryIndex index(folders_.index, [](const QByteArray& bytes) {
    // Only entries that name a batch are parsed: most of the folder is other programs'.
    if (!bytes.contains(kBatchKey)) return QString();
    // The bytes may also occur in a comment or another group; parsing settles it.
    const std::optional<DesktopEntry> entry = DesktopEntry::Parse(bytes);
    return entry ? entry->Value(QString::fromLatin1(kBatchKey)) : QString();
  });
  // One list for each folder, in the order given, and an empty one for a folder that cannot be
  // opened, so both subscripts below hold.
  QList<QList<EntryIndex::Found>> named = index.Scan({folders_.shortcuts, folders_.autostart});
  QList<BatchEntry> found;
  found.reserve(named[0].size() + named[1].size());
  for (const BatchEntryKind kind : {BatchEntryKind::kShortcut, BatchEntryKind::kAutostart}) {
    for (EntryIndex::Found& entry : named[kind == BatchEntryKind::kShortcut ? 0 : 1]) {
      found.append(BatchEntry{kind, std::move(entry.batch), std::move(entry.path)});
    }
  }
  return found;
}

BatchEntryWrite BatchEntryFiles::Write(BatchEntryKind kind, const QString& batch,
                                       const QString& path) const {
  if (HasBareControl(batch)) {
    return BatchEntryWrite{
        path.isEmpty() ? QDir(FolderOf(kind)).filePath(FileNameFor(batch)) : path,
        l10n::Translate("DesktopEntries",
                        "the batch's name holds a control character, which a desktop entry "
                        "cannot hold")};
  }
  if (path.isEmpty()) return WriteNew(kind, batch);

  const QFileInfo info(path);
  // Replacing the link's own path would put a plain file where the link was.
  const QString target = info.isSymLink() ? info.canonicalFilePath() : path;
  if (target.isEmpty())
    return BatchEntryWrite{path, l10n::Translate("DesktopEntries", "a link to nothing")};
  QFile file(target);
  if (!file.open(QIODevice::ReadOnly)) return BatchEntryWrite{path, file.errorString()};
  const QByteArray old_text = file.readAll();
  file.close();
  const QByteArray text = DesktopEntry::WithValues(old_text, OwnedValues(batch));
  // Leaving the file alone also keeps its timestamps, so the index need not read it again.
  if (text == old_text) return BatchEntryWrite{path, QString()};
  return BatchEntryWrite{path, ReplaceFileAtomically(target, text)};
}

BatchEntryWrite BatchEntryFiles::WriteNew(BatchEntryKind kind, const QString& batch) const {
  const QString folder = FolderOf(kind);
  const QString name = FileNameFor(batch);
  QString path = QDir(folder).filePath(name);
  if (const int error = MakeFolders(folder); error != 0) {
    // Both arguments go in by one call, so a "%2" in the folder's name is not taken for a
    // placeholder.
    return BatchEntryWrite{path, l10n::Translate("DesktopEntries", "cannot make the folder %1: %2")
                                     .arg(folder, Reason(error))};
  }
  // A name taken already, by a hand-made file or an entry that was renamed, stays its own.
  struct stat info {};
  // With lstat, a link to nothing counts as taken too. Each try starts from the first name less
  // its 8-character ending, giving "-2", then "-3", not "-2-3".
  for (int n = 2; ::lstat(EncodeNative(path).constData(), &info) == 0; ++n) {
    path = QDir(folder).filePath(name.chopped(8) + QStringLiteral("-%1.desktop").arg(n));
  }
  const QByteArray text = DesktopEntry::WithValues(kNewEntry, OwnedValues(batch));
  return BatchEntryWrite{path, ReplaceFileAtomically(path, text)};
}

QString BatchEntryFiles::Remove(const QString& path) const {
  // unlink takes away a link itself and leaves its target, whereas Write changes the target.
  if (::unlink(EncodeNative(path).constData()) != 0 && errno != ENOENT) return Reason(errno);
  return QString();
}

QString BatchEntryFiles::FolderOf(BatchEntryKind kind) const {
  return kind == BatchEntryKind::kShortcut ? folders_.shortcuts : folders_.autostart;
}

QList<std::pair<QString, QString>> BatchEntryFiles::OwnedValues(const QString& batch) const {
  // The "--" keeps a batch name that starts with '-' from being read as an option. ExecValue
  // quotes for the command line, and WithValues then escapes for the file: a batch "50% off" is
  // "50%% off" in quotes in Exec, but stays "50% off" in the other two keys.
  return {
      {QStringLiteral("Name"), batch},
      {QStringLiteral("Exec"), DesktopEntry::ExecValue({program_, QStringLiteral("--"), batch})},
      {QString::fromLatin1(kBatchKey), batch}};
}

}  // namespace quorvenex
