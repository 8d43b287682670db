#include "store/batch_store.h"

#include "store/settings_store.h"

#include <optional>

namespace quorvenex::batch_store {
namespace {

const QString& App() {
  static const QString app = QString::fromLatin1(kApplication);
  return app;
}

const QString& ProgramSection() {
  static const QString section = QString::fromLatin1(kProgramSection);
  return section;
}

QString Ordinal(const char* word, int n) { return QLatin1String(word) + QString::number(n); }

// A whole number in decimal with an optional sign, else nothing. Saturates at kMaxCount so
// huge texts need no big-number arithmetic.
std::optional<long long> ParseWhole(const QString& text) {
  qsizetype i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
    negative = text[i] == u'-';
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return std::nullopt;
    if (value <= kMaxCount) value = value * 10 + (c - u'0');
  }
  return negative ? -value : value;
}

}  // namespace

int ParseCount(const QString& text) {
  const auto value = ParseWhole(text);
  if (!value || *value < 0) return 0;
  return *value > kMaxCount ? kMaxCount : static_cast<int>(*value);
}

void LoadBatchList(SettingsStore& store, QStringList& list) {
  const int count = ParseCount(
      store.ReadValue(App(), ProgramSection(), QStringLiteral("NumBatches"), QStringLiteral("0")));
  if (count == 0) return;
  const QString untitled = QString::fromLatin1(kUntitledBatch);
  list.reserve(list.size() + count);
  for (int n = 1; n <= count; ++n) {
    list.append(store.ReadValue(App(), ProgramSection(), Ordinal("Batch", n), untitled));
  }
}

void SaveBatchList(SettingsStore& store, const QStringList& list) {
  const int count = static_cast<int>(list.size());
  store.WriteValue(App(), ProgramSection(), QStringLiteral("NumBatches"), QString::number(count));
  for (int n = 1; n <= count; ++n) {
    store.WriteValue(App(), ProgramSection(), Ordinal("Batch", n), list[n - 1]);
  }
}

int ReadItemCount(SettingsStore& store, const QString& name) {
  return ParseCount(store.ReadValue(App(), name, QStringLiteral("NumItems"), QStringLiteral("0")));
}

QString ReadItem(SettingsStore& store, const QString& name, int n) {
  return store.ReadValue(App(), name, Ordinal("Item", n), QString());
}

QStringList LoadBatchItems(SettingsStore& store, const QString& name) {
  QStringList items;
  const int count = ReadItemCount(store, name);
  for (int n = 1; n <= count; ++n) {
    QString item = ReadItem(store, name, n);
    if (!item.isEmpty()) items.append(std::move(item));
  }
  return items;
}

void SaveBatchItems(SettingsStore& store, const QString& name, const QStringList& items) {
  const int count = static_cast<int>(items.size());
  store.WriteValue(App(), name, QStringLiteral("NumItems"), QString::number(count));
  for (int n = 1; n <= count; ++n) {
    store.WriteValue(App(), name, Ordinal("Item", n), items[n - 1]);
  }
}

bool DeleteBatch(SettingsStore& store, const QString& name) {
  return store.RemoveSection(App(), name);
}

bool ReadMinimizeOnRun(SettingsStore& store) {
  const auto value = ParseWhole(
      store.ReadValue(App(), ProgramSection(), QStringLiteral("MinRun"), QStringLiteral("0")));
  return value && *value == 1;
}

void WriteMinimizeOnRun(SettingsStore& store, bool minimize) {
  store.WriteValue(App(), ProgramSection(), QStringLiteral("MinRun"),
                   minimize ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace quorvenex::batch_store
