#pragma once

#include <QString>
#include <QtGlobal>

namespace quorvenex {

class DesktopServices;

// Opens `help_path` in the help viewer; when the viewer cannot be started, tells the user so
// with a notice. The Help buttons (with HelpFilePath) and F1 all come here.
void OpenHelpOrReport(DesktopServices& services, const QString& help_path);

// The notice shown when the help viewer cannot be started.
inline constexpr char kHelpViewerFailedNotice[] =
    QT_TRANSLATE_NOOP("HelpViewer", "The help viewer could not be started.");

}  // namespace quorvenex
