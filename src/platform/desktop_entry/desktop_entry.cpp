#include "platform/desktop_entry/desktop_entry.h"

#include <QFile>

#include <algorithm>

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "l10n/translations.h"
#include "platform/native_text.h"

namespace quorvenex {

namespace {

QString UndoStringEscapes(const QString& raw) {
  if (!raw.contains(QLatin1Char('\\'))) return raw;
  QString value;
  value.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const QChar c = raw.at(i);
    if (c != QLatin1Char('\\') || i + 1 == raw.size()) {
      value += c;
      continue;
    }
    const QChar next = raw.at(i + 1);
    switch (next.unicode()) {
      case 's':
        value += QLatin1Char(' ');
        break;
      case 'n':
        value += QLatin1Char('\n');
        break;
      case 't':
        value += QLatin1Char('\t');
        break;
      case 'r':
        value += QLatin1Char('\r');
        break;
      case '\\':
        value += QLatin1Char('\\');
        break;
      default:
        // Exec's own quoting (\" \` \$) is undone later, when Exec is split.
        value += c;
        value += next;
        break;
    }
    ++i;
  }
  return value;
}

// The inverse of UndoStringEscapes: a backslash, line feed, tab and carriage return always
// escaped, a space only where it leads or ends the value (the reader trims those).
QString EscapeString(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    switch (c.unicode()) {
      case '\\':
        escaped += QStringLiteral("\\\\");
        break;
      case '\n':
        escaped += QStringLiteral("\\n");
        break;
      case '\t':
        escaped += QStringLiteral("\\t");
        break;
      case '\r':
        escaped += QStringLiteral("\\r");
        break;
      case ' ':
        escaped += i == 0 || i + 1 == text.size() ? QStringLiteral("\\s") : QStringLiteral(" ");
        break;
      default:
        escaped += c;
        break;
    }
  }
  return escaped;
}

// The group that holds an entry's keys.
const QByteArray kMainGroup = QByteArrayLiteral("Desktop Entry");

// One line of a desktop entry file as the format reads it.
struct EntryLine {
  enum class Kind { kOther, kGroup, kKey };  // kOther: blank, a comment or not understood
  Kind kind = Kind::kOther;
  QByteArray name;   // a group's name, between the brackets, or a key
  QByteArray value;  // a key's value as written, escapes still in
};

EntryLine ReadEntryLine(const QByteArray& raw_line) {
  const QByteArray line = raw_line.trimmed();
  if (line.isEmpty() || line.startsWith('#')) return EntryLine{};
  if (line.startsWith('[') && line.endsWith(']')) {
    return EntryLine{EntryLine::Kind::kGroup, line.mid(1, line.size() - 2), QByteArray()};
  }
  const qsizetype equals = line.indexOf('=');
  if (equals <= 0) return EntryLine{};
  return EntryLine{EntryLine::Kind::kKey, line.left(equals).trimmed(),
                   line.mid(equals + 1).trimmed()};
}

// The locale of messages as the Desktop Entry format matches it: the Key[LOCALE]
// suffixes to try, best first.
QStringList LocaleSuffixes() {
  QString locale;
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = qEnvironmentVariable(variable);
    if (!locale.isEmpty()) break;
  }
  const qsizetype at = locale.indexOf(QLatin1Char('@'));
  const QString modifier = at >= 0 ? locale.mid(at + 1) : QString();
  if (at >= 0) locale.truncate(at);
  const qsizetype dot = locale.indexOf(QLatin1Char('.'));
  if (dot >= 0) locale.truncate(dot);
  const qsizetype underscore = locale.indexOf(QLatin1Char('_'));
  const QString lang = underscore >= 0 ? locale.left(underscore) : locale;
  const QString country = underscore >= 0 ? locale.mid(underscore + 1) : QString();
  if (lang.isEmpty() || lang == QLatin1String("C") || lang == QLatin1String("POSIX")) return {};

  QStringList suffixes;
  const QString with_country = lang + QLatin1Char('_') + country;
  if (!country.isEmpty() && !modifier.isEmpty()) {
    suffixes.append(with_country + QLatin1Char('@') + modifier);
  }
  if (!country.isEmpty()) suffixes.append(with_country);
  if (!modifier.isEmpty()) suffixes.append(lang + QLatin1Char('@') + modifier);
  suffixes.append(lang);
  return suffixes;
}

}  // namespace

bool DesktopEntry::HasDesktopEntryName(const QString& path) {
  return path.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive);
}

bool DesktopEntry::NamesDesktopEntry(const QString& path) {
  if (HasDesktopEntryName(path)) return true;
  const QByteArray native = EncodeNative(path);
  struct stat info {};
  if (::lstat(native.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) return false;
  char* target = ::realpath(native.constData(), nullptr);
  if (target == nullptr) return false;
  const bool entry = HasDesktopEntryName(DecodeNative(QByteArray(target)));
  ::free(target);
  return entry;
}

std::optional<DesktopEntry> DesktopEntry::Parse(const QByteArray& text) {
  DesktopEntry entry;
  bool found = false;
  bool in_group = false;
  for (const QByteArray& raw_line : text.split('\n')) {
    const EntryLine line = ReadEntryLine(raw_line);
    if (line.kind == EntryLine::Kind::kGroup) {
      in_group = line.name == kMainGroup;
      found = found || in_group;
      continue;
    }
    if (line.kind != EntryLine::Kind::kKey || !in_group) continue;
    const QString key = QString::fromUtf8(line.name);
    // Of repeated keys the last counts, as other launchers read them.
    entry.values_.insert(key, DecodeNative(line.value));
  }
  if (!found) return std::nullopt;
  return entry;
}

QByteArray DesktopEntry::WithValues(const QByteArray& text,
                                    const QList<std::pair<QString, QString>>& values) {
  QByteArrayList lines = text.split('\n');
  if (text.isEmpty()) lines.clear();
  QHash<QByteArray, QByteArray> wanted;  // key -> its line, until it is written
  QByteArrayList order;
  for (const auto& [key, value] : values) {
    const QByteArray name = key.toUtf8();
    order.append(name);
    wanted.insert(name, name + '=' + EncodeNative(EscapeString(value)));
  }

  QByteArrayList result;
  bool in_group = false;
  qsizetype group_end = -1;  // in `result`: where the keys the group lacks go
  for (const QByteArray& raw_line : lines) {
    const EntryLine line = ReadEntryLine(raw_line);
    if (line.kind == EntryLine::Kind::kGroup) {
      in_group = line.name == kMainGroup;
      if (in_group && group_end < 0) group_end = result.size() + 1;
    } else if (in_group && line.kind == EntryLine::Kind::kKey && order.contains(line.name)) {
      const auto it = wanted.find(line.name);
      if (it == wanted.end()) continue;  // a further line of a key already set
      // A line that ended in CR LF keeps its CR.
      result.append(raw_line.endsWith('\r') ? *it + '\r' : *it);
      wanted.erase(it);
      if (group_end >= 0) group_end = result.size();
      continue;
    }
    result.append(raw_line);
    if (in_group && line.kind == EntryLine::Kind::kKey && group_end >= 0) {
      group_end = result.size();
    }
  }
  if (group_end < 0) {
    result.prepend("[" + kMainGroup + "]");
    group_end = 1;
  }
  QByteArrayList missing;
  for (const QByteArray& key : order) {
    if (wanted.contains(key)) missing.append(wanted.take(key));
  }
  for (qsizetype i = 0; i < missing.size(); ++i) result.insert(group_end + i, missing[i]);
  QByteArray joined = result.join('\n');
  if (!joined.endsWith('\n')) joined += '\n';
  return joined;
}

QString DesktopEntry::ExecValue(const QStringList& arguments) {
  const auto reserved = [](QChar c) {
    return QStringView(u" \t\n\r\"'\\><~|&;$*?#()`").contains(c);
  };
  QStringList words;
  for (const QString& argument : arguments) {
    const bool quote =
        argument.isEmpty() || std::any_of(argument.cbegin(), argument.cend(), reserved);
    QString word = quote ? QStringLiteral("\"") : QString();
    for (const QChar c : argument) {
      if (quote && QStringView(u"\"`$\\").contains(c)) word += QLatin1Char('\\');
      word += c;
      if (c == QLatin1Char('%')) word += c;
    }
    words.append(quote ? word + QLatin1Char('"') : word);
  }
  return words.join(QLatin1Char(' '));
}

DesktopEntry::FromFile DesktopEntry::Read(const QString& path) {
  const auto failed = [](const QString& error) { return FromFile{std::nullopt, error}; };
  struct stat info {};
  if (::stat(EncodeNative(path).constData(), &info) != 0) {
    return failed(QString::fromLocal8Bit(strerror(errno)));
  }
  // Regular files only: opening a pipe or a device could block or never end.
  if (!S_ISREG(info.st_mode)) return failed(l10n::Translate("Launch", "not a regular file"));
  if (info.st_size > kMaxEntrySize) {
    return failed(l10n::Translate("Launch", "larger than a desktop entry may be (1 MiB)"));
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return failed(file.errorString());
  std::optional<DesktopEntry> entry = Parse(file.read(kMaxEntrySize));
  if (!entry)
    return failed(l10n::Translate("Launch", "not a desktop entry (no [Desktop Entry] group)"));
  return FromFile{std::move(entry), QString()};
}

QString DesktopEntry::Value(const QString& key) const {
  return UndoStringEscapes(values_.value(key));
}

QString DesktopEntry::LocalizedValue(const QString& key) const {
  for (const QString& suffix : LocaleSuffixes()) {
    const QString localized = key + QLatin1Char('[') + suffix + QLatin1Char(']');
    if (values_.contains(localized)) return Value(localized);
  }
  return Value(key);
}

}  // namespace quorvenex
