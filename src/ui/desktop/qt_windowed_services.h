#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "platform/windowed_services.h"

namespace quorvenex {

class HelpKeyFilter;

// WindowedServices drawn with Qt Widgets, for a process that has a QApplication. Message
// boxes and the chooser answer nothing while no QApplication exists, and once the display is
// lost (SetDisplayLost).
class QtWindowedServices : public WindowedServices {
 public:
  QtWindowedServices();
  ~QtWindowedServices() override;
  QtWindowedServices(const QtWindowedServices&) = delete;
  QtWindowedServices& operator=(const QtWindowedServices&) = delete;

  // A QMessageBox over the active window: title "Quorvenex 1.0" when `title` is empty, the
  // text shown as selectable plain text (beyond kLongestNoticeText characters cut in the
  // middle, wrapped inside the box however long its words, scrolling inside a box that fits
  // the screen's available area when it is taller); Yes/No with Yes the default, or OK alone.
  // A Yes/No box closed without an answer (Escape, the close box) answers No.
  std::optional<MessageAnswer> ShowMessage(const QString& text, MessageButtons buttons,
                                           MessageIcon icon, const QString& title) override;

  // file_chooser::Choose(owner).
  std::optional<QString> ChooseFile(QObject* owner) override;

  // Remembers `help_path` and, on first use, installs the application-wide F1 filter: from
  // then on F1 in any window hands the path to the help opener.
  void SetHelpFile(const QString& help_path) override;

  // The primary screen's size in logical pixels, at 15 twips a pixel (1024 x 768 pixels
  // while the display has no screen); nothing without a QGuiApplication.
  std::optional<QSize> ScreenSize() override;

  // Says that the display connection is gone: from now on no box or chooser is shown (each
  // answers nothing, so that a notice goes to standard error).
  void SetDisplayLost() { display_lost_ = true; }

  // What F1 does with the help file: normally DesktopServices::OpenHelp, with a notice when
  // it fails. Without an opener F1 does nothing.
  void SetHelpOpener(std::function<void(const QString& help_path)> opener);

 private:
  bool HaveDisplay() const;

  bool display_lost_ = false;
  QString help_file_;
  std::function<void(const QString&)> help_opener_;
  std::unique_ptr<HelpKeyFilter> help_filter_;
};

}  // namespace quorvenex
