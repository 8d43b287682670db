#include "platform/launch/desktop_entry_launch.h"

#include <QDir>
#include <QRegularExpression>
#include <QSysInfo>

#include <optional>

#include "l10n/translations.h"
#include "platform/launch/program_lookup.h"
#include "platform/native_text.h"

namespace quorvenex {

namespace {

// The terminal emulators tried for Terminal=true, in order. Each takes "-e program args…".
constexpr const char* kTerminals[] = {"x-terminal-emulator", "xterm", "urxvt", "rxvt"};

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

// The terminal emulators FindTerminal tries, as a refusal names them: "a, b, …".
QString TerminalNames() {
  QStringList names;
  for (const char* terminal : kTerminals) names.append(QString::fromLatin1(terminal));
  return names.join(QStringLiteral(", "));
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

// How an Exec line takes the files it is given.
enum class FileCode {
  kNone,  // no code: they are appended
  kOne,   // %f %u: one file a start
  kAll,   // %F %U: all in one start
};

// The file codes of `words`: which kind, and whether they take local paths only (%f %F).
struct FileCodes {
  FileCode code = FileCode::kNone;
  bool paths_only = false;
};

FileCodes FindFileCodes(const QStringList& words) {
  FileCodes found;
  for (const QString& word : words) {
    for (qsizetype i = word.indexOf(QLatin1Char('%')); i >= 0 && i + 1 < word.size();
         i = word.indexOf(QLatin1Char('%'), i + 2)) {
      const QChar code = word.at(i + 1);
      if (code != u'f' && code != u'u' && code != u'F' && code != u'U') continue;
      // A lone %F or %U takes every file; inside a longer word only the first fits.
      const bool all = (code == u'F' || code == u'U') && word.size() == 2;
      if (found.code == FileCode::kNone) {
        found.code = all ? FileCode::kAll : FileCode::kOne;
        found.paths_only = code == u'f' || code == u'F';
      }
    }
  }
  return found;
}

// The text of a local file:// URL as a path, percent-decoded: "file:///p", "file:/p",
// "file://localhost/p" or with our host's name; nothing for a URL of another host.
std::optional<QString> LocalFilePath(const QString& url) {
  QString rest = url.mid(url.indexOf(QLatin1Char(':')) + 1);
  const qsizetype query = rest.indexOf(QRegularExpression(QStringLiteral("[?#]")));
  if (query >= 0) rest.truncate(query);
  if (rest.startsWith(QLatin1String("//"))) {
    const qsizetype path_start = rest.indexOf(QLatin1Char('/'), 2);
    const QString host = rest.mid(2, (path_start < 0 ? rest.size() : path_start) - 2);
    const bool local = host.isEmpty() ||
                       host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
                       host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
    if (!local || path_start < 0) return std::nullopt;
    rest = rest.mid(path_start);
  }
  if (!rest.startsWith(QLatin1Char('/'))) return std::nullopt;
  return DecodeNative(QByteArray::fromPercentEncoding(EncodeNative(rest)));
}

// `file`, an item argument, as the program gets it (see ExpandExec); the error when it
// cannot be handed to a program that takes local files only.
struct PreparedFile {
  QString value;
  QString error;
};

PreparedFile PrepareFile(const QString& file, bool paths_only, const QString& base_folder) {
  static const QRegularExpression kScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
  if (file.isEmpty() || file.startsWith(QLatin1Char('-'))) return PreparedFile{file, QString()};
  if (kScheme.match(file).hasMatch()) {
    if (!paths_only) return PreparedFile{file, QString()};
    if (file.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
      if (const std::optional<QString> path = LocalFilePath(file)) {
        return PreparedFile{*path, QString()};
      }
    }
    return PreparedFile{QString(), l10n::Translate("Launch",
                                                   "%1: not a local file, and the program "
                                                   "takes local files only (%f, %F)")
                                       .arg(file)};
  }
  if (file.startsWith(QLatin1Char('/'))) return PreparedFile{file, QString()};
  return PreparedFile{QDir::cleanPath(base_folder + QLatin1Char('/') + file), QString()};
}

// What the field codes of an Exec value stand for.
struct ExecFields {
  QStringList files;    // the item's arguments, as typed
  QString icon;         // %i: "--icon" and the icon, when there is one
  QString name;         // %c: the name, translated
  QString entry_path;   // %k
  QString base_folder;  // what relative file names are relative to: our working folder
};

// One start of an expanded Exec: its argument vector, or why it cannot be made.
struct ExpandedStart {
  QString error;
  QStringList argv;
};

// Exec split into arguments with its field codes expanded: one argument vector per start.
struct ExpandedExec {
  QString error;  // why Exec cannot be used at all; empty when it can
  QList<ExpandedStart> starts;
};

// `words` with their codes expanded for one start that gets `files`; `error` set on an
// unknown code.
QStringList ExpandWords(const QStringList& words, const QStringList& files,
                        const ExecFields& fields, QString* error) {
  const QString first_file = files.value(0);
  QStringList argv;
  for (const QString& word : words) {
    if (word.size() == 2 && word.at(0) == QLatin1Char('%')) {
      const QChar code = word.at(1);
      if (code == u'f' || code == u'u') {
        if (!first_file.isEmpty()) argv.append(first_file);
        continue;
      }
      if (code == u'F' || code == u'U') {
        argv.append(files);
        continue;
      }
      if (code == u'i') {
        if (!fields.icon.isEmpty()) argv << QStringLiteral("--icon") << fields.icon;
        continue;
      }
      if (IsDeprecatedCode(code)) continue;
    }
    QString expanded;
    bool only_deprecated = !word.isEmpty();  // so far nothing but deprecated codes
    for (qsizetype i = 0; i < word.size(); ++i) {
      if (word.at(i) != QLatin1Char('%')) {
        expanded += word.at(i);
        only_deprecated = false;
        continue;
      }
      const QChar code = i + 1 < word.size() ? word.at(++i) : QChar();
      if (!IsDeprecatedCode(code)) only_deprecated = false;
      switch (code.unicode()) {
        case '%':
          expanded += QLatin1Char('%');
          break;
        case 'f':
        case 'u':
        case 'F':
        case 'U':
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
          *error =
              l10n::Translate("Launch", "the desktop entry's Exec has an unknown field code %1")
                  .arg(QLatin1Char('%') + (code.isNull() ? QString() : QString(code)));
          return {};
      }
    }
    // A word of deprecated codes only stands for nothing, not for an empty argument.
    if (only_deprecated) continue;
    argv.append(expanded);
  }
  return argv;
}

// `exec` (string escapes already undone) split into arguments and expanded, one argument
// vector per start (see LaunchDesktopEntry).
ExpandedExec ExpandExec(const QString& exec, const ExecFields& fields) {
  const std::optional<QStringList> words = SplitExec(exec);
  if (!words)
    return ExpandedExec{l10n::Translate("Launch", "the desktop entry's Exec has an unclosed quote"),
                        {}};
  const FileCodes codes = FindFileCodes(*words);
  // The files of each start, or why a start cannot be made: one start a file for %f and %u,
  // so that a file the program cannot take is refused alone; else one start for them all.
  const bool one_each = codes.code == FileCode::kOne && fields.files.size() > 1;
  QList<ExpandedStart> per_start;
  if (!one_each) per_start.append(ExpandedStart{});
  for (const QString& file : fields.files) {
    const PreparedFile prepared = PrepareFile(file, codes.paths_only, fields.base_folder);
    if (one_each) per_start.append(ExpandedStart{});
    ExpandedStart& start = per_start.last();
    if (!prepared.error.isEmpty() && start.error.isEmpty()) start.error = prepared.error;
    start.argv.append(prepared.value);
  }

  ExpandedExec result;
  for (const ExpandedStart& start_files : per_start) {
    if (!start_files.error.isEmpty()) {
      result.starts.append(ExpandedStart{start_files.error, {}});
      continue;
    }
    QString error;
    QStringList argv = ExpandWords(*words, start_files.argv, fields, &error);
    if (!error.isEmpty()) return ExpandedExec{error, {}};
    if (argv.isEmpty() || argv.first().isEmpty()) {
      return ExpandedExec{l10n::Translate("Launch", "the desktop entry's Exec names no program"),
                          {}};
    }
    if (codes.code == FileCode::kNone) argv.append(start_files.argv);
    result.starts.append(ExpandedStart{QString(), argv});
  }
  return result;
}

}  // namespace

QList<PlannedStart> LaunchDesktopEntry(const DesktopEntry& entry, const QString& entry_path,
                                       const QStringList& files) {
  const QString type = entry.Value(QStringLiteral("Type"));
  if (type != QLatin1String("Application")) {
    return {Failed(
        type.isEmpty()
            ? l10n::Translate("Launch", "the desktop entry has no Type")
            : l10n::Translate("Launch", "the desktop entry is of type \"%1\", not an application")
                  .arg(type))};
  }
  if (entry.Value(QStringLiteral("Hidden")) == QLatin1String("true")) {
    return {Failed(l10n::Translate("Launch", "the desktop entry is hidden (Hidden=true)"))};
  }
  const QString try_exec = entry.Value(QStringLiteral("TryExec"));
  if (!try_exec.isEmpty() && FindExecutable(try_exec).isEmpty()) {
    return {Failed(l10n::Translate("Launch", "TryExec program \"%1\" not found").arg(try_exec))};
  }
  const QString exec = entry.Value(QStringLiteral("Exec"));
  if (exec.isEmpty()) return {Failed(l10n::Translate("Launch", "the desktop entry has no Exec"))};

  const QString name = entry.LocalizedValue(QStringLiteral("Name"));
  const QString icon = entry.LocalizedValue(QStringLiteral("Icon"));
  const ExpandedExec expanded =
      ExpandExec(exec, ExecFields{files, icon, name, entry_path, QDir::currentPath()});
  if (!expanded.error.isEmpty()) return {Failed(expanded.error)};

  QString terminal;
  if (entry.Value(QStringLiteral("Terminal")) == QLatin1String("true")) {
    terminal = FindTerminal();
    if (terminal.isEmpty()) {
      return {Failed(l10n::Translate("Launch", "no terminal emulator found (%1) for Terminal=true")
                         .arg(TerminalNames()))};
    }
  }

  LaunchInfo info;
  info.icon = icon;
  info.wm_class = entry.Value(QStringLiteral("StartupWMClass"));
  // "false" says the program is known to break with start-up feedback.
  info.notify = entry.Value(QStringLiteral("StartupNotify")) != QLatin1String("false");

  QList<PlannedStart> starts;
  QString program;  // of the start before, and what was found for it
  ProgramLookup found;
  for (const ExpandedStart& expanded_start : expanded.starts) {
    if (!expanded_start.error.isEmpty()) {
      starts.append(Failed(expanded_start.error));
      continue;
    }
    QStringList argv = expanded_start.argv;
    if (program.isEmpty() || argv.first() != program) {
      program = argv.first();
      found = FindProgram(program);
      // Never run as a program, also when an entry names one.
      if (found.error.isEmpty() && DesktopEntry::NamesDesktopEntry(found.path)) {
        found.error = found.path + QStringLiteral(": a desktop entry is never run as a program");
      }
    }
    if (!found.error.isEmpty()) {
      starts.append(Failed(found.error));
      continue;
    }
    info.name = name.isEmpty() ? FileNameOf(program) : name;
    StartOptions options;
    if (terminal.isEmpty()) {
      options = StartOptions(argv).Executable(found.path);
    } else {
      argv.first() = found.path;
      options = StartOptions(QStringList{terminal, QStringLiteral("-e")} + argv);
    }
    starts.append(
        PlannedStart{QString(), options.Chdir(entry.Value(QStringLiteral("Path"))).Describe(info)});
  }
  return starts;
}

}  // namespace quorvenex
