#pragma once

#include <QAnyStringView>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "store/list_edits.h"
#include "store/settings_store.h"

namespace quorvenex {

// The stored layout: section "Program" holds "MinRun", "NumBatches" and "Batch1"…; each batch
// has a section of its own name holding "NumItems" and "Item1"…. Writes are staged; the
// caller commits the store once per user operation.
//
// A process writes only what it changed. Saving a list it edited replays its row operations
// onto the list as stored at the commit (see ListEdits); saving a list it did not change
// writes nothing but the keys that were missing when it was read.
namespace batch_store {

inline constexpr char kApplication[] = "Quorvenex";
inline constexpr char kProgramSection[] = "Program";
inline constexpr char kUntitledBatch[] = "Untitled Batch";
// The most rows a list holds, and the largest count read. Counts are stored as 16-bit signed
// numbers: files written by earlier versions never hold more, and the windows refuse a row
// past it, so that every list saved reads back whole.
inline constexpr int kMaxCount = 32767;

// Reads a stored count: a whole decimal number, else 0; negative reads as 0, anything above
// kMaxCount as kMaxCount.
int ParseCount(const QString& text);

// The stored batch names, in stored order: a missing "Batch" + n reads as "Untitled Batch",
// an empty one stays empty.
StoredList ReadBatchList(SettingsStore& store);
// As ReadBatchList, but each name is handed to `each` and none is kept: the rows of the
// result stay empty.
StoredList ScanBatchList(SettingsStore& store, const std::function<void(QAnyStringView)>& each);

// Saves a batch list that `edits` recorded the changes of: replayed onto the stored list
// when it changed; otherwise only the keys missing when it was read are filled in.
void SaveBatchList(SettingsStore& store, const ListEdits& edits);

// The items of batch `name`, in stored order, empty and missing ones left out.
StoredList ReadBatchItems(SettingsStore& store, const QString& name);
// The rows of ReadBatchItems.
QStringList LoadBatchItems(SettingsStore& store, const QString& name);

// Writes "NumItems" and then "Item1" onwards from `items`, empty texts included, replacing
// whatever the items are at the commit.
void SaveBatchItems(SettingsStore& store, const QString& name, const QStringList& items);
// Saves items of batch `name` that `edits` recorded the changes of, read from the same batch:
// replayed onto the stored items (empty ones left out, as on reading) when they changed;
// otherwise only a missing "NumItems" is filled in.
void SaveBatchItems(SettingsStore& store, const QString& name, const ListEdits& edits);

// What a run of batch `name` reads, with the store's trust check between (see ReadForRun).
struct RunReads {
  bool minimize_on_run = false;         // as ReadMinimizeOnRun
  bool minimize_on_run_stored = false;  // as MinimizeOnRunStored
  StoredList batch_list;                // as ScanBatchList: no rows
  // Whether a row of the batch list is `name`, compared without regard to case.
  bool listed = false;
  std::optional<TrustIssue> issue;  // what CheckTrust found
  QStringList items;                // as LoadBatchItems; none when `issue` is set
};
// The start-up values and the batch list, then, when CheckTrust finds the store may start
// programs, the items of batch `name`: all of it from the values as the check found them,
// and in one pass over the store's file when the store can (SettingsStore::CheckTrustAndRead).
RunReads ReadForRun(SettingsStore& store, const QString& name);

// Removes the section of batch `name`. Returns false when there was none.
bool DeleteBatch(SettingsStore& store, const QString& name);

// The "Minimize on run" choice: "MinRun" read as a whole number, ticked when it is 1.
bool ReadMinimizeOnRun(SettingsStore& store);
// Whether "MinRun" exists.
bool MinimizeOnRunStored(SettingsStore& store);
// Writes "MinRun": "1" when ticked, else "0".
void WriteMinimizeOnRun(SettingsStore& store, bool minimize);
// Writes "MinRun" at the commit only when it does not exist then.
void FillMinimizeOnRun(SettingsStore& store, bool minimize);

}  // namespace batch_store
}  // namespace quorvenex
