#include "app/help_file.h"

#include <QDir>
#include <QFileInfo>

namespace quorvenex {

QString LocateHelpFile(const QString& program_directory) {
  const QString name = QStringLiteral("Quorvenex.hlp");
  const QString beside = program_directory + QLatin1Char('/') + name;
  if (QFileInfo(beside).isFile()) return beside;
  // The installed layout, relative to the program's folder (set by the build from the install
  // destinations).
  const QString installed =
      QDir::cleanPath(program_directory + QLatin1Char('/') +
                      QStringLiteral(QUORVENEX_HELP_DIR_FROM_PROGRAM) + QLatin1Char('/') + name);
  if (QFileInfo(installed).isFile()) return installed;
  return beside;
}

}  // namespace quorvenex
