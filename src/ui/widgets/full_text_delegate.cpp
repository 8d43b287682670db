#include "ui/widgets/full_text_delegate.h"

#include <QAbstractItemView>
#include <QKeyEvent>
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
  if (editor != nullptr && index.model() != nullptr) {
    editor->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal).toString());
  }
  return editor;
}

bool FullTextDelegate::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor != nullptr && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
      // The default would open an editor on the next row.
      EndEdit(editor);
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

void FullTextDelegate::FinishEdit(QAbstractItemView* view) {
  if (QWidget* editor = view->indexWidget(view->currentIndex())) EndEdit(editor);
}

void FullTextDelegate::EndEdit(QWidget* editor) {
  Q_EMIT commitData(editor);
  Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
}

}  // namespace quorvenex
