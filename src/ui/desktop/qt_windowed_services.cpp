#include "ui/desktop/qt_windowed_services.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>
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

// Room kept for the window manager's frame around a box, which is not known before it is shown.
constexpr QMargins kFrameAllowance(8, 40, 8, 8);

// A message box that never exceeds the screen's available area: a text too tall for it
// scrolls inside the box, whole and selectable, the buttons staying in view.
class NoticeBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);  // sizes the box for its text
    FitScreen();
  }

  void changeEvent(QEvent* event) override {
    // A change of style or font lays the box out afresh, the text outside its scroll area.
    QMessageBox::changeEvent(event);
    if (isVisible()) FitScreen();
  }

 private:
  // Puts the text in a scroll area when the box is taller than the screen allows, or again
  // when the box has taken it out.
  void FitScreen() {
    const QScreen* screen = this->screen();
    if (screen == nullptr) return;
    const QRect room = screen->availableGeometry().marginsRemoved(kFrameAllowance);
    if (scroll_ == nullptr && height() <= room.height()) return;
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(layout());
    const int at = grid != nullptr && label != nullptr ? grid->indexOf(label) : -1;
    if (at < 0) return;  // in its scroll area already
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    if (scroll_ == nullptr) {
      grid->activate();  // the text's place in the box as sized
      // The room the rest of the box leaves the text; the scroll area holds it at least, so
      // that the box keeps its size when it sizes itself again.
      const QSize text(label->width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                       room.height() - (height() - label->height()));
      scroll_ = new QScrollArea(this);
      scroll_->setObjectName(QStringLiteral("NoticeText"));
      scroll_->setFrameShape(QFrame::NoFrame);
      scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      scroll_->setWidgetResizable(true);
      scroll_->setMinimumSize(text.boundedTo(room.size()));
      size_ =
          QSize(std::min(width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent), room.width()),
                room.height());
    }
    grid->removeWidget(label);
    scroll_->setWidget(label);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    grid->addWidget(scroll_, row, column, rows, columns);
    scroll_->show();
    // As wide as the box made the text, and a scroll bar wider; as tall as the screen allows.
    setFixedSize(size_);
    move(room.left() + (room.width() - width()) / 2, room.top());
  }

  QScrollArea* scroll_ = nullptr;
  QSize size_;
};

}  // namespace

QtWindowedServices::QtWindowedServices() = default;

QtWindowedServices::~QtWindowedServices() = default;

std::optional<MessageAnswer> QtWindowedServices::ShowMessage(const QString& text,
                                                             MessageButtons buttons,
                                                             MessageIcon icon,
                                                             const QString& title) {
  if (!HaveDisplay()) return std::nullopt;
  const bool question = buttons == MessageButtons::kYesNo;
  // A long text (an item's command line) wraps inside the box, and scrolls when it is taller
  // than the screen; only a text longer than any command line is cut in the middle.
  NoticeBox box(icon == MessageIcon::kQuestion ? QMessageBox::Question : QMessageBox::NoIcon,
                title.isEmpty() ? QString::fromLatin1(kApplicationTitle) : title,
                WrappableText(text, kLongestNoticeText),
                question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                QApplication::activeWindow());
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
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
