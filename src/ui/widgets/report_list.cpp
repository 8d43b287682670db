#include "ui/widgets/report_list.h"

namespace quorvenex {

ReportList::ReportList(const QString& header, QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(1);
  setHeaderLabels({header});
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  setIconSize(QSize(16, 16));
}

QTreeWidgetItem* ReportList::NewRow(const QString& text) const {
  auto* row = new QTreeWidgetItem(QStringList{text});
  row->setIcon(0, picture_);
  row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable |
                Qt::ItemNeverHasChildren);
  return row;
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

}  // namespace quorvenex
