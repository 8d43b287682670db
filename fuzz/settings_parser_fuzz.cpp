// libFuzzer target on the settings file format: whatever the bytes, reading them never fails,
// what is written from the result reads back as the same content and rewrites to the same
// bytes, keys read in numbered order are found as looking each up finds them, and a plan of
// reads answered in one pass over the bytes, when the pass answers, gets the document's answers.
#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "store/ini_format.h"
#include "store/plan_pass.h"
#include "store/read_plan.h"
#include "store/settings_store.h"

namespace {

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "settings format property broken: %s\n", what);
  std::abort();
}

// A parsed document as SettingsValues, for reading only.
class DocumentValues : public quorvenex::SettingsValues {
 public:
  explicit DocumentValues(const quorvenex::IniDocument& document) : document_(document) {}
  std::optional<QString> Read(const QString& section, const QString& key) const override {
    return document_.Find(section, key);
  }
  void ReadNumbered(const QString& section, QLatin1StringView word, int count,
                    const quorvenex::NumberedVisitor& each) const override {
    document_.ReadNumbered(section, word, count, each);
  }
  void Write(const QString&, const QString&, const QString&) override {}
  void WriteNumbered(const QString&, QLatin1StringView, int, const QString&) override {}

 private:
  const quorvenex::IniDocument& document_;
};

int SmallCount(const QString& text) {
  bool ok = false;
  const int n = text.toInt(&ok);
  return ok ? std::clamp(n, 0, 20) : 0;
}

// Plans of the shape a run reads: two sections, one key, a list matched against a text and
// one collected.
quorvenex::ReadPlan Plan(const char* list_section, const char* section, const char* word,
                         const char* match) {
  quorvenex::ReadPlan plan;
  quorvenex::ReadPlan::Numbered list;
  list.count_key = QLatin1StringView("NumBatches");
  list.word = QLatin1StringView("Batch");
  list.parse_count = SmallCount;
  list.max_count = 20;
  list.match = QString::fromUtf8(match);
  plan.sections.push_back(
      {QString::fromUtf8(list_section), {{QStringLiteral("MinRun"), {}}}, list});
  list.count_key = QLatin1StringView("NumItems");
  list.word = QLatin1StringView(word);
  list.match.reset();
  plan.sections.push_back({QString::fromUtf8(section), {}, list, true});
  return plan;
}

QString Answers(const quorvenex::ReadPlan& plan) {
  QString out;
  for (const auto& section : plan.sections) {
    for (const auto& single : section.singles) out += single.value.value_or(QStringLiteral("-"));
    const auto& list = *section.numbered;
    out += QStringLiteral("|%1 %2 %3|").arg(list.count_stored).arg(list.count).arg(list.matched);
    out += list.rows.join(u'\n');
    for (const int n : list.missing) out += QString::number(n) + u',';
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace ini = quorvenex::ini_format;
  const ini::ParseResult first =
      ini::Parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));

  const auto sections = first.document.Sections();

  // Every section and key read can be looked up by its own name.
  for (const auto& section : sections) {
    Check(first.document.HasSection(section.name), "section not found by its name");
    for (const auto& entry : section.entries) {
      const std::optional<QString> value = first.document.Find(section.name, entry.key);
      Check(value && *value == entry.value, "key not found by its name");
    }
  }

  // Numbered keys read in order find what looking each up finds.
  for (const auto& section : sections) {
    for (const char* word : {"Item", "Batch", "k"}) {
      first.document.ReadNumbered(section.name, QLatin1StringView(word), 12,
                                  [&](int n, std::optional<QAnyStringView> value) {
                                    const std::optional<QString> found = first.document.Find(
                                        section.name, QLatin1StringView(word) + QString::number(n));
                                    Check(found.has_value() == value.has_value() &&
                                              (!found || QAnyStringView::equal(*value, *found)),
                                          "numbered key read otherwise than looked up");
                                  });
    }
  }

  // One pass, fed in pieces that end at line ends, as the store feeds it.
  const DocumentValues values(first.document);
  for (const auto& [list_section, section, word, match] :
       {std::tuple{"Program", "k", "Item", "k"}, std::tuple{"program", "Work", "item", "Work"}}) {
    quorvenex::ReadPlan expected = Plan(list_section, section, word, match);
    quorvenex::ReadPlan got = expected;
    expected.Answer(values, true);
    quorvenex::PlanPass pass(got);
    const char* bytes = reinterpret_cast<const char*>(data);
    size_t at = 0;
    for (size_t i = 0; i < size; ++i) {
      if ((bytes[i] == '\n' || bytes[i] == '\r') && (i + at) % 3 == 0) {
        pass.Feed(bytes + at, static_cast<qsizetype>(i + 1 - at));
        at = i + 1;
      }
    }
    if (pass.Finish(bytes + at, static_cast<qsizetype>(size - at))) {
      Check(Answers(got) == Answers(expected), "one pass answered otherwise than the document");
    }
  }

  const QByteArray written = ini::Write(first.document);
  const ini::ParseResult second = ini::Parse(written);
  Check(second.valid_encoding, "written file is not UTF-8");
  Check(second.document == first.document, "parse(write(parse(x))) != parse(x)");
  Check(ini::Write(second.document) == written, "write(parse(write(parse(x)))) != write(parse(x))");
  return 0;
}
