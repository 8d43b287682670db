#pragma once

#include <QStyledItemDelegate>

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

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;
};

}  // namespace quorvenex
