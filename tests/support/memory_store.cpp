#include "memory_store.h"

#include <QFile>

#include "store/batch_store.h"
#include "store/ini_format.h"

namespace quorvenex::testing {
namespace {

const QString kHome = QStringLiteral("/home/user/.config");
const QString kApp = QString::fromLatin1(batch_store::kApplication);

void CommitOrWarn(FileSettingsStore& store) {
  const CommitResult result = store.Commit();
  if (!result.ok) qWarning("seeding failed: %s", qPrintable(result.Message(false)));
}

}  // namespace

MemoryStore::MemoryStore() : store(kHome, &fs), seeder_(kHome, &fs) {}

void MemoryStore::Seed(const QString& section, const QString& key, const QString& value) {
  seeder_.Reload();
  seeder_.WriteValue(kApp, section, key, value);
  CommitOrWarn(seeder_);
  seeded_renames_ = fs.Renames();
}

void MemoryStore::SeedItems(const QString& name, const QStringList& items) {
  seeder_.Reload();
  batch_store::SaveBatchItems(seeder_, name, items);
  CommitOrWarn(seeder_);
  seeded_renames_ = fs.Renames();
}

QString MemoryStore::FilePath() const { return store.SettingsPath(kApp); }

std::optional<IniDocument> MemoryStore::CommittedDocument() const {
  const std::optional<QByteArray> bytes = fs.FileBytes(QFile::encodeName(FilePath()));
  if (!bytes) return std::nullopt;
  return ini_format::Parse(*bytes).document;
}

std::optional<QString> MemoryStore::Committed(const QString& section, const QString& key) const {
  const std::optional<IniDocument> document = CommittedDocument();
  return document ? document->Find(section, key) : std::nullopt;
}

QString MemoryStore::CommittedText(const QString& section, const QString& key) const {
  return Committed(section, key).value_or(QStringLiteral("<absent>"));
}

bool MemoryStore::HasCommittedSection(const QString& section) const {
  const std::optional<IniDocument> document = CommittedDocument();
  return document && document->HasSection(section);
}

QStringList MemoryStore::CommittedSection(const QString& section) const {
  QStringList lines;
  const std::optional<IniDocument> document = CommittedDocument();
  if (!document) return lines;
  for (const auto& s : document->Sections()) {
    if (s.name.compare(section, Qt::CaseInsensitive) != 0) continue;
    for (const auto& e : s.entries) lines.append(e.key + u'=' + e.value);
  }
  return lines;
}

}  // namespace quorvenex::testing
