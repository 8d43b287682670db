#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

namespace quorvenex {

// An in-place editor for a row's text that holds texts of any length: a plain line editor
// stops at 32767 characters and would cut a longer stored text when the row is edited. The
// editor is named after the column's header, for assistive technology. Tab and Shift+Tab
// end the edit as Enter does and open no editor on another row.
class FullTextDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit FullTextDelegate(QObject* parent = nullptr);

  // The default editor, with its length limit lifted and the column's name.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;

  // Ends the edit open in `view`'s current row, if any, as Enter would: the typed text has
  // been committed and the editor closed when this returns. For a window that closes with an
  // edit open.
  void FinishEdit(QAbstractItemView* view);

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  // Commits `editor`'s text and closes it, as Enter does.
  void EndEdit(QWidget* editor);
};

}  // namespace quorvenex
