#include "ui/widgets/report_list.h"

#include <QAccessible>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

#include "ui/widgets/long_text.h"

namespace quorvenex {

namespace {

// A row whose tooltip is its whole text, however it was last changed.
class Row : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;

  QVariant data(int column, int role) const override {
    if (role == Qt::ToolTipRole) return WrappingRichText(text(column));
    return QTreeWidgetItem::data(column, role);
  }
};

}  // namespace

ReportList::ReportList(const QString& header, QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(1);
  setHeaderLabels({header});
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  setIconSize(QSize(16, 16));
  // The program's name and the last argument stay in sight.
  setTextElideMode(Qt::ElideMiddle);
  setAccessibleName(header);
  // Whatever moves the current row (a key, type-ahead, the row below taking a removed row's
  // place, the focus arriving) selects it too.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &ReportList::SelectCurrent);
}

QTreeWidgetItem* ReportList::NewRow(const QString& text) const {
  auto* row = new Row(QStringList{text});
  row->setIcon(0, picture_);
  row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable |
                Qt::ItemNeverHasChildren);
  return row;
}

void ReportList::AppendRows(const QList<QTreeWidgetItem*>& rows) {
  addTopLevelItems(rows);
  if (!currentIndex().isValid() && topLevelItemCount() > 0) setCurrentItem(topLevelItem(0));
}

void ReportList::AppendRow(QTreeWidgetItem* row, FirstRow first) {
  addTopLevelItem(row);
  if (!currentIndex().isValid()) {
    select_current_ = first == kSelectWhenFirst;
    selectionModel()->setCurrentIndex(indexFromItem(row), QItemSelectionModel::NoUpdate);
    select_current_ = true;
  }
  // Once the events at hand are handled: appends in a row lay the list out once.
  if (scroll_pending_) return;
  scroll_pending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        scroll_pending_ = false;
        scrollToBottom();
      },
      Qt::QueuedConnection);
}

void ReportList::RemoveRow(QTreeWidgetItem* row) {
  const int index = indexOfTopLevelItem(row);
  delete row;
  const int count = topLevelItemCount();
  if (index < 0 || count == 0) return;
  setCurrentItem(topLevelItem(std::min(index, count - 1)));
}

QTreeWidgetItem* ReportList::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

QStringList ReportList::RowTexts() const {
  QStringList texts;
  const int count = topLevelItemCount();
  texts.reserve(count);
  for (int i = 0; i < count; ++i) texts.append(topLevelItem(i)->text(0));
  return texts;
}

QRect ReportList::LabelRect(const QModelIndex& index) const {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = visualRect(index);
  option.index = index;
  option.text = index.data(Qt::DisplayRole).toString();
  option.icon = index.data(Qt::DecorationRole).value<QIcon>();
  option.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
  QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
  // The style's text area runs to the column's end; the label is as wide as its text.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  const int shown = option.fontMetrics.horizontalAdvance(
      option.fontMetrics.elidedText(option.text, textElideMode(), text.width() - 2 * margin));
  text.setWidth(std::min(text.width(), shown + 2 * margin));
  return text;
}

bool ReportList::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (trigger == SelectedClicked) {
    // A click on the picture or beside the text only selects.
    const auto* mouse = event != nullptr && event->type() == QEvent::MouseButtonRelease
                            ? static_cast<const QMouseEvent*>(event)
                            : nullptr;
    if (mouse == nullptr || !LabelRect(index).contains(mouse->position().toPoint())) return false;
  }
  return QTreeWidget::edit(index, trigger, event);
}

QItemSelectionModel::SelectionFlags ReportList::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const {
  // Neither a click beside the rows nor Ctrl+click or Ctrl+Space leaves the current row
  // unselected.
  if (!index.isValid()) return QItemSelectionModel::NoUpdate;
  const QItemSelectionModel::SelectionFlags command = QTreeWidget::selectionCommand(index, event);
  if (command.testFlag(QItemSelectionModel::Deselect)) return QItemSelectionModel::NoUpdate;
  return command;
}

void ReportList::mouseDoubleClickEvent(QMouseEvent* event) {
  // The view drops the edit that the first click of a double-click started only after the
  // double-click's handlers ran; one that shows a box for longer than the double-click time
  // would see the edit open. Dropping it first keeps a double-click from ever starting one.
  QTreeWidget::edit(indexAt(event->position().toPoint()), DoubleClicked, nullptr);
  QTreeWidget::mouseDoubleClickEvent(event);
}

void ReportList::focusInEvent(QFocusEvent* event) {
  QTreeWidget::focusInEvent(event);
  // After the focus event Qt sends for the list itself once this handler has returned, which
  // would otherwise leave the list, not its row, as what a screen reader says.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (hasFocus()) AnnounceCurrentRow();
      },
      Qt::QueuedConnection);
}

void ReportList::SelectCurrent(const QModelIndex& current) {
  if (!select_current_ || !current.isValid() || selectionModel()->isSelected(current)) return;
  selectionModel()->select(current,
                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ReportList::AnnounceCurrentRow() {
  const QModelIndex current = currentIndex();
  if (!QAccessible::isActive() || !current.isValid()) return;
  // The view's accessible children are the header's cells, then each row's, row by row; the
  // list has one column and no child rows. A screen reader says the row that now has the focus.
  QAccessibleEvent focus(this, QAccessible::Focus);
  focus.setChild((current.row() + (header()->isHidden() ? 0 : 1)) * columnCount());
  QAccessible::updateAccessibility(&focus);
}

}  // namespace quorvenex
