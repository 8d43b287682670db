// Times a full store (32767 batch names plus one batch of 32767 items) written, read back
// key by key by a fresh store, and rewritten with one commit, against the same work done with
// QSettings in INI format. Prints milliseconds per phase, best of a few rounds.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "store/batch_store.h"
#include "store/file_settings_store.h"
#include "store/list_edits.h"

namespace {

using quorvenex::FileSettingsStore;
namespace batch_store = quorvenex::batch_store;

constexpr int kCount = batch_store::kMaxCount;
constexpr int kRounds = 3;
const QString kApp = QStringLiteral("Quorvenex");
const QString kProgram = QStringLiteral("Program");
const QString kBatch = QStringLiteral("Big Batch");

struct Data {
  QStringList names;
  QStringList items;
};

Data MakeData(const QString& tag) {
  Data data;
  for (int n = 1; n <= kCount; ++n) {
    data.names.append(QStringLiteral("Batch number %1 %2").arg(n).arg(tag));
    data.items.append(
        QStringLiteral("/usr/local/bin/program-%1 --option=%2 \"a b\"").arg(n).arg(tag));
  }
  return data;
}

struct Times {
  double write = 1e300;
  double read = 1e300;
  double rewrite = 1e300;
  double Total() const { return write + read + rewrite; }
};

double Measure(const std::function<void()>& work) {
  QElapsedTimer timer;
  timer.start();
  work();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::exit(1);
  }
}

void Commit(FileSettingsStore& store) {
  const quorvenex::CommitResult result = store.Commit();
  Check(result.ok, qPrintable(result.Message(false)));
}

void Ours(const Data& first, const Data& second, Times& best) {
  QTemporaryDir dir;
  Check(dir.isValid(), "temporary folder");
  Times t;
  t.write = Measure([&] {
    FileSettingsStore store(dir.path());
    quorvenex::ListEdits names(batch_store::ReadBatchList(store));
    for (const QString& name : first.names) names.Append(name);
    batch_store::SaveBatchList(store, names);
    batch_store::SaveBatchItems(store, kBatch, first.items);
    Commit(store);
  });
  FileSettingsStore store(dir.path());
  qsizetype matched = 0;
  t.read = Measure([&] {
    const QString zero = QStringLiteral("0");
    matched += store.ReadValue(kApp, kProgram, QStringLiteral("NumBatches"), zero).toInt();
    for (int n = 1; n <= kCount; ++n) {
      matched += store.ReadValue(kApp, kProgram, QLatin1String("Batch") + QString::number(n),
                                 QString()) == first.names[n - 1];
    }
    matched += store.ReadValue(kApp, kBatch, QStringLiteral("NumItems"), zero).toInt();
    for (int n = 1; n <= kCount; ++n) {
      matched += store.ReadValue(kApp, kBatch, QLatin1String("Item") + QString::number(n),
                                 QString()) == first.items[n - 1];
    }
  });
  Check(matched == 4 * kCount, "ours read back");
  // Every batch renamed, as a window records it; the list was read when the window opened.
  quorvenex::ListEdits renamed(batch_store::ReadBatchList(store));
  for (int n = 0; n < kCount; ++n) renamed.Replace(n, second.names[n]);
  t.rewrite = Measure([&] {
    batch_store::SaveBatchList(store, renamed);
    batch_store::SaveBatchItems(store, kBatch, second.items);
    Commit(store);
  });
  Check(FileSettingsStore(dir.path()).ReadValue(kApp, kBatch, QStringLiteral("Item7"), {}) ==
            second.items[6],
        "ours rewrite");
  best.write = std::min(best.write, t.write);
  best.read = std::min(best.read, t.read);
  best.rewrite = std::min(best.rewrite, t.rewrite);
}

void WriteAll(QSettings& settings, const Data& data) {
  settings.setValue(QStringLiteral("Program/NumBatches"), QString::number(kCount));
  for (int n = 1; n <= kCount; ++n) {
    settings.setValue(QLatin1String("Program/Batch") + QString::number(n), data.names[n - 1]);
  }
  settings.setValue(QStringLiteral("Big Batch/NumItems"), QString::number(kCount));
  for (int n = 1; n <= kCount; ++n) {
    settings.setValue(QLatin1String("Big Batch/Item") + QString::number(n), data.items[n - 1]);
  }
  settings.sync();
  Check(settings.status() == QSettings::NoError, "QSettings sync");
}

void WithQSettings(const Data& first, const Data& second, Times& best) {
  QTemporaryDir dir;
  Check(dir.isValid(), "temporary folder");
  const QString path = dir.filePath(QStringLiteral("settings.ini"));
  Times t;
  t.write = Measure([&] {
    QSettings settings(path, QSettings::IniFormat);
    WriteAll(settings, first);
  });
  QSettings settings(path, QSettings::IniFormat);
  qsizetype matched = 0;
  t.read = Measure([&] {
    matched += settings.value(QStringLiteral("Program/NumBatches"), 0).toInt();
    for (int n = 1; n <= kCount; ++n) {
      matched += settings.value(QLatin1String("Program/Batch") + QString::number(n)).toString() ==
                 first.names[n - 1];
    }
    matched += settings.value(QStringLiteral("Big Batch/NumItems"), 0).toInt();
    for (int n = 1; n <= kCount; ++n) {
      matched += settings.value(QLatin1String("Big Batch/Item") + QString::number(n)).toString() ==
                 first.items[n - 1];
    }
  });
  Check(matched == 4 * kCount, "QSettings read back");
  t.rewrite = Measure([&] { WriteAll(settings, second); });
  best.write = std::min(best.write, t.write);
  best.read = std::min(best.read, t.read);
  best.rewrite = std::min(best.rewrite, t.rewrite);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const Data first = MakeData(QStringLiteral("first"));
  const Data second = MakeData(QStringLiteral("second"));
  // "ours" or "qsettings" as argument runs only that side, for profiling.
  const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  Times ours;
  Times qt;
  for (int round = 0; round < kRounds; ++round) {
    if (only != QLatin1String("qsettings")) Ours(first, second, ours);
    if (only != QLatin1String("ours")) WithQSettings(first, second, qt);
  }
  std::printf("store_bench: %d batch names + 1 batch of %d items, best of %d rounds (ms)\n", kCount,
              kCount, kRounds);
  std::printf("%-22s %10s %10s %10s %10s\n", "", "write", "read all", "rewrite", "total");
  const auto print = [](const char* name, const Times& t) {
    std::printf("%-22s %10.1f %10.1f %10.1f %10.1f\n", name, t.write, t.read, t.rewrite, t.Total());
  };
  if (only.isEmpty() || only == QLatin1String("ours")) print("FileSettingsStore", ours);
  if (only.isEmpty() || only == QLatin1String("qsettings")) print("QSettings (IniFormat)", qt);
  if (only.isEmpty()) {
    std::printf("ratio ours/QSettings: %.3f\n", ours.Total() / qt.Total());
  }
  return 0;
}
