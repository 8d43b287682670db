#include "app/batch_entries.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

#include "app/dry_run.h"
#include "app/output_channel.h"
#include "l10n/translations.h"
#include "platform/native_text.h"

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

bool IsControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }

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
      if (!error.isEmpty())
        return Failed(l10n::Translate("DesktopEntries", "cannot remove %1: %2"), entry.path, error);
    }
    return CommandLineOutcome{};
  }
  if (own.isEmpty()) own.append(BatchEntry{kind, *batch, QString()});
  for (const BatchEntry& entry : own) {
    const BatchEntryWrite written = services.WriteBatchEntry(kind, *batch, entry.path);
    if (!written.error.isEmpty()) {
      return out.Finish(Failed(l10n::Translate("DesktopEntries", "cannot write %1: %2"),
                               written.path, written.error));
    }
    out.Write(EncodeNative(written.path + QLatin1Char('\n')));
  }
  return out.Finish(CommandLineOutcome{});
}

QString BatchListText(const QStringList& rows, const QList<BatchEntry>& entries, QChar end) {
  // The kinds of entries each batch has, looked up once a row.
  enum : int { kShortcutMark = 1, kAutostartMark = 2 };
  QHash<QString, int> marks;
  marks.reserve(entries.size());
  for (const BatchEntry& entry : entries) {
    marks[entry.batch] |= entry.kind == BatchEntryKind::kShortcut ? kShortcutMark : kAutostartMark;
  }
  qsizetype size = 0;
  for (const QString& row : rows) size += row.size() + 1;
  QString text;
  text.reserve(size + entries.size() * 22);  // and the marks: "\t[shortcut, autostart]"
  for (const QString& row : rows) {
    text += row;
    switch (marks.value(row)) {
      case kShortcutMark:
        text += QStringLiteral("\t[shortcut]");
        break;
      case kAutostartMark:
        text += QStringLiteral("\t[autostart]");
        break;
      case kShortcutMark | kAutostartMark:
        text += QStringLiteral("\t[shortcut, autostart]");
        break;
      default:
        break;
    }
    text += end;
  }
  return text;
}

QString CompletionQuoted(const QString& word, const QString& quote) {
  QString quoted;
  quoted.reserve(word.size() * 2);
  if (quote == QLatin1String("'") || quote == QLatin1String("\"")) {
    const bool single = quote == QLatin1String("'");
    for (const QChar c : word) {
      if (IsControl(c)) {
        // Out of the quotes for it, and back in.
        quoted += quote + ShellQuoted(QString(c)) + quote;
      } else if (single && c == QLatin1Char('\'')) {
        quoted += QStringLiteral("'\\''");
      } else {
        if (!single && QStringView(u"\\\"$`").contains(c)) quoted += QLatin1Char('\\');
        quoted += c;
      }
    }
    return quoted;
  }
  if (std::any_of(word.cbegin(), word.cend(), IsControl)) return ShellQuoted(word);
  for (const QChar c : word) {
    const bool plain =
        c.unicode() >= 0x80 || c.isLetterOrNumber() || QStringView(u"_@%+=:,./-").contains(c);
    if (!plain) quoted += QLatin1Char('\\');
    quoted += c;
  }
  return quoted;
}

QStringList NextNameWords(const QStringList& rows, const QString& before, const QString& word) {
  const QString typed = before + word;
  QStringList words;
  QSet<QString> offered;
  for (const QString& row : rows) {
    if (!row.startsWith(typed, Qt::CaseInsensitive)) continue;
    const qsizetype space = row.indexOf(QLatin1Char(' '), typed.size());
    const QString next = row.mid(before.size(), space < 0 ? -1 : space - before.size());
    if (next.isEmpty() || offered.contains(next)) continue;
    offered.insert(next);
    words.append(next);
  }
  return words;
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
