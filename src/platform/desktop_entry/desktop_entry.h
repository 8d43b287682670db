#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace quorvenex {

// A desktop entry file (.desktop, in the freedesktop.org Desktop Entry format): the keys of
// its [Desktop Entry] group as read, and an entry's text with keys set. Both the batches' own
// entries and the starting of entries that items name are built on it.
class DesktopEntry {
 public:
  // A desktop entry read from a file, or why the file is none.
  struct FromFile;

  // Whether `path` is to be looked at as a desktop entry: its name ends in ".desktop", in any
  // case. No file is touched, so that ordinary starts cost nothing more.
  static bool HasDesktopEntryName(const QString& path);

  // HasDesktopEntryName, or `path` is a symbolic link to a file so named (a link is judged
  // by what it finally points to). Costs an lstat when the name does not tell.
  static bool NamesDesktopEntry(const QString& path);

  // Reads `text` as a desktop entry: the keys of its [Desktop Entry] group, wherever that
  // group is in the file (lines of other groups, comments and blank lines are skipped);
  // nothing when it has no such group. Of a repeated key the last value counts. Values keep
  // their bytes (DecodeNative).
  static std::optional<DesktopEntry> Parse(const QByteArray& text);

  // The largest file read as a desktop entry (1 MiB): larger ones are no entries.
  static constexpr qint64 kMaxEntrySize = 1 << 20;

  // Parse on the file at `path` when it is a regular file of at most kMaxEntrySize; else, or
  // when it cannot be read or holds no [Desktop Entry] group, the reason.
  static FromFile Read(const QString& path);

  // `text`, a desktop entry file, with `values` (key, text) set in its [Desktop Entry] group,
  // each text escaped so that Value reads it back: the first line of a key there takes the
  // new value and further lines of that key go; a key the group lacks is added after its last
  // line, and the group itself, when the file has none, at the start. Every other line stays
  // as it was, byte for byte.
  static QByteArray WithValues(const QByteArray& text,
                               const QList<std::pair<QString, QString>>& values);

  // `arguments` as an Exec value that LaunchDesktopEntry splits back into the same
  // arguments: '%' written "%%"; an argument that is empty or holds a character the format
  // reserves (white space, quotes, a backslash, > < ~ | & ; $ * ? # ( ) `) in "…", with '"',
  // '`', '$' and '\' escaped by a backslash.
  static QString ExecValue(const QStringList& arguments);

  // The value of `key` in [Desktop Entry] with the escapes \s \n \t \r \\ undone (any other
  // backslash stays as written); empty when the key is absent.
  QString Value(const QString& key) const;

  // The value of `key` for the user's language: Key[LOCALE] matched as the Desktop Entry
  // format has it against the locale of messages (LC_ALL, else LC_MESSAGES, else LANG,
  // lang_COUNTRY.ENCODING@MODIFIER): lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER,
  // lang, each tried only where the locale has those parts; else Value(key).
  QString LocalizedValue(const QString& key) const;

 private:
  QHash<QString, QString> values_;  // as written, escapes still in
};

struct DesktopEntry::FromFile {
  std::optional<DesktopEntry> entry;
  QString error;  // when there is no entry
};

}  // namespace quorvenex
