// quorvenex-help FILE: the help viewer. One window showing the Markdown help file FILE; one
// viewer per user and display, raised again when it is started again.

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <optional>

#include "l10n/translations.h"
#include "platform/display/display_probe.h"
#include "platform/display/platform_start_guard.h"
#include "platform/display/qt_platform_arguments.h"
#include "ui/help_viewer/help_window.h"
#include "ui/help_viewer/viewer_instance.h"
#include "ui/widgets/app_icon.h"

namespace {

// The exit status of a viewer that found no display, or whose platform Qt could not open.
constexpr int kExitNoDisplay = 1;

void ReportNoDisplay(const QByteArray& /*missing_plugin*/) {
  // Through the checked printf of the fortified C library: every call the viewer makes to
  // it otherwise has sizes the compiler proves, so no checked function would show that the
  // binary was built fortified.
  std::fprintf(stderr, "%s: cannot open a display\n", "quorvenex-help");
}

}  // namespace

int main(int argc, char** argv) {
  // The platform the main window chose, by the same probe in the environment it passed on:
  // on X11 whenever DISPLAY works, also in a Wayland session, so that the window can raise
  // the viewer again.
  namespace display_probe = quorvenex::display_probe;
  const display_probe::Choice display = display_probe::Probe(display_probe::Use::kWindow);
  if (!display.available) {
    ReportNoDisplay({});
    return kExitNoDisplay;
  }
  quorvenex::QtPlatformArguments qt_arguments(argc, argv, display.platform);
  std::optional<quorvenex::PlatformStartGuard> platform_start(std::in_place, &ReportNoDisplay,
                                                              kExitNoDisplay);
  QApplication app(qt_arguments.argc(), qt_arguments.argv());
  platform_start.reset();
  quorvenex::l10n::LoadTranslations(QCoreApplication::applicationDirPath(),
                                    quorvenex::l10n::QtTexts::kWith);
  QApplication::setWindowIcon(quorvenex::AppIcon());
  // Docks and task bars show the viewer as part of Quorvenex, not as an unnamed application.
  QGuiApplication::setDesktopFileName(QStringLiteral("quorvenex"));

  const QStringList arguments = QCoreApplication::arguments().mid(1);
  const QString file = arguments.size() == 1 ? arguments.first() : QString();
  quorvenex::ViewerInstance instance;
  if (instance.HandOver(file)) return 0;

  quorvenex::HelpWindow window;
  const auto show = [&window](const QString& path) {
    if (!path.isEmpty()) {
      window.ShowFile(path);
    } else {
      window.ShowProblem(QCoreApplication::translate(
          "HelpViewer",
          "No help file was given.  The help viewer is started as: quorvenex-help FILE"));
    }
  };
  show(file);
  QString shown = file;
  QObject::connect(&instance, &quorvenex::ViewerInstance::Requested, &window,
                   [&](const QString& path) {
                     if (path != shown) {
                       shown = path;
                       show(path);
                     }
                     window.Raise();
                   });
  instance.StopWhenClosing(&window);
  window.show();
  return app.exec();
}
