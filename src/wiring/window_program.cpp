// The window module's entry points (see platform/module/window_module_abi.h), and the wiring
// of the window process: the real store, the desktop services with their windowed half and
// X11 start-up feedback, the help opener, and the outside requests that end the window.

#include <QApplication>
#include <QByteArray>

#include <cstdio>
#include <vector>

#include "platform/display/display_probe.h"
#include "platform/display/x11_launch_feedback.h"
#include "platform/module/window_module_abi.h"
#include "platform/system_desktop_services.h"
#include "platform/user_folders.h"
#include "store/file_settings_store.h"
#include "ui/desktop/help_launch.h"
#include "ui/desktop/qt_windowed_services.h"
#include "ui/desktop/window_instance.h"
#include "ui/quorvenex.h"
#include "ui/widgets/app_icon.h"
#include "wiring/window_lifetime.h"

namespace {

namespace window_module = quorvenex::window_module;
namespace display_probe = quorvenex::display_probe;

// Arguments for QApplication: the program's own, with "-platform NAME" added after the
// program name when the probe chose a platform. The platform is passed this way rather
// than through QT_QPA_PLATFORM, which the programs started from the window would inherit.
class QtArguments {
 public:
  QtArguments(int argc, char** argv, const QByteArray& platform) {
    for (int i = 0; i < argc; ++i) strings_.emplace_back(argv[i]);
    if (strings_.empty()) strings_.emplace_back("quorvenex");
    if (!platform.isEmpty()) {
      strings_.insert(strings_.begin() + 1, {QByteArray("-platform"), platform});
    }
    for (QByteArray& s : strings_) pointers_.push_back(s.data());
    pointers_.push_back(nullptr);
    argc_ = static_cast<int>(strings_.size());
  }

  int& argc() { return argc_; }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<QByteArray> strings_;
  std::vector<char*> pointers_;
  int argc_ = 0;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int quorvenex_gui_main(int argc, char** argv) {
  static_assert(std::is_same_v<decltype(&quorvenex_gui_main), window_module::MainFunction>);
  const display_probe::Choice display = display_probe::Probe(display_probe::Use::kWindow);
  if (!display.available) {
    std::fputs("quorvenex: cannot open a display; run a batch with: quorvenex NAME\n", stderr);
    return 1;
  }
  QtArguments qt_arguments(argc, argv, display.platform);
  QApplication app(qt_arguments.argc(), qt_arguments.argv());
  QApplication::setWindowIcon(quorvenex::AppIcon());
  // Lets the desktop match the window to quorvenex.desktop and its icon (Wayland app id).
  QGuiApplication::setDesktopFileName(QStringLiteral("quorvenex"));

  quorvenex::QtWindowedServices windowed;
  quorvenex::SystemDesktopServices services(argc, argv, &windowed);
  // Started programs take the focus through start-up notification on X11, which is where the
  // window runs whenever DISPLAY works, also in a Wayland session (XWayland). There each
  // program also gets its X11 id as XDG_ACTIVATION_TOKEN, for those that run natively on
  // Wayland; GNOME's compositor takes it. Real activation tokens would need the window itself
  // on Wayland and xdg-activation-v1 asked on Qt's own connection, with the last input's seat
  // and serial and our surface: only private QtWaylandClient API on Qt 6.4,
  // QNativeInterface::QWaylandApplication from Qt 6.5. The tokens we were started with went
  // to our own window.
  quorvenex::X11LaunchFeedback launch_feedback;
  services.SetLaunchFeedback(&launch_feedback);
  windowed.SetHelpOpener(
      [&services](const QString& help_path) { quorvenex::OpenHelpOrReport(services, help_path); });
  quorvenex::FileSettingsStore store(quorvenex::user_folders::ConfigHome());

  // One window per user and display: a second start raises the open one.
  quorvenex::WindowInstance instance;
  if (instance.HandOver()) return 0;
  quorvenex::Quorvenex window(store, services);
  instance.RaiseOnRequest(&window);
  const quorvenex::WindowLifetime lifetime(window, &windowed);
  window.show();
  return app.exec();
}

extern "C" __attribute__((visibility("default"))) int quorvenex_gui_show_message(
    const char* text_utf8, int buttons, int icon, const char* title_utf8) {
  static_assert(
      std::is_same_v<decltype(&quorvenex_gui_show_message), window_module::ShowMessageFunction>);
  if (QCoreApplication::instance() == nullptr) {
    const display_probe::Choice display = display_probe::Probe(display_probe::Use::kMessage);
    if (!display.available) return window_module::EncodeAnswer(std::nullopt);
    // Kept for the rest of the process: further notices reuse it, and a QApplication must
    // not be destroyed during static destruction.
    static auto* qt_arguments = new QtArguments(0, nullptr, display.platform);
    new QApplication(qt_arguments->argc(), qt_arguments->argv());
    QApplication::setWindowIcon(quorvenex::AppIcon());
  } else if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    return window_module::EncodeAnswer(std::nullopt);  // a QCoreApplication without widgets runs
  }
  quorvenex::QtWindowedServices windowed;
  return window_module::EncodeAnswer(windowed.ShowMessage(
      QString::fromUtf8(text_utf8 ? text_utf8 : ""), window_module::DecodeButtons(buttons),
      window_module::DecodeIcon(icon), QString::fromUtf8(title_utf8 ? title_utf8 : "")));
}
