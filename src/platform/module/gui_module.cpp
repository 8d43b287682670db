#include "platform/module/gui_module.h"

#include <QFile>

#include <dlfcn.h>
#include <stdio.h>

#include "platform/display/qt_platform_names.h"
#include "platform/executable_file.h"

namespace quorvenex {

namespace {

// Whether a message box could be seen by anyone.
bool DisplayNamed() {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    return false;
  }
  return !qt_platform_names::NamesInvisiblePlatform(qgetenv("QT_QPA_PLATFORM"));
}

}  // namespace

bool GuiModule::Load() {
  if (tried_) return main_ != nullptr && show_message_ != nullptr;
  tried_ = true;
  const QString path =
      executable_file::Directory() + QLatin1Char('/') + QLatin1String(window_module::kFileName);
  // Never closed: Qt does not support being unloaded.
  void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    error_ = QString::fromLocal8Bit(::dlerror());
    return false;
  }
  main_ =
      reinterpret_cast<window_module::MainFunction>(::dlsym(handle, window_module::kMainSymbol));
  show_message_ = reinterpret_cast<window_module::ShowMessageFunction>(
      ::dlsym(handle, window_module::kShowMessageSymbol));
  if (main_ == nullptr || show_message_ == nullptr) {
    error_ = path + QStringLiteral(": ") + QString::fromLocal8Bit(::dlerror());
    main_ = nullptr;
    show_message_ = nullptr;
    return false;
  }
  return true;
}

int GuiModule::RunMainWindow(int argc, char** argv) {
  if (!Load()) {
    fprintf(stderr, "quorvenex: cannot load the window module: %s\n",
            error_.toLocal8Bit().constData());
    return 1;
  }
  return main_(argc, argv);
}

std::optional<MessageAnswer> GuiModule::ShowMessage(const QString& text, MessageButtons buttons,
                                                    MessageIcon icon, const QString& title) {
  if (!DisplayNamed() || !Load()) return std::nullopt;
  const int answer = show_message_(text.toUtf8().constData(), window_module::EncodeButtons(buttons),
                                   window_module::EncodeIcon(icon), title.toUtf8().constData());
  return window_module::DecodeAnswer(answer, buttons);
}

std::optional<QString> GuiModule::ChooseFile(QObject*) { return std::nullopt; }

void GuiModule::SetHelpFile(const QString&) {}

std::optional<QSize> GuiModule::ScreenSize() { return std::nullopt; }

}  // namespace quorvenex
