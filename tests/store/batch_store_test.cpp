/*
 * Checks how batch lists, batch items and the minimize setting are laid out as sections, keys and
 * values, by writing through one store and reading through another. init() gives each test a new
 * temporary folder, and Fresh() opens a store on it that remembers nothing, so a value gets from
 * one store to the next only through a commit. Seed() writes raw triples, which lets a test set up
 * gaps and leftovers in the numbering before the batch functions read them.
 */
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "saved_batch_list.h"
#include "store/batch_store.h"
#include "store/file_settings_store.h"
#include "store/list_edits.h"

using quorvenex::FileSettingsStore;
namespace batch_store = quorvenex::batch_store;

namespace {

const QString kApp = QStringLiteral("Quorvenex");
const QString kProgram = QStringLiteral("Program");

}  // namespace

// The stored layout, through the real file store: every check reads with a fresh store what
// an earlier one committed.
class BatchStoreTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> temp_;

  // Needs the folder that init() made. Two stores from here share nothing but the file, which is
  // how the tests play two sessions or two windows.
  std::unique_ptr<FileSettingsStore> Fresh() const {
    return std::make_unique<FileSettingsStore>(temp_->path());
  }

  // Commits `values` (section, key, value triples) as another session would have.
  void Seed(const QList<QStringList>& values) const {
    auto store = Fresh();
    for (const QStringList& v : values) store->WriteValue(kApp, v[0], v[1], v[2]);
    QVERIFY(store->Commit().ok);
  }

 private Q_SLOTS:
  void init() {
    // Replacing the pointer deletes the previous folder with its files, so no test sees what
    // another stored.
    temp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(temp_->isValid());
  }

  void parseCount_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("plain") << "12" << 12;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("largest") << "32767" << 32767;
    // Numbers outside 0 to 32767 are moved to the nearer end, also when they would not fit an int,
    // as 99999999999 would not.
    QTest::newRow("just above") << "32768" << 32767;
    QTest::newRow("huge") << "99999999999" << 32767;
    QTest::newRow("negative") << "-5" << 0;
    QTest::newRow("huge negative") << "-99999999999" << 0;
    QTest::newRow("plus sign") << "+3" << 3;
    QTest::newRow("letters") << "abc" << 0;
    // Text counts only if all of it is a number: "12abc" gives 0, not 12.
    QTest::newRow("trailing letters") << "12abc" << 0;
    QTest::newRow("leading space") << " 12" << 0;
    QTest::newRow("fraction") << "1.5" << 0;
    QTest::newRow("sign only") << "-" << 0;
    QTest::newRow("empty") << "" << 0;
  }

  void parseCount() {
    QFETCH(QString, text);
    QFETCH(int, count);
    QCOMPARE(batch_store::ParseCount(text), count);
  }

  void readBatchListTakesNamesAsStored() {
    // Batch2 is not stored, so it gets the untitled name and is reported as missing. Batch3 is
    // stored empty, which is a name like any other, so it is not missing.
    Seed({{kProgram, "NumBatches", "4"},
          {kProgram, "Batch1", "Work"},
          {kProgram, "Batch3", ""},
          {kProgram, "Batch4", "Games"},
          {kProgram, "Batch5", "beyond the count"}});
    const quorvenex::StoredList list = batch_store::ReadBatchList(*Fresh());
    QCOMPARE(list.rows, QStringList({"Work", "Untitled Batch", "", "Games"}));
    QVERIFY(list.count_stored);
    QCOMPARE(list.missing, QList<int>{2});
  }

  void emptyStoreLoadsNothing() {
    const quorvenex::StoredList list = batch_store::ReadBatchList(*Fresh());
    QVERIFY(list.rows.isEmpty());
    QVERIFY(!list.count_stored);
    QVERIFY(batch_store::LoadBatchItems(*Fresh(), QStringLiteral("Work")).isEmpty());
    QVERIFY(!batch_store::ReadMinimizeOnRun(*Fresh()));
  }

  void loadBatchItemsSkipsEmptyAndMissing() {
    // Four items are counted, but the empty Item2 and the absent Item3 both drop out, while gaps
    // in the batch list keep their rows. Asking for "WORK" also checks that case is ignored.
    Seed({{"Work", "NumItems", "4"},
          {"Work", "Item1", "/usr/bin/first"},
          {"Work", "Item2", ""},
          {"Work", "Item4", "/usr/bin/fourth --flag"}});
    QCOMPARE(batch_store::LoadBatchItems(*Fresh(), QStringLiteral("WORK")),
             QStringList({"/usr/bin/first", "/usr/bin/fourth --flag"}));
  }

  void shrunkListLeavesOldKeys() {
    {
      auto store = Fresh();
      quorvenex::testing::SaveWholeBatchList(*store, {"a", "b", "c", "d", "e"});
      batch_store::SaveBatchItems(*store, QStringLiteral("a"), {"x", "", "z"});
      QVERIFY(store->Commit().ok);
    }
    {
      auto store = Fresh();
      // The shorter save lowers the counts and deletes nothing. Batch3 to Batch5 and Item3 stay in
      // the file, and the readers leave them out because they stop at the new counts.
      quorvenex::testing::SaveWholeBatchList(*store, {"A2", "B2"});
      batch_store::SaveBatchItems(*store, QStringLiteral("a"), {"only"});
      QVERIFY(store->Commit().ok);
    }
    auto fresh = Fresh();
    QCOMPARE(fresh->ReadValue(kApp, kProgram, QStringLiteral("NumBatches"), {}),
             QStringLiteral("2"));
    QCOMPARE(fresh->ReadValue(kApp, kProgram, QStringLiteral("Batch3"), {}), QStringLiteral("c"));
    QCOMPARE(fresh->ReadValue(kApp, kProgram, QStringLiteral("Batch5"), {}), QStringLiteral("e"));
    QCOMPARE(fresh->ReadValue(kApp, QStringLiteral("a"), QStringLiteral("Item3"), {}),
             QStringLiteral("z"));
    QCOMPARE(batch_store::ReadBatchList(*fresh).rows, QStringList({"A2", "B2"}));
    QCOMPARE(batch_store::LoadBatchItems(*fresh, QStringLiteral("a")), QStringList({"only"}));
  }

  // Two windows that each add a batch to a list one short of full: the merged list stops at
  // the largest count, the earlier save's batch kept.
  void mergedListStopsAtTheLargestCount() {
    QStringList names;
    for (int n = 1; n < batch_store::kMaxCount; ++n) names.append(QString::number(n));
    {
      auto store = Fresh();
      quorvenex::testing::SaveWholeBatchList(*store, names);
      QVERIFY(store->Commit().ok);
    }
    auto first = Fresh();
    auto second = Fresh();
    // Both stores read the list before either commits, so the second commit has to apply its
    // append to a list that the first has meanwhile filled.
    for (auto* store : {first.get(), second.get()}) {
      quorvenex::ListEdits list(batch_store::ReadBatchList(*store));
      list.Append(store == first.get() ? QStringLiteral("First") : QStringLiteral("Second"));
      batch_store::SaveBatchList(*store, list);
    }
    QVERIFY(first->Commit().ok);
    QVERIFY(second->Commit().ok);
    const QStringList stored = batch_store::ReadBatchList(*Fresh()).rows;
    QCOMPARE(stored.size(), batch_store::kMaxCount);
    QCOMPARE(stored.last(), QStringLiteral("First"));
    // The default coming back shows that the batch without room was not stored past the limit
    // either.
    QCOMPARE(Fresh()->ReadValue(kApp, kProgram, QStringLiteral("Batch32768"), QStringLiteral("-")),
             QStringLiteral("-"));
  }

  void deleteAndMinimizeOnRun() {
    auto store = Fresh();
    QVERIFY(!batch_store::DeleteBatch(*store, QStringLiteral("Games")));
    batch_store::SaveBatchItems(*store, QStringLiteral("Games"), {"g"});
    batch_store::WriteMinimizeOnRun(*store, true);
    QVERIFY(store->Commit().ok);
    QVERIFY(batch_store::ReadMinimizeOnRun(*Fresh()));
    QCOMPARE(Fresh()->ReadValue(kApp, kProgram, QStringLiteral("MinRun"), {}), QStringLiteral("1"));

    // The name differs in case from the one saved, and the section is still found, so this returns
    // true where the first call returned false.
    QVERIFY(batch_store::DeleteBatch(*store, QStringLiteral("games")));
    batch_store::WriteMinimizeOnRun(*store, false);
    QVERIFY(store->Commit().ok);
    QVERIFY(batch_store::LoadBatchItems(*Fresh(), QStringLiteral("Games")).isEmpty());
    QVERIFY(!batch_store::ReadMinimizeOnRun(*Fresh()));
  }
};

// A core application is enough, so no display is needed. The include below it brings in the moc
// output for the class defined here.
QTEST_GUILESS_MAIN(BatchStoreTest)
#include "batch_store_test.moc"
