#pragma once

#include <QPersistentModelIndex>
#include <QString>

#include <optional>

#include "ui/widgets/full_text_delegate.h"

class QAbstractItemView;

namespace quorvenex {

// The in-place editor of a list's row texts. It never writes the edited text into the
// model itself: the view's owner decides, once the editor has closed, whether to take it.
//
// EditStarting comes when an edit begins, before the editor exists. EditFinished comes once
// per edit, after the editor has closed, however it closed: with the text typed when the
// edit was ended with Enter, Tab or by leaving the editor (a click elsewhere, FinishEdit,
// which returns after it), or with nothing when it was cancelled with Escape. The owner must
// connect to closeEditor after the view got this delegate (QAbstractItemView connects in
// setItemDelegate), so the view has closed the editor first; see Attach.
class LabelEditDelegate : public FullTextDelegate {
  Q_OBJECT

 public:
  explicit LabelEditDelegate(QObject* parent = nullptr);

  // Makes this delegate `view`'s and connects the end of an edit, in that order.
  void Attach(QAbstractItemView* view);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  // Records the edited text for EditFinished instead of writing it.
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

 Q_SIGNALS:
  void EditStarting(const QPersistentModelIndex& index);
  void EditFinished(const QPersistentModelIndex& index, const std::optional<QString>& text);

 private:
  void OnEditorClosed(const QWidget* editor);

  // The open edit's editor; null while none is open.
  mutable const QWidget* editor_ = nullptr;
  mutable QPersistentModelIndex editing_;
  mutable std::optional<QString> committed_;
};

}  // namespace quorvenex
