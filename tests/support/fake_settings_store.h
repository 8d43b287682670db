#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "store/settings_store.h"

namespace quorvenex::testing {

// An in-memory SettingsStore. Names compare without regard to case and keep their first
// spelling; a commit copies the staged view into `committed`, or fails when told to.
class FakeSettingsStore : public SettingsStore {
 public:
  struct Entry {
    QString key;
    QString value;
  };
  struct Section {
    QString name;
    QList<Entry> entries;
  };
  using Data = QList<Section>;

  QString ReadValue(const QString& application, const QString& section, const QString& key,
                    const QString& default_value) override;
  void WriteValue(const QString& application, const QString& section, const QString& key,
                  const QString& value) override;
  bool RemoveSection(const QString& application, const QString& section) override;
  void Reload() override { ++reloads; }
  CommitResult Commit() override;

  // Seeds committed and staged data alike, as if read from a file.
  void Seed(const QString& section, const QString& key, const QString& value);
  // The committed value, or nothing when the key is absent.
  std::optional<QString> Committed(const QString& section, const QString& key) const;
  // The committed value, or "<absent>" when the key is absent: handy in QCOMPARE.
  QString CommittedText(const QString& section, const QString& key) const;
  bool HasCommittedSection(const QString& section) const;

  Data staged;
  Data committed;
  int commits = 0;
  int reloads = 0;
  bool fail_commits = false;

 private:
  static Section* Find(Data& data, const QString& section);
  static const Section* Find(const Data& data, const QString& section);
};

}  // namespace quorvenex::testing
