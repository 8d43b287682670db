#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

namespace quorvenex {

// The content of one settings file: ordered sections of ordered key/value entries. Section
// names and keys compare with Qt's case-insensitive comparison and keep the spelling they
// were first given; lookups go through hashes of the case-folded names, computed without
// building the folded text.
class IniDocument {
 public:
  struct Entry {
    QString key;
    QString value;
    bool operator==(const Entry&) const = default;
  };

  struct Section {
    QString name;
    QList<Entry> entries;
  };

  // The value of `key` in `section`, or null when either does not exist. The pointer stays
  // valid until the document is next changed.
  const QString* Find(const QString& section, const QString& key) const;

  bool HasSection(const QString& section) const;

  // Sets `key` in `section` to `value`, appending the section and the key when they are new;
  // an existing section or key keeps its spelling. Returns whether the document changed.
  bool SetValue(const QString& section, const QString& key, const QString& value);

  // Appends `section` without entries when it is new.
  void AddSection(const QString& section);

  // Removes `section` with all its entries. Returns false when there was no such section.
  bool RemoveSection(const QString& section);

  // The sections in order.
  const std::vector<Section>& Sections() const { return sections_; }

  // Same sections in the same order, with the same spellings and entries.
  bool operator==(const IniDocument& other) const;

 private:
  // A name whose hash depends only on its toCaseFolded() text, equal to any name that compares
  // equal without regard to case. Both fold one code point at a time, as Qt's comparison does. The
  // hash is kept, so that a probe past a different name costs one integer comparison.
  struct FoldedName {
    explicit FoldedName(const QString& name) : text(name), hash(HashOf(name)) {}
    friend bool operator==(const FoldedName& a, const FoldedName& b) noexcept {
      return a.hash == b.hash && a.Equals(b);
    }
    friend size_t qHash(const FoldedName& name, size_t seed) noexcept { return name.hash ^ seed; }
    static size_t HashOf(const QString& name) noexcept;
    bool Equals(const FoldedName& other) const noexcept;

    QString text;
    size_t hash;
  };

  // The position of `section`, or -1.
  qsizetype Position(const QString& section) const;
  // The position of `name`, appended without entries when new.
  qsizetype SectionFor(const QString& name);

  std::vector<Section> sections_;
  // Parallel to sections_: key -> position in Section::entries.
  std::vector<QHash<FoldedName, qsizetype>> key_index_;
  QHash<FoldedName, qsizetype> section_index_;  // name -> position in sections_
  mutable qsizetype last_position_ = -1;        // the section found last
};

}  // namespace quorvenex
