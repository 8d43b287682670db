#include "app/batch_entries.h"

#include <optional>

#include "l10n/translations.h"
#include "platform/launch/native_text.h"
#include "platform/write_all.h"

namespace quorvenex {

namespace {

// The entries of `kind` that belong to `batch`.
QList<BatchEntry> EntriesOf(const QList<BatchEntry>& entries, BatchEntryKind kind,
                            const QString& batch) {
  QList<BatchEntry> found;
  for (const BatchEntry& entry : entries) {
    if (entry.kind == kind && entry.batch == batch) found.append(entry);
  }
  return found;
}

// The text of `names` that `name` stands for: the same spelling, else the first that is
// `name` without regard to case.
std::optional<QString> Find(const QStringList& names, const QString& name) {
  if (names.contains(name)) return name;
  for (const QString& candidate : names) {
    if (candidate.compare(name, Qt::CaseInsensitive) == 0) return candidate;
  }
  return std::nullopt;
}

// `message` names the file as %1 and the reason as %2.
CommandLineOutcome Failed(const QString& message, const QString& path, const QString& reason) {
  return CommandLineOutcome{kExitItemFailed,
                            QStringLiteral("quorvenex: ") + message.arg(path, reason)};
}

void Remove(DesktopServices& services, const BatchEntry& entry, const QString& why) {
  const QString error = services.RemoveBatchEntry(entry.path);
  if (error.isEmpty()) return;
  services.ShowNotice(
      l10n::Translate("DesktopEntries", "The desktop entry %1 of %2 could not be removed:  %3.")
          .arg(entry.path, why, error),
      entry.path + QStringLiteral(": ") + error);
}

}  // namespace

CommandLineOutcome ChangeBatchEntry(DesktopServices& services, const QStringList& rows,
                                    BatchEntryKind kind, const QString& name, bool remove,
                                    int out_fd) {
  const QList<BatchEntry> entries = services.BatchEntries();
  // A removal may also name an entry whose batch has left the list.
  QStringList names = rows;
  for (const BatchEntry& entry : entries) {
    if (remove && entry.kind == kind) names.append(entry.batch);
  }
  const std::optional<QString> batch = Find(names, name);
  if (!batch) {
    return CommandLineOutcome{kExitNoSuchBatch, NoSuchBatchLine(name)};
  }

  QList<BatchEntry> own = EntriesOf(entries, kind, *batch);
  if (remove) {
    for (const BatchEntry& entry : own) {
      const QString error = services.RemoveBatchEntry(entry.path);
      if (!error.isEmpty())
        return Failed(l10n::Translate("DesktopEntries", "cannot remove %1: %2"), entry.path, error);
    }
    return CommandLineOutcome{};
  }
  if (own.isEmpty()) own.append(BatchEntry{kind, *batch, QString()});
  for (const BatchEntry& entry : own) {
    const BatchEntryWrite written = services.WriteBatchEntry(kind, *batch, entry.path);
    if (!written.error.isEmpty())
      return Failed(l10n::Translate("DesktopEntries", "cannot write %1: %2"), written.path,
                    written.error);
    WriteAll(out_fd, EncodeNative(written.path + QLatin1Char('\n')));
  }
  return CommandLineOutcome{};
}

QString BatchListText(const QStringList& rows, const QList<BatchEntry>& entries) {
  QString text;
  for (const QString& row : rows) {
    QStringList marks;
    for (const BatchEntryKind kind : {BatchEntryKind::kShortcut, BatchEntryKind::kAutostart}) {
      if (!EntriesOf(entries, kind, row).isEmpty()) {
        marks.append(kind == BatchEntryKind::kShortcut ? QStringLiteral("shortcut")
                                                       : QStringLiteral("autostart"));
      }
    }
    text += row;
    if (!marks.isEmpty()) {
      text += QStringLiteral("\t[") + marks.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    text += QLatin1Char('\n');
  }
  return text;
}

void RenameBatchEntries(DesktopServices& services, const QStringList& rows, const QString& old_name,
                        const QString& new_name) {
  if (new_name == old_name || rows.count(old_name) > 1) return;
  const QList<BatchEntry> entries = services.BatchEntries();
  for (const BatchEntry& entry : entries) {
    if (entry.batch != old_name) continue;
    if (new_name.isEmpty() || !EntriesOf(entries, entry.kind, new_name).isEmpty()) {
      Remove(services, entry, l10n::Translate("DesktopEntries", "the batch \"%1\"").arg(old_name));
      continue;
    }
    const BatchEntryWrite written = services.WriteBatchEntry(entry.kind, new_name, entry.path);
    if (written.error.isEmpty()) continue;
    services.ShowNotice(
        l10n::Translate("DesktopEntries",
                        "The desktop entry %1 could not be given the batch's new name \"%2\":  %3.")
            .arg(written.path, new_name, written.error),
        written.path + QStringLiteral(": ") + written.error);
  }
}

void RemoveBatchEntries(DesktopServices& services, const QStringList& rows, const QString& name) {
  if (rows.count(name) > 1) return;
  for (const BatchEntry& entry : services.BatchEntries()) {
    if (entry.batch == name) {
      Remove(services, entry,
             l10n::Translate("DesktopEntries", "the deleted batch \"%1\"").arg(name));
    }
  }
}

}  // namespace quorvenex
