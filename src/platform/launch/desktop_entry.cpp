#include "platform/launch/desktop_entry.h"

#include <QFile>

#include <sys/stat.h>

#include "platform/launch/program_lookup.h"

namespace quorvenex {

namespace {

constexpr qint64 kMaxEntrySize = 1 << 20;

// The terminal emulators tried for Terminal=true, in order. Each takes "-e program args…".
constexpr const char* kTerminals[] = {"x-terminal-emulator", "xterm", "urxvt", "rxvt"};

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
        // Exec's own quoting (\" \` \$) is undone later, by ExpandExec.
        value += c;
        value += next;
        break;
    }
    ++i;
  }
  return value;
}

// The executable file for `program`, found as FindProgram finds it; empty when there is none.
QString FindExecutable(const QString& program) {
  const QString path = FindProgram(program).path;
  return !path.isEmpty() && IsExecutableFile(path) ? path : QString();
}

QString FindTerminal() {
  for (const char* terminal : kTerminals) {
    const QString path = FindExecutable(QString::fromLatin1(terminal));
    if (!path.isEmpty()) return path;
  }
  return QString();
}

PlannedStart Failed(const QString& error) { return PlannedStart{error, StartOptions()}; }

// Splits at unquoted blanks; nothing on an unclosed quote.
std::optional<QStringList> SplitExec(const QString& exec) {
  enum class Quote { kNone, kSingle, kDouble };
  QStringList words;
  QString current;
  bool in_word = false;
  Quote quote = Quote::kNone;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    const QChar c = exec.at(i);
    const bool has_next = i + 1 < exec.size();
    if (quote == Quote::kDouble) {
      if (c == QLatin1Char('\\') && has_next && QStringView(u"\"`$\\").contains(exec.at(i + 1))) {
        current += exec.at(++i);
      } else if (c == QLatin1Char('"')) {
        quote = Quote::kNone;
      } else {
        current += c;
      }
    } else if (quote == Quote::kSingle) {
      if (c == QLatin1Char('\'')) {
        quote = Quote::kNone;
      } else {
        current += c;
      }
    } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
      if (in_word) words.append(current);
      current.clear();
      in_word = false;
    } else {
      in_word = true;
      if (c == QLatin1Char('"')) {
        quote = Quote::kDouble;
      } else if (c == QLatin1Char('\'')) {
        quote = Quote::kSingle;
      } else if (c == QLatin1Char('\\') && has_next) {
        current += exec.at(++i);
      } else {
        current += c;
      }
    }
  }
  if (quote != Quote::kNone) return std::nullopt;
  if (in_word) words.append(current);
  return words;
}

bool IsDeprecatedCode(QChar code) { return QStringView(u"dDnNvm").contains(code); }

}  // namespace

bool DesktopEntry::HasDesktopEntryName(const QString& path) {
  return path.endsWith(QLatin1String(".desktop"));
}

std::optional<DesktopEntry> DesktopEntry::Parse(const QByteArray& text) {
  DesktopEntry entry;
  bool in_group = false;
  for (const QByteArray& raw_line : text.split('\n')) {
    const QByteArray line = raw_line.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    if (!in_group) {
      if (line != "[Desktop Entry]") return std::nullopt;
      in_group = true;
      continue;
    }
    if (line.startsWith('[')) break;  // the next group
    const qsizetype equals = line.indexOf('=');
    if (equals <= 0) continue;
    const QString key = QString::fromUtf8(line.left(equals).trimmed());
    if (!entry.values_.contains(key)) {
      entry.values_.insert(key, QString::fromUtf8(line.mid(equals + 1).trimmed()));
    }
  }
  if (!in_group) return std::nullopt;
  return entry;
}

std::optional<DesktopEntry> DesktopEntry::Read(const QString& path) {
  struct stat info {};
  // Regular files only: opening a pipe or a device could block or never end.
  if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size > kMaxEntrySize) {
    return std::nullopt;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return Parse(file.read(kMaxEntrySize));
}

QString DesktopEntry::Value(const QString& key) const {
  return UndoStringEscapes(values_.value(key));
}

PlannedStart DesktopEntry::Launch(const QString& entry_path, const QStringList& files) const {
  const QString type = Value(QStringLiteral("Type"));
  if (type != QLatin1String("Application")) {
    return Failed(type.isEmpty() ? QStringLiteral("the desktop entry has no Type")
                                 : QStringLiteral("the desktop entry is of type \"") + type +
                                       QStringLiteral("\", not an application"));
  }
  if (Value(QStringLiteral("Hidden")) == QLatin1String("true")) {
    return Failed(QStringLiteral("the desktop entry is hidden (deleted)"));
  }
  const QString try_exec = Value(QStringLiteral("TryExec"));
  if (!try_exec.isEmpty() && FindExecutable(try_exec).isEmpty()) {
    return Failed(try_exec + QStringLiteral(" (TryExec): no such program"));
  }
  const QString exec = Value(QStringLiteral("Exec"));
  if (exec.isEmpty()) return Failed(QStringLiteral("the desktop entry has no Exec"));

  const QString name = Value(QStringLiteral("Name"));
  const QString icon = Value(QStringLiteral("Icon"));
  ExpandedExec expanded = ExpandExec(exec, ExecFields{files, icon, name, entry_path});
  if (!expanded.ok) return Failed(expanded.error);

  const QString program = expanded.argv.first();
  const ProgramLookup found = FindProgram(program);
  if (!found.error.isEmpty()) return Failed(found.error);

  LaunchInfo info;
  info.name = name.isEmpty() ? FileNameOf(program) : name;
  info.icon = icon;
  info.wm_class = Value(QStringLiteral("StartupWMClass"));
  // "false" says the program is known to break with start-up feedback.
  info.notify = Value(QStringLiteral("StartupNotify")) != QLatin1String("false");

  StartOptions options;
  if (Value(QStringLiteral("Terminal")) == QLatin1String("true")) {
    const QString terminal = FindTerminal();
    if (terminal.isEmpty()) {
      return Failed(
          QStringLiteral("no terminal emulator found (x-terminal-emulator, xterm, "
                         "urxvt, rxvt) for Terminal=true"));
    }
    expanded.argv.first() = found.path;
    options = StartOptions(QStringList{terminal, QStringLiteral("-e")} + expanded.argv);
  } else {
    options = StartOptions(expanded.argv).Executable(found.path);
  }
  options.Chdir(Value(QStringLiteral("Path")));
  info.executable = options.File();
  options.Describe(info);
  return PlannedStart{QString(), options};
}

ExpandedExec DesktopEntry::ExpandExec(const QString& exec, const ExecFields& fields) {
  ExpandedExec result;
  const std::optional<QStringList> words = SplitExec(exec);
  if (!words) {
    result.error = QStringLiteral("the desktop entry's Exec has an unclosed quote");
    return result;
  }
  const QString first_file = fields.files.value(0);
  bool takes_files = false;
  for (const QString& word : *words) {
    if (word.size() == 2 && word.at(0) == QLatin1Char('%')) {
      const QChar code = word.at(1);
      if (code == QLatin1Char('f') || code == QLatin1Char('u')) {
        takes_files = true;
        if (!first_file.isEmpty()) result.argv.append(first_file);
        continue;
      }
      if (code == QLatin1Char('F') || code == QLatin1Char('U')) {
        takes_files = true;
        result.argv.append(fields.files);
        continue;
      }
      if (code == QLatin1Char('i')) {
        if (!fields.icon.isEmpty()) result.argv << QStringLiteral("--icon") << fields.icon;
        continue;
      }
      if (IsDeprecatedCode(code)) continue;
    }
    QString expanded;
    for (qsizetype i = 0; i < word.size(); ++i) {
      if (word.at(i) != QLatin1Char('%')) {
        expanded += word.at(i);
        continue;
      }
      const QChar code = i + 1 < word.size() ? word.at(++i) : QChar();
      switch (code.unicode()) {
        case '%':
          expanded += QLatin1Char('%');
          break;
        case 'f':
        case 'u':
        case 'F':
        case 'U':
          takes_files = true;
          expanded += first_file;
          break;
        case 'i':
          expanded += fields.icon;
          break;
        case 'c':
          expanded += fields.name;
          break;
        case 'k':
          expanded += fields.entry_path;
          break;
        default:
          if (IsDeprecatedCode(code)) break;
          result.error = QStringLiteral("the desktop entry's Exec has an unknown field code %") +
                         (code.isNull() ? QString() : QString(code));
          return result;
      }
    }
    result.argv.append(expanded);
  }
  if (result.argv.isEmpty() || result.argv.first().isEmpty()) {
    result.error = QStringLiteral("the desktop entry's Exec names no program");
    result.argv.clear();
    return result;
  }
  if (!takes_files) result.argv.append(fields.files);
  result.ok = true;
  return result;
}

}  // namespace quorvenex
