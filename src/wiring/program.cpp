#include "wiring/program.h"

#include <cstdio>

#include "app/command_line_mode.h"
#include "platform/launch/child_reaper.h"
#include "platform/module/gui_module.h"
#include "platform/system_desktop_services.h"
#include "store/file_settings_store.h"

namespace quorvenex {

int Main(int argc, char** argv) {
  GuiModule gui;
  SystemDesktopServices services(argc, argv, &gui);
  const QString name = services.CommandArguments();
  if (name.isEmpty()) return gui.RunMainWindow(argc, argv);

  // The run never waits for a program it starts; reaping them would only cost it time.
  ChildReaper::Instance().LetSystemReap();
  FileSettingsStore store(FileSettingsStore::DefaultConfigHome());
  const CommandLineOutcome outcome = RunCommandLine(store, services, name);
  if (!outcome.diagnostic.isEmpty()) {
    std::fprintf(stderr, "%s\n", outcome.diagnostic.toLocal8Bit().constData());
  }
  return outcome.status;
}

}  // namespace quorvenex
