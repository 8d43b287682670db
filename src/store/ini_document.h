#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

#include "store/numbered_visitor.h"

namespace quorvenex {

class IniDocument;

namespace ini_format {
struct ParseResult;
ParseResult Parse(QByteArray bytes);
QByteArray Write(const IniDocument& document);
}  // namespace ini_format

// The content of one settings file: ordered sections of ordered key/value entries. Section
// names and keys compare as Qt's case-insensitive comparison does (code points folded one by
// one) and keep the spelling they were first given.
//
// A document read from a file keeps the file's bytes and refers to each name, key and value
// by its place in them: reading costs one pass over the bytes and a few words per entry, and
// a text becomes a QString only when it is asked for. Texts set later are kept as QStrings.
// Lookups hash the asked name as it is: an ASCII one, as nearly every name is, without
// building a folded or composed text. A lookup may index a section (const methods included),
// so a document is used by one thread at a time.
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
    bool operator==(const Section&) const = default;
  };
  IniDocument();
  ~IniDocument();
  IniDocument(const IniDocument&);
  IniDocument(IniDocument&&) noexcept;
  IniDocument& operator=(const IniDocument&);
  IniDocument& operator=(IniDocument&&) noexcept;

  // The value of `key` in `section`, or nothing when either does not exist.
  std::optional<QString> Find(QStringView section, QStringView key) const;

  // Whether `section` exists.
  bool HasSection(QStringView section) const;

  // Calls `each` for n = 1 to `count` with the value of key `word` (ASCII) + n (decimal, no leading
  // zeros) in `section`.
  void ReadNumbered(QStringView section, QLatin1StringView word, int count,
                    const NumberedVisitor& each) const;

  // Sets `key` in `section` to `value`, appending the section and the key when they are new;
  // an existing section or key keeps its spelling. Returns whether the document changed.
  bool SetValue(QStringView section, QStringView key, const QString& value);
  // SetValue with the key `word` + n.
  bool SetNumbered(QStringView section, QLatin1StringView word, int n, const QString& value);

  // Removes `section` with all its entries. Returns false when there was no such section.
  bool RemoveSection(QStringView section);

  // Every section in order, with its entries, each text made a QString: for inspecting a
  // whole document.
  std::vector<Section> Sections() const;

  // Same sections in the same order, with the same spellings and entries.
  bool operator==(const IniDocument& other) const;

  // Whether two section names or keys are the same one, as every lookup compares them.
  static bool SameName(QStringView a, QStringView b);

 private:
  friend ini_format::ParseResult ini_format::Parse(QByteArray bytes);
  friend QByteArray ini_format::Write(const IniDocument& document);

  // Where a text lives. kPlain: bytes_[at, at + size) are its UTF-8 form, as the writer would
  // write it. kEscaped: those bytes still hold escapes and blanks to resolve (a value only).
  // kOwned: owned_[at].
  enum Kind : uint32_t { kPlain = 0, kEscaped = 1, kOwned = 2 };
  struct Text {
    static constexpr int kKindShift = 30;
    static constexpr uint32_t kAscii = 1u << 29;
    static constexpr uint32_t kSizeMask = kAscii - 1;
    uint32_t at = 0;
    // The kind on top, then whether the bytes are all ASCII, then the size in bytes.
    uint32_t bits = uint32_t{kOwned} << kKindShift;
    uint32_t size() const { return bits & kSizeMask; }
    bool ascii() const { return (bits & kAscii) != 0; }
    Kind kind() const { return static_cast<Kind>(bits >> kKindShift); }
  };
  struct StoredEntry {
    Text key;
    Text value;
  };
  struct StoredSection {
    Text name;
    uint32_t hash = 0;
    bool removed = false;
    // False while `entries` are as the parser read them, keys not yet hashed and keys read
    // more than once not yet merged. A section is indexed when it is first looked at, so
    // that a read costs only the sections it uses.
    mutable bool indexed = true;
    mutable uint8_t scans = 0;  // lookups that went through `entries` while not indexed
    mutable std::vector<StoredEntry> entries;
    // The hashes of the keys of `entries`, once indexed; empty until then.
    mutable std::vector<uint32_t> hashes;
    // Open addressing over `entries` (index + 1, 0 for free), built when a key is first looked
    // up past the first few entries, which are searched in order; empty until then.
    mutable std::vector<uint32_t> table;
  };
  class Key;  // an asked key or name: its code points and hash

 public:
  // The largest text a document can refer to in place; larger files are not read.
  static constexpr qsizetype kMaxBytes = Text::kSizeMask;

 private:
  Text Own(const QString& text);
  Text Raw(qsizetype at, qsizetype size, Kind kind, bool ascii) const;
  void Assign(Text& text, const QString& value);
  QString Decode(const Text& text) const;
  // The text, decoded into `scratch` unless it is ASCII in place or a QString already.
  QAnyStringView View(const Text& text, QString& scratch) const;
  bool Matches(const Key& key, const Text& text) const;
  // Whether `key` is the ASCII text `ascii`: Matches, quicker for a key as the writer wrote it.
  bool EqualsAsciiKey(const char* ascii, qsizetype size, const Text& key) const;
  Key KeyOf(const Text& text) const;

  qsizetype FindSection(const Key& name) const;
  qsizetype FindEntry(const StoredSection& section, const Key& key) const;
  // The position of the section, appended without entries when new.
  qsizetype SectionFor(const Key& name, QStringView spelling);
  qsizetype AppendSection(Text name, uint32_t hash);
  // Adds an entry known to be new to an indexed section; `hash` is its key's.
  void AppendEntry(StoredSection& section, StoredEntry entry, uint32_t hash);
  bool Set(QStringView section, const Key& key, QStringView spelling, const QString& value);
  void RebuildSectionTable();

  // For the parser: the section named `name`, appended when new.
  qsizetype AddParsedSection(Text name);
  // For the parser: appends an entry to section `section`; the section is indexed when first
  // looked at. `bytes_left`, the bytes still to parse, bounds how many more may come: a
  // section that grows large reserves room for about as many as its lines so far make likely,
  // rather than grow step by step, copying.
  void AddParsedEntry(qsizetype section, Text key, Text value, qsizetype bytes_left);
  // For AddParsedEntry: room for more entries in a section that is full.
  void GrowParsed(const StoredSection& section, const Text& value, qsizetype bytes_left) const;
  // The hash of a key of an entry.
  uint32_t HashOf(const Text& key) const;
  // Whether `key` may be `word` + n in some spelling; false only when it cannot be.
  bool CouldBeNumbered(const Text& key, QLatin1StringView word) const;
  // ReadNumbered on a section the parser filled and nothing has indexed, when it holds the
  // keys word + 1, word + 2, ... one after another as the writer writes them and no other
  // key that could be one of them: then no key was read twice and no index is needed.
  // Returns false, having called nothing, when the section is not like that.
  bool ReadAsWritten(const StoredSection& section, QLatin1StringView word, int count,
                     const NumberedVisitor& each) const;
  // Hashes the keys of a section the parser filled, and merges the entries of a key read more
  // than once into the first, with the last value. Does nothing for an indexed section.
  void Index(const StoredSection& section) const;
  // Builds the table of an indexed section.
  void BuildTable(const StoredSection& section) const;

  QByteArray bytes_;
  std::vector<QString> owned_;
  std::vector<StoredSection> sections_;
  std::vector<uint32_t> section_table_;  // as StoredSection::table, over sections_
};

inline IniDocument::Text IniDocument::Raw(qsizetype at, qsizetype size, Kind kind,
                                          bool ascii) const {
  Text t;
  t.at = static_cast<uint32_t>(at);
  t.bits = static_cast<uint32_t>(size) | (ascii ? Text::kAscii : 0) |
           (uint32_t{kind} << Text::kKindShift);
  return t;
}

inline void IniDocument::AddParsedEntry(qsizetype section, Text key, Text value,
                                        qsizetype bytes_left) {
  const StoredSection& stored = sections_[static_cast<size_t>(section)];
  if (stored.entries.size() == stored.entries.capacity()) GrowParsed(stored, value, bytes_left);
  stored.entries.push_back(StoredEntry{key, value});
  stored.indexed = false;
}

}  // namespace quorvenex
