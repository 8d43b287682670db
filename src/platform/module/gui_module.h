#pragma once

#include <QString>

#include "platform/module/window_module_abi.h"
#include "platform/windowed_services.h"

namespace quorvenex {

// The loader of the window module (window_module_abi.h), libquorvenex-gui.so next to the
// executable, loaded on first use only, so that command-line mode never loads Qt Gui or
// Widgets unless a notice must be shown. As WindowedServices it shows message boxes only:
// command-line mode has no windows.
class GuiModule : public WindowedServices {
 public:
  GuiModule() = default;
  GuiModule(const GuiModule&) = delete;
  GuiModule& operator=(const GuiModule&) = delete;

  // Runs the main window from the module and returns its exit code; when the module cannot
  // be loaded, writes one line saying why to standard error and returns 1.
  int RunMainWindow(int argc, char** argv);

  // Shows the box through the module. Nothing at once, without loading the module, when no
  // display is named (neither DISPLAY nor WAYLAND_DISPLAY set) or Qt is told to draw
  // nowhere (QT_QPA_PLATFORM offscreen or minimal), since nobody could answer; nothing also
  // when the module is missing or opens no display.
  std::optional<MessageAnswer> ShowMessage(const QString& text, MessageButtons buttons,
                                           MessageIcon icon, const QString& title) override;

  // Nothing: command-line mode has no chooser.
  std::optional<QString> ChooseFile(QObject* owner) override;

  // Does nothing: command-line mode has no windows to press F1 in.
  void SetHelpFile(const QString& help_path) override;

  // Nothing: command-line mode places no windows.
  std::optional<QSize> ScreenSize() override;

 private:
  // Loads the module once; false, with error_ set, when it or one of its entries is missing.
  bool Load();

  bool tried_ = false;
  window_module::MainFunction main_ = nullptr;
  window_module::ShowMessageFunction show_message_ = nullptr;
  QString error_;
};

}  // namespace quorvenex
