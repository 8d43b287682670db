#include "app/help_file.h"

#include <QDir>
#include <QFileInfo>

namespace quorvenex {

namespace {

// The help file `name` beside the program, else installed; empty when neither exists.
QString FindHelpFile(const QString& program_directory, const QString& name) {
  const QString beside = program_directory + QLatin1Char('/') + name;
  if (QFileInfo(beside).isFile()) return beside;
  // The installed layout, relative to the program's folder (set by the build from the install
  // destinations).
  const QString installed =
      QDir::cleanPath(program_directory + QLatin1Char('/') +
                      QStringLiteral(QUORVENEX_HELP_DIR_FROM_PROGRAM) + QLatin1Char('/') + name);
  if (QFileInfo(installed).isFile()) return installed;
  return QString();
}

}  // namespace

QString LocateHelpFile(const QString& program_directory, const QStringList& languages) {
  for (const QString& language : languages) {
    const QString translated =
        FindHelpFile(program_directory, QStringLiteral("Quorvenex_%1.hlp").arg(language));
    if (!translated.isEmpty()) return translated;
  }
  const QString name = QStringLiteral("Quorvenex.hlp");
  const QString english = FindHelpFile(program_directory, name);
  return english.isEmpty() ? program_directory + QLatin1Char('/') + name : english;
}

}  // namespace quorvenex
