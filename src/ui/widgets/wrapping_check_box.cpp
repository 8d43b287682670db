#include "ui/widgets/wrapping_check_box.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quorvenex {

WrappingCheckBox::WrappingCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent) {}

QRect WrappingCheckBox::TextRect() const {
  QStyleOptionButton option;
  QCheckBox::initStyleOption(&option);
  const QRect indicator =
      QStyle::visualRect(layoutDirection(), rect(),
                         style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this));
  const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
  const int left = indicator.right() + 1 + spacing;
  return QStyle::visualRect(layoutDirection(), rect(),
                            QRect(left, 0, qMax(0, width() - left), height()));
}

QString WrappingCheckBox::ShownText(int* mnemonic) const {
  // "&x" marks the mnemonic x, "&&" stands for "&".
  QString shown;
  if (mnemonic != nullptr) *mnemonic = -1;
  const QString marked = text();
  for (qsizetype i = 0; i < marked.size(); ++i) {
    if (marked[i] == u'&' && i + 1 < marked.size()) {
      ++i;
      if (marked[i] != u'&' && mnemonic != nullptr && *mnemonic < 0) {
        *mnemonic = static_cast<int>(shown.size());
      }
    }
    shown.append(marked[i]);
  }
  return shown;
}

QSize WrappingCheckBox::LayOutText(QTextLayout& layout, int width) const {
  int mnemonic = -1;
  layout.setText(ShownText(&mnemonic));
  layout.setFont(font());
  QTextOption option(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft));
  option.setTextDirection(layoutDirection());
  // Between words where it can, inside a word too long for the line where it must.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStyleOptionButton style_option;
  QCheckBox::initStyleOption(&style_option);
  if (mnemonic >= 0 && style()->styleHint(QStyle::SH_UnderlineShortcut, &style_option, this)) {
    QTextLayout::FormatRange underline;
    underline.start = mnemonic;
    underline.length = 1;
    underline.format.setFontUnderline(true);
    layout.setFormats({underline});
  }
  qreal height = 0;
  qreal widest = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, height));
    height += line.height();
    widest = std::max(widest, line.naturalTextWidth());
  }
  layout.endLayout();
  return QSize(static_cast<int>(std::ceil(widest)), static_cast<int>(std::ceil(height)));
}

bool WrappingCheckBox::TextFits() const {
  const QRect area = TextRect();
  QTextLayout layout;
  const QSize needed = LayOutText(layout, area.width());
  return needed.width() <= area.width() && needed.height() <= area.height();
}

int WrappingCheckBox::HeightForText() const {
  QTextLayout layout;
  return std::max(LayOutText(layout, TextRect().width()).height(), sizeHint().height());
}

int WrappingCheckBox::WidthForWords() const {
  const QFontMetrics metrics(font());
  int widest = 0;
  for (const QString& word : ShownText(nullptr).split(u' ', Qt::SkipEmptyParts)) {
    widest = std::max(widest, metrics.horizontalAdvance(word));
  }
  // One pixel more than the word: a line exactly as wide as its text may still wrap it.
  return width() - TextRect().width() + widest + 1;
}

void WrappingCheckBox::initStyleOption(QStyleOptionButton* option) const {
  QCheckBox::initStyleOption(option);
  // The text as the lines it is drawn in, so that what the style measures of it (the area a
  // click toggles, which assistive technology reports as the box's place) covers them all.
  QTextLayout layout;
  LayOutText(layout, TextRect().width());
  const QString shown = layout.text();
  QString lines;
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    if (i > 0) lines.append(u'\n');
    lines.append(shown.mid(line.textStart(), line.textLength())
                     .trimmed()
                     .replace(QStringLiteral("&"), QStringLiteral("&&")));
  }
  option->text = lines;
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
  QTextLayout layout;
  const QSize needed = LayOutText(layout, area.width());
  // Centred on the height, as the indicator is.
  const QPoint origin(area.left(), area.top() + (area.height() - needed.height()) / 2);
  painter.setPen(option.palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                      QPalette::WindowText));
  layout.draw(&painter, origin);

  if (focused) {
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    const int x =
        layoutDirection() == Qt::RightToLeft ? area.right() + 1 - needed.width() : area.left();
    frame.rect =
        QRect(x, origin.y(), needed.width(), needed.height()).adjusted(-1, 0, 1, 0) & rect();
    frame.backgroundColor = palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
  }
}

bool WrappingCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

}  // namespace quorvenex
