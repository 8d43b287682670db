#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace quorvenex {

// The batch each desktop entry of a few folders names, kept in an index file so that a
// folder of thousands of entries is not read on every use. The index knows each entry by its
// name and by what stat(2) says of the file it leads to (device, inode, size, mtime and ctime
// in ns). Each use checks every entry with one stat and reads again only those that differ;
// a folder's names are listed again only when the folder's own stat differs. An entry or
// folder whose mtime or ctime is not older than the time the making of the index began
// (rounded down to an even second, for file systems with coarse timestamps) may have changed
// since without a different stat, so it counts as unknown and is read again. An index file
// that is missing, damaged, not a regular file of the user's own, writable by others, or in
// a folder that is not the user's own alone, is not used; one that cannot be written is not
// written. Neither is ever reported: the entries are read as they would be without it.
class EntryIndex {
 public:
  // An entry whose bytes name a batch.
  struct Found {
    QString path;  // the folder's path, '/', the entry's file name
    QString batch;
  };
  // The batch the bytes of an entry name; empty for none. Called from several threads at
  // once.
  using BatchOf = std::function<QString(const QByteArray& bytes)>;

  // `path` is the index file (its folder is made, 0700, when missing); empty for none.
  EntryIndex(QString path, BatchOf batch_of);

  // For each of `folders` (absolute paths), the entries that name a batch: the regular files
  // (or links to them) of at most DesktopEntry::kMaxEntrySize bytes that can be read, at the
  // top of the folder, named *.desktop in any case and not starting with a dot, in byte order
  // of their names. A folder that cannot be opened has none. The index is rewritten when
  // anything was read.
  QList<QList<Found>> Scan(const QStringList& folders) const;

 private:
  QByteArray path_;
  BatchOf batch_of_;
};

}  // namespace quorvenex
