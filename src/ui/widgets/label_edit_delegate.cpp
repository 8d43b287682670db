#include "ui/widgets/label_edit_delegate.h"

#include <QAbstractItemView>
#include <QMetaProperty>

namespace quorvenex {

LabelEditDelegate::LabelEditDelegate(QObject* parent) : FullTextDelegate(parent) {}

void LabelEditDelegate::Attach(QAbstractItemView* view) {
  view->setItemDelegate(this);
  // After the view's own connection: by the time OnEditorClosed runs the editor is gone,
  // so a message box shown from EditFinished cannot make it commit a second time.
  connect(this, &QAbstractItemDelegate::closeEditor, this, &LabelEditDelegate::OnEditorClosed);
}

QWidget* LabelEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
  active_ = true;
  editing_ = index;
  committed_.reset();
  // Signals are not const; the delegate's state is only what the edit records.
  Q_EMIT const_cast<LabelEditDelegate*>(this)->EditStarting(editing_);
  return FullTextDelegate::createEditor(parent, option, index);
}

void LabelEditDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                     const QModelIndex& index) const {
  const QByteArray property = editor->metaObject()->userProperty().name();
  editing_ = index;
  committed_ = editor->property(property.isEmpty() ? "text" : property.constData()).toString();
}

void LabelEditDelegate::OnEditorClosed() {
  // A queued commit can still arrive for an editor that closed already.
  if (!active_) return;
  active_ = false;
  const QPersistentModelIndex index = editing_;
  const std::optional<QString> text = committed_;
  editing_ = QPersistentModelIndex();
  committed_.reset();
  Q_EMIT EditFinished(index, text);
}

}  // namespace quorvenex
