#include "app/batch_entries.h"

#include <optional>

#include "app/output_channel.h"
#include "platform/launch/native_text.h"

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

CommandLineOutcome Failed(const QString& verb, const QString& path, const QString& reason) {
  return CommandLineOutcome{kExitItemFailed, QStringLiteral("quorvenex: cannot ") + verb +
                                                 QLatin1Char(' ') + path + QStringLiteral(": ") +
                                                 reason};
}

void Remove(DesktopServices& services, const BatchEntry& entry, const QString& why) {
  const QString error = services.RemoveBatchEntry(entry.path);
  if (error.isEmpty()) return;
  services.ShowNotice(QStringLiteral("The desktop entry ") + entry.path + QStringLiteral(" of ") +
                          why + QStringLiteral(" could not be removed:  ") + error +
                          QLatin1Char('.'),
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
  OutputChannel out(out_fd);
  if (remove) {
    for (const BatchEntry& entry : own) {
      const QString error = services.RemoveBatchEntry(entry.path);
      if (!error.isEmpty()) return Failed(QStringLiteral("remove"), entry.path, error);
    }
    return CommandLineOutcome{};
  }
  if (own.isEmpty()) own.append(BatchEntry{kind, *batch, QString()});
  for (const BatchEntry& entry : own) {
    const BatchEntryWrite written = services.WriteBatchEntry(kind, *batch, entry.path);
    if (!written.error.isEmpty()) {
      return out.Finish(Failed(QStringLiteral("write"), written.path, written.error));
    }
    out.Write(EncodeNative(written.path + QLatin1Char('\n')));
  }
  return out.Finish(CommandLineOutcome{});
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
      Remove(services, entry, QStringLiteral("the batch \"") + old_name + QLatin1Char('"'));
      continue;
    }
    const BatchEntryWrite written = services.WriteBatchEntry(entry.kind, new_name, entry.path);
    if (written.error.isEmpty()) continue;
    services.ShowNotice(QStringLiteral("The desktop entry ") + written.path +
                            QStringLiteral(" could not be given the batch's new name \"") +
                            new_name + QStringLiteral("\":  ") + written.error + QLatin1Char('.'),
                        written.path + QStringLiteral(": ") + written.error);
  }
}

void RemoveBatchEntries(DesktopServices& services, const QStringList& rows, const QString& name) {
  if (rows.count(name) > 1) return;
  for (const BatchEntry& entry : services.BatchEntries()) {
    if (entry.batch == name) {
      Remove(services, entry, QStringLiteral("the deleted batch \"") + name + QLatin1Char('"'));
    }
  }
}

}  // namespace quorvenex
