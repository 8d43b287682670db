/*
 * Maps batch names, batch items and the minimize choice onto keys of the settings store and back.
 * Plain reads go through ReadRows, where the stored count decides how many numbered keys are asked
 * for. List saves only stage edit objects, whose ApplyTo works on whatever values the store hands
 * it, so an edited list is merged with what is stored by then. ReadForRun asks for the same data
 * through a ReadPlan, which lets the store answer it together with its trust check.
 */
#include "store/batch_store.h"

#include <memory>
#include <optional>
#include <utility>

#include "store/settings_store.h"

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

// The two numbered lists of the layout.
struct Layout {
  // Both texts are string literals, so the Layout copies inside staged edits stay valid until the
  // commit.
  const char* count_key;
  const char* word;
  // Batch names: a missing key reads as "Untitled Batch". Items: empty and missing ones are
  // left out.
  bool names;
};
constexpr Layout kNames{"NumBatches", "Batch", true};
constexpr Layout kItems{"NumItems", "Item", false};

// A whole decimal number with an optional sign, else nothing. Saturates at kMaxCount so
// huge texts need no big-number arithmetic.
std::optional<long long> ParseWhole(const QString& text) {
  qsizetype i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
    negative = text[i] == u'-';
    ++i;
  }
  // An empty text or a lone sign is no number.
  if (i == text.size()) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return std::nullopt;
    // Past kMaxCount the value stops growing, but later characters are still checked: "99999999"
    // stays at 99999, while "99999x" is no number. The value never exceeds 327679.
    if (value <= kMaxCount) value = value * 10 + (c - u'0');
  }
  return negative ? -value : value;
}

// "MinRun" as read: ticked when it is 1.
bool MinimizeOnRunFrom(const QString& text) {
  const auto value = ParseWhole(text);
  // "+1" and "01" tick it too; "2", "-1" and "yes" do not.
  return value && *value == 1;
}

// The plan of a numbered list of `layout`.
ReadPlan::Numbered PlanRows(const Layout& layout) {
  // Carries ParseCount and kMaxCount along so that a planned read treats counts by the same rule
  // as ReadRows.
  ReadPlan::Numbered list;
  list.count_key = QLatin1StringView(layout.count_key);
  list.word = QLatin1StringView(layout.word);
  list.parse_count = ParseCount;
  list.max_count = kMaxCount;
  return list;
}

// The rows of a numbered list; when `each` is given they go to it instead of into the result.
StoredList ReadRows(const SettingsValues& values, const QString& section, const Layout& layout,
                    const std::function<void(QAnyStringView)>* each = nullptr) {
  StoredList list;
  const std::optional<QString> count_text = values.Read(section, QLatin1String(layout.count_key));
  // Kept apart from the count because a missing key and a stored "0" both give no rows, yet only
  // the missing one is filled in on saving.
  list.count_stored = count_text.has_value();
  const int count = count_text ? ParseCount(*count_text) : 0;
  // Without a count the numbered keys are not looked at, even if some exist.
  if (count == 0) return list;
  if (!each) list.rows.reserve(count);
  const auto take = [&](QAnyStringView row) {
    if (each) {
      (*each)(row);
    } else {
      list.rows.append(row.toString());
    }
  };
  values.ReadNumbered(section, QLatin1StringView(layout.word), count,
                      [&](int n, std::optional<QAnyStringView> value) {
                        // Names keep their positions: with NumBatches=2 and no Batch2, the second
                        // row is the untitled name and `missing` holds 2. Items close up instead:
                        // "a", empty, "b" gives the two rows "a" and "b".
                        if (layout.names) {
                          if (!value) list.missing.append(n);
                          take(value ? *value : QLatin1StringView(kUntitledBatch));
                        } else if (value && !value->isEmpty()) {
                          take(*value);
                        }
                      });
  return list;
}

// Removes no keys. Going from three items to two leaves Item3 stored, but reads stop at the new
// count of 2, and a list that grows again overwrites it.
void WriteRows(SettingsValues& values, const QString& section, const Layout& layout,
               const QStringList& rows) {
  values.Write(section, QLatin1String(layout.count_key), QString::number(rows.size()));
  const QLatin1StringView word(layout.word);
  for (qsizetype n = 1; n <= rows.size(); ++n) {
    values.WriteNumbered(section, word, static_cast<int>(n), rows[n - 1]);
  }
}

// A whole list written as given, over whatever it is at the commit.
class WriteList : public SettingsEdit {
 public:
  WriteList(QString section, const Layout& layout, QStringList rows)
      : section_(std::move(section)), layout_(layout), rows_(std::move(rows)) {}
  void ApplyTo(SettingsValues& values) const override {
    WriteRows(values, section_, layout_, rows_);
  }

 private:
  QString section_;
  Layout layout_;
  QStringList rows_;
};

// A list's row operations replayed onto the list as it is at the commit.
class ReplayList : public SettingsEdit {
 public:
  ReplayList(QString section, const Layout& layout, ListEdits edits)
      : section_(std::move(section)), layout_(layout), edits_(std::move(edits)) {}
  // The file store calls this at staging and again after each re-read of the file, then on freshly
  // parsed values. It must therefore depend on nothing but `values` and the recorded operations.
  void ApplyTo(SettingsValues& values) const override {
    // Item rows come back without empty ones, so writing them renumbers the rest: a former Item3
    // behind an empty Item2 becomes Item2.
    const StoredList stored = ReadRows(values, section_, layout_);
    WriteRows(values, section_, layout_, edits_.ReplayOnto(stored.rows, kMaxCount));
  }

 private:
  QString section_;
  Layout layout_;
  ListEdits edits_;
};

// Keys written only when they do not exist at the commit.
class FillMissing : public SettingsEdit {
 public:
  FillMissing(QString section, QList<std::pair<QString, QString>> keys)
      : section_(std::move(section)), keys_(std::move(keys)) {}
  void ApplyTo(SettingsValues& values) const override {
    for (const auto& [key, value] : keys_) {
      // Presence decides, not content: a value another process stored since the read is kept.
      if (!values.Read(section_, key)) values.Write(section_, key, value);
    }
  }

 private:
  QString section_;
  QList<std::pair<QString, QString>> keys_;
};

// Stages FillMissing for `keys`; nothing when there are none.
void StageMissingKeys(SettingsStore& store, const QString& section,
                      QList<std::pair<QString, QString>> keys) {
  // An empty edit would still count as staged and make the commit lock the file for nothing.
  if (!keys.isEmpty()) store.StageEdit(App(), std::make_shared<FillMissing>(section, keys));
}

}  // namespace

int ParseCount(const QString& text) {
  const auto value = ParseWhole(text);
  // "12a" and "-5" both end here as 0.
  if (!value || *value < 0) return 0;
  return *value > kMaxCount ? kMaxCount : static_cast<int>(*value);
}

StoredList ReadBatchList(SettingsStore& store) {
  return ReadRows(store.Values(App()), ProgramSection(), kNames);
}

StoredList ScanBatchList(SettingsStore& store, const std::function<void(QAnyStringView)>& each) {
  return ReadRows(store.Values(App()), ProgramSection(), kNames, &each);
}

void SaveBatchList(SettingsStore& store, const ListEdits& edits) {
  if (edits.Changed()) {
    store.StageEdit(App(), std::make_shared<ReplayList>(ProgramSection(), kNames, edits));
    return;
  }
  const StoredList& read = edits.Base();
  QList<std::pair<QString, QString>> missing;
  // ReadRows stops before any row when the count is missing, so the size written is then 0 and the
  // loop below finds nothing.
  if (!read.count_stored) {
    missing.append({QString::fromLatin1(kNames.count_key), QString::number(read.rows.size())});
  }
  for (const int n : read.missing) {
    missing.append(
        {QLatin1String(kNames.word) + QString::number(n), QString::fromLatin1(kUntitledBatch)});
  }
  StageMissingKeys(store, ProgramSection(), std::move(missing));
}

StoredList ReadBatchItems(SettingsStore& store, const QString& name) {
  return ReadRows(store.Values(App()), name, kItems);
}

QStringList LoadBatchItems(SettingsStore& store, const QString& name) {
  return ReadBatchItems(store, name).rows;
}

void SaveBatchItems(SettingsStore& store, const QString& name, const QStringList& items) {
  store.StageEdit(App(), std::make_shared<WriteList>(name, kItems, items));
}

void SaveBatchItems(SettingsStore& store, const QString& name, const ListEdits& edits) {
  if (edits.Changed()) {
    store.StageEdit(App(), std::make_shared<ReplayList>(name, kItems, edits));
  } else if (!edits.Base().count_stored) {
    // Only the count can need filling: ReadRows notes missing rows for names alone.
    StageMissingKeys(store, name, {{QString::fromLatin1(kItems.count_key), QStringLiteral("0")}});
  }
}

RunReads ReadForRun(SettingsStore& store, const QString& name) {
  ReadPlan plan;
  ReadPlan::Section& program = plan.sections.emplace_back();
  program.name = ProgramSection();
  program.singles.push_back({QStringLiteral("MinRun"), std::nullopt});
  program.numbered = PlanRows(kNames);
  // Lets the read report whether the name is listed without keeping the rows.
  program.numbered->match = name;
  // `program` is not used from here on: adding a section may move the first one. Results are
  // fetched by index, 0 for the program section and 1 for the batch.
  ReadPlan::Section& batch = plan.sections.emplace_back();
  batch.name = name;
  batch.numbered = PlanRows(kItems);
  batch.trusted_only = true;

  RunReads reads;
  reads.issue = store.CheckTrustAndRead(App(), plan);
  const std::optional<QString>& minimize = plan.sections[0].singles[0].value;
  reads.minimize_on_run = MinimizeOnRunFrom(minimize.value_or(QStringLiteral("0")));
  reads.minimize_on_run_stored = minimize.has_value();
  ReadPlan::Numbered& names = *plan.sections[0].numbered;
  reads.batch_list.count_stored = names.count_stored;
  // Moved first, so the test below looks at the result's list and not at the emptied plan. With
  // Batch2 missing, the name "untitled batch" counts as listed.
  reads.batch_list.missing = std::move(names.missing);
  // A missing name reads as "Untitled Batch".
  reads.listed = names.matched || (!reads.batch_list.missing.isEmpty() &&
                                   QAnyStringView::compare(QLatin1StringView(kUntitledBatch), name,
                                                           Qt::CaseInsensitive) == 0);
  if (!reads.issue) reads.items = std::move(plan.sections[1].numbered->rows);
  return reads;
}

// The name itself stays in the batch list until a list without it is saved.
bool DeleteBatch(SettingsStore& store, const QString& name) {
  return store.RemoveSection(App(), name);
}

bool ReadMinimizeOnRun(SettingsStore& store) {
  return MinimizeOnRunFrom(
      store.ReadValue(App(), ProgramSection(), QStringLiteral("MinRun"), QStringLiteral("0")));
}

// Tells a missing key from a stored "0", which ReadMinimizeOnRun reads alike.
bool MinimizeOnRunStored(SettingsStore& store) {
  return store.Values(App()).Read(ProgramSection(), QStringLiteral("MinRun")).has_value();
}

void WriteMinimizeOnRun(SettingsStore& store, bool minimize) {
  store.WriteValue(App(), ProgramSection(), QStringLiteral("MinRun"),
                   minimize ? QStringLiteral("1") : QStringLiteral("0"));
}

// Unlike WriteMinimizeOnRun, gives way to a choice stored by another process in the meantime.
void FillMinimizeOnRun(SettingsStore& store, bool minimize) {
  StageMissingKeys(
      store, ProgramSection(),
      {{QStringLiteral("MinRun"), minimize ? QStringLiteral("1") : QStringLiteral("0")}});
}

}  // namespace quorvenex::batch_store
