#pragma once

#include <QSize>
#include <QString>

#include <optional>

#include "platform/desktop_services.h"

class QObject;

namespace quorvenex {

// The half of DesktopServices that needs a display. SystemDesktopServices forwards to it;
// each answer is empty where no display can be opened, and the caller falls back.
class WindowedServices {
 public:
  virtual ~WindowedServices() = default;

  // Shows a modal message box; nothing when no display can be opened.
  virtual std::optional<MessageAnswer> ShowMessage(const QString& text, MessageButtons buttons,
                                                   MessageIcon icon, const QString& title) = 0;

  // The file-open chooser owned by `owner`; nothing on cancel, failure or no display.
  virtual std::optional<QString> ChooseFile(QObject* owner) = 0;

  // Makes `help_path` the file F1 opens.
  virtual void SetHelpFile(const QString& help_path) = 0;

  // The screen size in twips; nothing when no display can be opened.
  virtual std::optional<QSize> ScreenSize() = 0;
};

}  // namespace quorvenex
