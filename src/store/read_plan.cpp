#include "store/read_plan.h"

#include <QAnyStringView>

#include "store/settings_store.h"

namespace quorvenex {

void ReadPlan::Clear() {
  for (Section& section : sections) {
    for (Single& single : section.singles) single.value.reset();
    if (section.numbered) {
      Numbered& list = *section.numbered;
      list.count_stored = false;
      list.count = 0;
      list.rows.clear();
      list.matched = false;
      list.missing.clear();
    }
  }
}

void ReadPlan::Answer(const SettingsValues& values, bool trusted) {
  Clear();
  for (Section& section : sections) {
    if (section.trusted_only && !trusted) continue;
    for (Single& single : section.singles) single.value = values.Read(section.name, single.key);
    if (!section.numbered) continue;
    Numbered& list = *section.numbered;
    const std::optional<QString> count_text = values.Read(section.name, list.count_key);
    list.count_stored = count_text.has_value();
    list.count = count_text ? list.parse_count(*count_text) : 0;
    if (list.count == 0) continue;
    values.ReadNumbered(
        section.name, list.word, list.count, [&list](int n, std::optional<QAnyStringView> value) {
          if (!value) {
            list.missing.append(n);
          } else if (list.match) {
            if (!list.matched &&
                QAnyStringView::compare(*value, *list.match, Qt::CaseInsensitive) == 0) {
              list.matched = true;
            }
          } else if (!value->isEmpty()) {
            list.rows.append(value->toString());
          }
        });
  }
}

}  // namespace quorvenex
