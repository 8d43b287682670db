#include "ui/desktop/help_launch.h"

#include "platform/desktop_services.h"

namespace quorvenex {

void OpenHelpOrReport(DesktopServices& services, const QString& help_path) {
  if (services.OpenHelp(help_path)) return;
  services.ShowMessage(QString::fromLatin1(kHelpViewerFailedNotice), MessageButtons::kOk,
                       MessageIcon::kNone, QString());
}

}  // namespace quorvenex
