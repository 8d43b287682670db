#pragma once

#include <QIcon>
#include <QList>
#include <QStringList>
#include <QTreeWidget>

namespace quorvenex {

// A window's list in report view: one column of texts under a header, every row showing the
// window's picture. The current row is always the selected one, whatever key or click moved
// it; a row's text is edited in place by F2 or by a click on the selected row's text (not its
// picture or the blank part of the row; never by a double-click). Texts too long for the
// column are cut in the middle, and a row's tooltip shows its whole text. The list is named,
// for assistive technology, after its column header, and says which row is current when it
// takes the focus.
class ReportList : public QTreeWidget {
  Q_OBJECT

 public:
  ReportList(const QString& header, QWidget* parent);

  // The picture every row made by NewRow shows.
  void SetRowPicture(const QIcon& picture) { picture_ = picture; }

  // A row of `text` with the picture, editable in place; not yet in the list.
  QTreeWidgetItem* NewRow(const QString& text) const;

  // Appends `rows` in one model update and, as a list does when it is loaded, makes the first
  // row current and selected when none was current.
  void AppendRows(const QList<QTreeWidgetItem*>& rows);

  // What AppendRow does with a row appended to a list without a current row.
  enum FirstRow { kSelectWhenFirst, kLeaveUnselected };

  // Appends `row` and, once the events at hand are handled, scrolls it into view, leaving
  // the selection as it was. In a list without a current row (an empty one) the row becomes
  // the current one, so that keys act on it, and selected unless `first` says otherwise.
  void AppendRow(QTreeWidgetItem* row, FirstRow first);

  // Removes `row`; the row that takes its place, or the new last row, becomes the selected
  // one.
  void RemoveRow(QTreeWidgetItem* row);

  // The selected row, or null when none is.
  QTreeWidgetItem* SelectedRow() const;

  // Every row's text, top row first.
  QStringList RowTexts() const;

  // Where the text of the row at `index` is drawn, in viewport coordinates: the part of the
  // row a click on which starts an edit.
  QRect LabelRect(const QModelIndex& index) const;

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void SelectCurrent(const QModelIndex& current);
  void AnnounceCurrentRow();

  QIcon picture_;
  bool scroll_pending_ = false;
  bool select_current_ = true;  // whether a new current row is selected too
};

}  // namespace quorvenex
