#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quorvenex {

class SettingsValues;

// Reads of one application's values named ahead, so that a store can answer them all in one
// pass over its backing file instead of holding the file and an entry for every key. The
// answers are those that SettingsValues gives: Answer defines them.
struct ReadPlan {
  // One key of a section.
  struct Single {
    QString key;
    std::optional<QString> value;  // answer: the text, or nothing when the key does not exist
  };
  // The numbered keys `word` + 1 to `word` + count of a section, the count read from
  // `count_key` with `parse_count`, which gives 0 to `max_count`.
  struct Numbered {
    QLatin1StringView count_key;
    QLatin1StringView word;
    int (*parse_count)(const QString& text) = nullptr;
    int max_count = 0;
    // When set, the rows are compared with it, without regard to case as
    // QAnyStringView::compare does, and not kept.
    std::optional<QString> match;

    // Answers.
    bool count_stored = false;  // the count key exists
    int count = 0;
    QStringList rows;      // the values that are not empty, in order; none when `match` is set
    bool matched = false;  // some existing row equals `match`
    QList<int> missing;    // the numbers n whose key does not exist
  };
  struct Section {
    QString name;
    std::vector<Single> singles;
    std::optional<Numbered> numbered;
    // Answered only when the store's values may start programs (CheckTrust finds nothing);
    // otherwise the answers stay as when nothing exists.
    bool trusted_only = false;
  };
  std::vector<Section> sections;

  // Sets every answer from `values`; sections that are `trusted_only` only when `trusted`.
  void Answer(const SettingsValues& values, bool trusted);
  // Sets every answer to that of a section without keys.
  void Clear();
};

}  // namespace quorvenex
