#include "ui/widgets/label_edit_delegate.h"

#include <QAbstractItemView>
#include <QMetaProperty>

namespace quorvenex {

LabelEditDelegate::LabelEditDelegate(QObject* parent) : FullTextDelegate(parent) {}

void LabelEditDelegate::Attach(QAbstractItemView* view) {
  view->setItemDelegate(this);
  // After the view's own connection: by the time OnEditorClosed runs the editor is gone,
  // so a message box shown from EditFinished cannot make it commit a second time.
  connect(this, &QAbstractItemDelegate::closeEditor, this,
          [this](const QWidget* editor) { OnEditorClosed(editor); });
}

QWidget* LabelEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
  editing_ = index;
  committed_.reset();
  // Signals are not const; the delegate's state is only what the edit records.
  auto* self = const_cast<LabelEditDelegate*>(this);
  Q_EMIT self->EditStarting(editing_);
  QWidget* editor = FullTextDelegate::createEditor(parent, option, index);
  editor_ = editor;
  // The view closes an editor without telling the delegate when its current row changes
  // under it; the editor's end still ends the edit then.
  connect(editor, &QObject::destroyed, self, [self, editor] { self->OnEditorClosed(editor); });
  return editor;
}

void LabelEditDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                     const QModelIndex& index) const {
  const QByteArray property = editor->metaObject()->userProperty().name();
  editing_ = index;
  committed_ = editor->property(property.isEmpty() ? "text" : property.constData()).toString();
}

void LabelEditDelegate::OnEditorClosed(const QWidget* editor) {
  // Each edit ends once: its editor is closed, then destroyed, and a queued commit can still
  // arrive for an editor that closed already.
  if (editor == nullptr || editor != editor_) return;
  editor_ = nullptr;
  const QPersistentModelIndex index = editing_;
  const std::optional<QString> text = committed_;
  editing_ = QPersistentModelIndex();
  committed_.reset();
  Q_EMIT EditFinished(index, text);
}

}  // namespace quorvenex
