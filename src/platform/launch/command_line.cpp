#include "platform/launch/command_line.h"

#include <limits.h>

#include <algorithm>

#include "l10n/translations.h"
#include "platform/launch/program_lookup.h"

namespace quorvenex::command_line {

namespace {

ParsedCommand Finish(const QString& program, const QStringList& arguments) {
  ParsedCommand parsed;
  parsed.program = program;
  parsed.arguments = arguments;
  if (program.isEmpty()) {
    parsed.error = l10n::Translate("Launch", "the command line names no program");
    return parsed;
  }
  const ProgramLookup found = FindProgram(program);
  parsed.executable = found.path;
  parsed.error = found.error;
  parsed.ok = found.error.isEmpty();
  return parsed;
}

}  // namespace

ParsedCommand Parse(const QString& text) {
  const QString line = text.trimmed();
  if (line.isEmpty()) return Finish(QString(), {});
  if (line.startsWith(QLatin1Char('"'))) {
    const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
    if (close < 0) return Finish(line.mid(1), {});
    return Finish(line.mid(1, close - 1), SplitArguments(line.mid(close + 1)));
  }

  // Paths picked with the file chooser may hold spaces and come without quotes. Only
  // absolute paths name files here, so that a file planted in the working folder can never
  // stand in for a program.
  if (line.startsWith(QLatin1Char('/'))) {
    if (NamesFile(line)) return Finish(line, {});
    // No longer prefix can name a file; skipping them keeps a huge line from costing a stat
    // and a copy per space.
    for (qsizetype end = std::min<qsizetype>(line.size() - 1, PATH_MAX); end > 0; --end) {
      if (!line.at(end).isSpace()) continue;
      const QString prefix = line.left(end);
      if (NamesFile(prefix)) return Finish(prefix, SplitArguments(line.mid(end + 1)));
    }
  }

  QStringList words = SplitArguments(line);
  const QString program = words.isEmpty() ? QString() : words.takeFirst();
  return Finish(program, words);
}

QStringList SplitArguments(const QString& text) {
  enum class Quote { kNone, kSingle, kDouble };
  QStringList arguments;
  QString current;
  bool in_argument = false;  // also true for an argument that is empty so far, as in ""
  Quote quote = Quote::kNone;
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const QChar c = text.at(i);
    if (quote == Quote::kSingle) {
      if (c == QLatin1Char('\'')) {
        quote = Quote::kNone;
      } else {
        current += c;
      }
      continue;
    }
    if (c == QLatin1Char('\\')) {
      in_argument = true;
      current += i + 1 < size ? text.at(++i) : c;
      continue;
    }
    if (quote == Quote::kDouble) {
      if (c == QLatin1Char('"')) {
        quote = Quote::kNone;
      } else {
        current += c;
      }
      continue;
    }
    if (c.isSpace()) {
      if (in_argument) arguments.append(current);
      current.clear();
      in_argument = false;
    } else if (c == QLatin1Char('\'')) {
      quote = Quote::kSingle;
      in_argument = true;
    } else if (c == QLatin1Char('"')) {
      quote = Quote::kDouble;
      in_argument = true;
    } else {
      current += c;
      in_argument = true;
    }
  }
  if (in_argument) arguments.append(current);
  return arguments;
}

}  // namespace quorvenex::command_line
