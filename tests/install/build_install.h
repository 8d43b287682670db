#pragma once

#include <QString>

#include "test_processes.h"

namespace quorvenex::testing {

// Installs the build into `prefix` with `cmake --install`, as the README does. The build
// folder's install_manifest.txt, cmake's record of the user's own last install, is left as it
// was.
ProcessRun InstallBuild(const QString& prefix);

}  // namespace quorvenex::testing
