#include "ui/widgets/full_text_delegate.h"

#include <QLineEdit>

#include <limits>

namespace quorvenex {

FullTextDelegate::FullTextDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* FullTextDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    line->setMaxLength(std::numeric_limits<int>::max());
  }
  return editor;
}

}  // namespace quorvenex
