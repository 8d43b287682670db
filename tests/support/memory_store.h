#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include "store/file_settings_store.h"
#include "store/ini_document.h"
#include "store/memory_file_system.h"

namespace quorvenex::testing {

// The real settings store on files held in memory, and what the tests of the windows, the
// runner and the start-up and shutdown sequences check of it. What other processes commit
// is seeded through a second store on the same files.
class MemoryStore {
 public:
  MemoryStore();

  // The files, and the store under test on them.
  MemoryFileSystem fs;
  FileSettingsStore store;

  // Commits `value` under `key` as another process would.
  void Seed(const QString& section, const QString& key, const QString& value);
  // Commits "NumItems" and "Item1" onwards of batch `name` as another process would.
  void SeedItems(const QString& name, const QStringList& items);

  // What a fresh store reads from the file: the value of `key`, or nothing when absent.
  std::optional<QString> Committed(const QString& section, const QString& key) const;
  // Committed, with "<absent>" for an absent key: handy in QCOMPARE.
  QString CommittedText(const QString& section, const QString& key) const;
  bool HasCommittedSection(const QString& section) const;
  // The keys of `section` in the file as "key=value", in file order.
  QStringList CommittedSection(const QString& section) const;

  // How many times the file was replaced since the last seed: the commits that wrote.
  int Commits() const { return fs.Renames() - seeded_renames_; }
  QString FilePath() const;

 private:
  // The file as a fresh store reads it, or nothing when there is none.
  std::optional<IniDocument> CommittedDocument() const;

  FileSettingsStore seeder_;
  int seeded_renames_ = 0;
};

}  // namespace quorvenex::testing
