#pragma once

#include <QString>
#include <QStringList>

namespace quorvenex {

class SettingsStore;

// The stored layout: section "Program" holds "MinRun", "NumBatches" and "Batch1"…; each batch
// has a section of its own name holding "NumItems" and "Item1"…. Writes are staged; the
// caller commits the store once per user operation.
namespace batch_store {

inline constexpr char kApplication[] = "Quorvenex";
inline constexpr char kProgramSection[] = "Program";
inline constexpr char kUntitledBatch[] = "Untitled Batch";
// Counts are 16-bit on the original platform; no list grows past this.
inline constexpr int kMaxCount = 32767;

// Reads a stored count: a whole decimal number, else 0; negative reads as 0, anything above
// kMaxCount as kMaxCount.
int ParseCount(const QString& text);

// Appends the stored batch names, in stored order, to `list`. A missing "Batch" + n reads as
// "Untitled Batch"; an empty one stays empty.
void LoadBatchList(SettingsStore& store, QStringList& list);

// Writes "NumBatches" and then "Batch1" onwards from `list`. Higher keys stay untouched.
void SaveBatchList(SettingsStore& store, const QStringList& list);

// The stored count of batch `name`'s items ("NumItems", read as a count; 0 when missing).
int ReadItemCount(SettingsStore& store, const QString& name);

// The n-th item of batch `name` ("Item" + n), counted from 1; empty when missing.
QString ReadItem(SettingsStore& store, const QString& name, int n);

// The items of batch `name`, in stored order, empty and missing ones left out.
QStringList LoadBatchItems(SettingsStore& store, const QString& name);

// Writes "NumItems" and then "Item1" onwards from `items`, empty texts included.
void SaveBatchItems(SettingsStore& store, const QString& name, const QStringList& items);

// Removes the section of batch `name`. Returns false when there was none.
bool DeleteBatch(SettingsStore& store, const QString& name);

// The "Minimize on run" choice: "MinRun" read as a whole number, ticked when it is 1.
bool ReadMinimizeOnRun(SettingsStore& store);
void WriteMinimizeOnRun(SettingsStore& store, bool minimize);

}  // namespace batch_store
}  // namespace quorvenex
