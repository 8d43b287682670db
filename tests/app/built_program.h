#pragma once

// The built executable run as a user would run it, for the tests that drive it end to end.
#include <QDir>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "test_processes.h"

namespace quorvenex::testing {

// A program for the items of test batches. Run as "<script> NAME WORD…", it writes NAME and
// each word, one a line, to out/NAME in the folder above its own, through a temporary name so
// that a test never reads half a file.
inline constexpr char kRecorderScript[] =
    "#!/bin/sh\n"
    "out=\"$(dirname \"$0\")/../out/$1\"\n"
    "printf '%s\\n' \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n";

// Runs the built quorvenex with `arguments`, its settings below `config_home`, its cache in
// "cache" beside that and no display,
// with `extra` added to the environment; it is killed when it has not ended within 30 s.
inline ProcessRun RunBuiltProgram(const QString& config_home, const QStringList& arguments,
                                  const QProcessEnvironment& extra = {}) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_home);
  // The program's cache beside the settings, never the user's.
  env.insert(QStringLiteral("XDG_CACHE_HOME"),
             QDir::cleanPath(config_home + QStringLiteral("/../cache")));
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    env.remove(QString::fromLatin1(name));
  }
  env.insert(extra);
  return RunProcess(qEnvironmentVariable("QUORVENEX_BIN_DIR") + QStringLiteral("/quorvenex"),
                    arguments, env, 30000);
}

}  // namespace quorvenex::testing
