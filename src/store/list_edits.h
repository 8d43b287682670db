#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace quorvenex {

// A numbered list (the batch list, or one batch's items) as one process read it from the
// store, and what of its layout was missing then.
struct StoredList {
  QStringList rows;
  bool count_stored = false;  // the count key existed
  QList<int> missing;         // the numbers n, up to the count, whose key did not exist
};

// The row operations one window made on a list since it read it: so that saving replays them
// onto the list as another process may have left it, instead of writing back the whole list
// it read.
class ListEdits {
 public:
  ListEdits() = default;
  explicit ListEdits(StoredList base);

  // The list as read.
  const StoredList& Base() const { return base_; }

  // A row with `text` appended at the end.
  void Append(const QString& text);
  // Row `row` (counted from 0 in the rows as they are now) given `text`.
  void Replace(int row, const QString& text);
  // Row `row` removed.
  void Remove(int row);

  // Whether the rows differ from the list as read.
  bool Changed() const;
  // The rows as they are now.
  QStringList Rows() const;

  // The list `stored` (as it is in the store now) with these operations replayed onto it.
  // The rows read are found again in `stored` along the fewest insertions and removals that
  // turn the one into the other; between rows found there, rows that went and came are
  // taken as the same rows renamed, in order. Then every row that is still there and was
  // replaced here takes the text given here (the later change wins), every row removed here
  // goes, rows another process added stay where they are, and the rows appended here come
  // last. Operations on rows that are no longer there are dropped. The result holds at
  // most `max_rows` rows.
  QStringList ReplayOnto(const QStringList& stored, qsizetype max_rows) const;

 private:
  struct Row {
    int origin;  // the row of the list as read, or -1 for a row appended here
    QString text;
  };
  void StartRecording();

  StoredList base_;
  std::vector<Row> rows_;  // filled by the first operation
  bool recording_ = false;
};

}  // namespace quorvenex
