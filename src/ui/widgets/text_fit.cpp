#include "ui/widgets/text_fit.h"

#include <QLabel>
#include <QRect>

#include <algorithm>

namespace quorvenex {

void GrowLabelDownwards(QLabel* label, QWidget* below, int gap) {
  const QRect area = label->geometry();
  const int needed = label->heightForWidth(area.width());
  if (needed <= area.height()) return;
  label->setGeometry(area.x(), area.y(), area.width(), needed);
  const QRect under = below->geometry();
  const int top = area.y() + needed + gap;
  below->setGeometry(under.x(), top, under.width(), std::max(0, under.bottom() + 1 - top));
}

int GrowUpwards(QWidget* widget, int needed, int top_limit) {
  const QRect area = widget->geometry();
  if (needed <= area.height()) return 0;
  const int top = std::max(top_limit, area.bottom() + 1 - needed);
  widget->setGeometry(area.x(), top, area.width(), area.bottom() + 1 - top);
  return needed - widget->height();
}

}  // namespace quorvenex
