#include "ui/widgets/wrapping_check_box.h"

#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace quorvenex {

WrappingCheckBox::WrappingCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent) {}

QRect WrappingCheckBox::TextRect() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  const QRect indicator =
      QStyle::visualRect(layoutDirection(), rect(),
                         style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this));
  const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
  const int left = indicator.right() + 1 + spacing;
  return QStyle::visualRect(layoutDirection(), rect(),
                            QRect(left, 0, qMax(0, width() - left), height()));
}

int WrappingCheckBox::TextFlags() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  int flags = QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter) |
              Qt::TextWordWrap | Qt::TextShowMnemonic;
  if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this)) {
    flags |= Qt::TextHideMnemonic;
  }
  return flags;
}

bool WrappingCheckBox::TextFits() const {
  const QRect area = TextRect();
  const QRect needed = fontMetrics().boundingRect(area, TextFlags(), text());
  return needed.width() <= area.width() && needed.height() <= area.height();
}

void WrappingCheckBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const bool focused = option.state & QStyle::State_HasFocus;

  // The style draws the indicator alone; the text is drawn wrapped below.
  QStyleOptionButton indicator = option;
  indicator.text.clear();
  indicator.state &= ~QStyle::State_HasFocus;
  painter.drawControl(QStyle::CE_CheckBox, indicator);

  const QRect area = TextRect();
  const int flags = TextFlags();
  painter.drawItemText(area, flags, option.palette, isEnabled(), text(), QPalette::WindowText);

  if (focused) {
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect = fontMetrics().boundingRect(area, flags, text()).adjusted(-1, 0, 1, 0) & rect();
    frame.backgroundColor = palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
  }
}

bool WrappingCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

}  // namespace quorvenex
