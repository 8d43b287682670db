#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

namespace quorvenex {

class DesktopServices;
class SettingsStore;

// What the start-up sequence restores from the store.
struct StartupState {
  bool minimize_on_run = false;
  QStringList batch_names;
};

// The top-left corner, in twips, that centres a window of outer size `window` on a screen of
// size `screen`: top first, then left, each (screen - window) / 2 truncated toward zero.
QPoint CenterOnScreen(QSize screen, QSize window);

// The program's help file: LocateHelpFile(ProgramDirectory()).
QString HelpFilePath(DesktopServices& services);

// The start-up sequence's store steps: reloads the store, reads "MinRun" and the batch list.
StartupState StartUp(SettingsStore& store);

// Commits the store's staged writes; a failure is shown to the user as a notice. Returns
// whether the commit succeeded.
bool CommitOrReport(SettingsStore& store, DesktopServices& services);

// The shutdown sequence's store steps: writes "MinRun" and the batch list as one commit.
// Returns false, after telling the user, when the commit failed.
bool ShutDown(SettingsStore& store, DesktopServices& services, bool minimize_on_run,
              const QStringList& batch_names);

}  // namespace quorvenex
