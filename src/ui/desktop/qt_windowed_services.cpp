#include "ui/desktop/qt_windowed_services.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include <utility>

#include "ui/desktop/file_chooser.h"
#include "ui/desktop/help_key_filter.h"
#include "ui/widgets/long_text.h"
#include "ui/widgets/window_geometry.h"

namespace quorvenex {

namespace {

// Where to place windows while the display has no screen (a monitor being switched).
constexpr QSize kScreenlessSize(1024, 768);

bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

QtWindowedServices::QtWindowedServices() = default;

QtWindowedServices::~QtWindowedServices() = default;

std::optional<MessageAnswer> QtWindowedServices::ShowMessage(const QString& text,
                                                             MessageButtons buttons,
                                                             MessageIcon icon,
                                                             const QString& title) {
  if (!HaveDisplay()) return std::nullopt;
  const bool question = buttons == MessageButtons::kYesNo;
  // A long text (an item's command line) is cut in the middle, and wraps inside the box.
  QMessageBox box(icon == MessageIcon::kQuestion ? QMessageBox::Question : QMessageBox::NoIcon,
                  title.isEmpty() ? QString::fromLatin1(kApplicationTitle) : title,
                  WrappableText(text),
                  question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                  QApplication::activeWindow());
  // Texts carry file names and batch names, never markup.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(question ? QMessageBox::Yes : QMessageBox::Ok);
  box.setEscapeButton(question ? QMessageBox::No : QMessageBox::Ok);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return MessageAnswer::kYes;
    case QMessageBox::Ok:
      return MessageAnswer::kOk;
    default:
      return question ? MessageAnswer::kNo : MessageAnswer::kOk;
  }
}

std::optional<QString> QtWindowedServices::ChooseFile(QObject* owner) {
  if (!HaveDisplay()) return std::nullopt;
  return file_chooser::Choose(owner);
}

bool QtWindowedServices::HaveDisplay() const { return HaveWidgets() && !display_lost_; }

void QtWindowedServices::SetHelpFile(const QString& help_path) {
  help_file_ = help_path;
  if (help_filter_ || !QCoreApplication::instance()) return;
  help_filter_ = std::make_unique<HelpKeyFilter>([this] {
    if (help_opener_ && !help_file_.isEmpty()) help_opener_(help_file_);
  });
  QCoreApplication::instance()->installEventFilter(help_filter_.get());
}

std::optional<QSize> QtWindowedServices::ScreenSize() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return std::nullopt;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return (screen != nullptr ? screen->size() : kScreenlessSize) * kTwipsPerPixel;
}

void QtWindowedServices::SetHelpOpener(std::function<void(const QString&)> opener) {
  help_opener_ = std::move(opener);
}

}  // namespace quorvenex
