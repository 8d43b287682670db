#include "ui/desktop/help_launch.h"

#include "l10n/translations.h"
#include "platform/desktop_services.h"

namespace quorvenex {

void OpenHelpOrReport(DesktopServices& services, const QString& help_path) {
  if (services.OpenHelp(help_path)) return;
  services.ShowMessage(l10n::Translate("HelpViewer", kHelpViewerFailedNotice), MessageButtons::kOk,
                       MessageIcon::kNone, QString());
}

}  // namespace quorvenex
