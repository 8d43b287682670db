#include "platform/launch/program_lookup.h"

#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

#include "l10n/translations.h"
#include "platform/native_text.h"

namespace quorvenex {

namespace {

// The folders searched when PATH is unset, as the shells and execvp have them.
constexpr char kDefaultPath[] = "/usr/local/bin:/usr/bin:/bin";

// Whether the path `native` names something that exists and is not a folder.
bool IsFileAt(const QByteArray& native) {
  struct stat info {};
  return ::stat(native.constData(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace

ProgramLookup FindProgram(const QString& program) {
  if (program.startsWith(QLatin1Char('/'))) return ProgramLookup{program, QString()};
  if (program.contains(QLatin1Char('/'))) {
    return ProgramLookup{QString(), l10n::Translate("Launch",
                                                    "%1: a relative path names no program; "
                                                    "write it in full, from /")
                                        .arg(program)};
  }
  const QString search = qEnvironmentVariableIsSet("PATH") ? qEnvironmentVariable("PATH")
                                                           : QString::fromLatin1(kDefaultPath);
  QString not_executable;
  for (const QString& folder : search.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    // ".", "bin" and the like would search the current folder, or one below it.
    if (!folder.startsWith(QLatin1Char('/'))) continue;
    const QString candidate = folder + QLatin1Char('/') + program;
    const QByteArray native = EncodeNative(candidate);
    if (!IsFileAt(native)) continue;
    if (::access(native.constData(), X_OK) == 0) return ProgramLookup{candidate, QString()};
    if (not_executable.isEmpty()) not_executable = candidate;
  }
  if (!not_executable.isEmpty()) return ProgramLookup{not_executable, QString()};
  return ProgramLookup{QString(),
                       l10n::Translate("Launch", "%1: no such program in PATH").arg(program)};
}

bool NamesFile(const QString& path) { return IsFileAt(EncodeNative(path)); }

bool IsExecutableFile(const QString& path) {
  const QByteArray native = EncodeNative(path);
  return IsFileAt(native) && ::access(native.constData(), X_OK) == 0;
}

QString FileNameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

}  // namespace quorvenex
