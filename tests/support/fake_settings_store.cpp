#include "fake_settings_store.h"

namespace quorvenex::testing {
namespace {

bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

FakeSettingsStore::Section* FakeSettingsStore::Find(Data& data, const QString& section) {
  for (Section& s : data) {
    if (Same(s.name, section)) return &s;
  }
  return nullptr;
}

const FakeSettingsStore::Section* FakeSettingsStore::Find(const Data& data,
                                                          const QString& section) {
  for (const Section& s : data) {
    if (Same(s.name, section)) return &s;
  }
  return nullptr;
}

QString FakeSettingsStore::ReadValue(const QString&, const QString& section, const QString& key,
                                     const QString& default_value) {
  if (const Section* s = Find(staged, section)) {
    for (const Entry& e : s->entries) {
      if (Same(e.key, key)) return e.value;
    }
  }
  return default_value;
}

void FakeSettingsStore::WriteValue(const QString&, const QString& section, const QString& key,
                                   const QString& value) {
  Section* s = Find(staged, section);
  if (!s) {
    staged.append(Section{section, {}});
    s = &staged.last();
  }
  for (Entry& e : s->entries) {
    if (Same(e.key, key)) {
      e.value = value;
      return;
    }
  }
  s->entries.append(Entry{key, value});
}

bool FakeSettingsStore::RemoveSection(const QString&, const QString& section) {
  for (qsizetype i = 0; i < staged.size(); ++i) {
    if (Same(staged[i].name, section)) {
      staged.removeAt(i);
      return true;
    }
  }
  return false;
}

CommitResult FakeSettingsStore::Commit() {
  ++commits;
  if (fail_commits) {
    return CommitResult{false, QStringLiteral("/fake/settings.ini"),
                        QStringLiteral("Read-only file system")};
  }
  committed = staged;
  return CommitResult{};
}

void FakeSettingsStore::Seed(const QString& section, const QString& key, const QString& value) {
  WriteValue(QString(), section, key, value);
  committed = staged;
}

std::optional<QString> FakeSettingsStore::Committed(const QString& section,
                                                    const QString& key) const {
  if (const Section* s = Find(committed, section)) {
    for (const Entry& e : s->entries) {
      if (Same(e.key, key)) return e.value;
    }
  }
  return std::nullopt;
}

QString FakeSettingsStore::CommittedText(const QString& section, const QString& key) const {
  return Committed(section, key).value_or(QStringLiteral("<absent>"));
}

bool FakeSettingsStore::HasCommittedSection(const QString& section) const {
  return Find(committed, section) != nullptr;
}

}  // namespace quorvenex::testing
