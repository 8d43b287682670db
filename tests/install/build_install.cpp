#include "build_install.h"

#include <QFile>
#include <QProcessEnvironment>

#include "test_files.h"

namespace quorvenex::testing {

ProcessRun InstallBuild(const QString& prefix) {
  QFile manifest(QStringLiteral(QUORVENEX_BUILD_DIR "/install_manifest.txt"));
  const bool had_manifest = manifest.exists();
  const QByteArray old_manifest = ReadFile(manifest.fileName());
  // An install may take a while.
  ProcessRun install = RunProcess(QStringLiteral(QUORVENEX_CMAKE_COMMAND),
                                  {QStringLiteral("--install"), QStringLiteral(QUORVENEX_BUILD_DIR),
                                   QStringLiteral("--prefix"), prefix},
                                  QProcessEnvironment::systemEnvironment(), 90000);
  if (had_manifest) {
    if (!WriteFile(manifest.fileName(), old_manifest, manifest.permissions())) install.status = -1;
  } else {
    manifest.remove();
  }
  return install;
}

}  // namespace quorvenex::testing
