#pragma once

#include <QIcon>
#include <QStringList>
#include <QTreeWidget>

namespace quorvenex {

// A window's list in report view: one column of texts under a header, every row showing the
// window's picture, at most one selected row, a row's text edited in place by a click on
// the selected row or F2.
class ReportList : public QTreeWidget {
  Q_OBJECT

 public:
  ReportList(const QString& header, QWidget* parent);

  // The picture every row made by NewRow shows.
  void SetRowPicture(const QIcon& picture) { picture_ = picture; }

  // A row of `text` with the picture, editable in place; not yet in the list.
  QTreeWidgetItem* NewRow(const QString& text) const;

  // The selected row, or null when none is.
  QTreeWidgetItem* SelectedRow() const;

  // Every row's text, top row first.
  QStringList RowTexts() const;

 private:
  QIcon picture_;
};

}  // namespace quorvenex
