#include "app/lifecycle.h"

#include "app/help_file.h"
#include "platform/desktop_services.h"
#include "store/batch_store.h"
#include "store/settings_store.h"

namespace quorvenex {

QPoint CenterOnScreen(QSize screen, QSize window) {
  // Integer division in C++ truncates toward zero, as the placement rule asks.
  const int top = (screen.height() - window.height()) / 2;
  const int left = (screen.width() - window.width()) / 2;
  return QPoint(left, top);
}

QString HelpFilePath(DesktopServices& services) {
  return LocateHelpFile(services.ProgramDirectory());
}

StartupState StartUp(SettingsStore& store) {
  StartupState state;
  store.Reload();
  state.minimize_on_run = batch_store::ReadMinimizeOnRun(store);
  batch_store::LoadBatchList(store, state.batch_names);
  return state;
}

bool CommitOrReport(SettingsStore& store, DesktopServices& services) {
  const CommitResult result = store.Commit();
  if (!result.ok) {
    services.ShowMessage(result.Message(), MessageButtons::kOk, MessageIcon::kNone, QString());
  }
  return result.ok;
}

bool ShutDown(SettingsStore& store, DesktopServices& services, bool minimize_on_run,
              const QStringList& batch_names) {
  batch_store::WriteMinimizeOnRun(store, minimize_on_run);
  batch_store::SaveBatchList(store, batch_names);
  return CommitOrReport(store, services);
}

}  // namespace quorvenex
