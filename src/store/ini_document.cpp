#include "store/ini_document.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

#include "store/ini_text.h"

namespace quorvenex {
namespace {

// Sections with more entries than this get a hash table when a key is looked up past them;
// these first entries are searched in order.
constexpr size_t kSmallSection = 8;

// Lookups of a key in a section nothing has indexed that go through its entries before it is
// indexed.
constexpr uint8_t kScansBeforeIndex = 4;

// The one case fold of names and keys; ASCII, nearly every character, without a table.
// LowerAscii below is the same fold of eight ASCII bytes at once.
char32_t Fold(char32_t c) {
  if (c < 0x80) return c - u'A' < 26u ? c + (u'a' - u'A') : c;
  return QChar::toCaseFolded(c);
}

// The code points of UTF-16 text; an unpaired surrogate reads as U+FFFD, as in Qt's
// case-insensitive comparison.
class Utf16Points {
 public:
  Utf16Points(const char16_t* begin, const char16_t* end) : p_(begin), end_(end) {}
  bool Done() const { return p_ == end_; }
  char32_t Next() {
    const char16_t c = *p_++;
    if (c < 0xD800 || c > 0xDFFF) return c;
    if (QChar::isHighSurrogate(c) && p_ != end_ && QChar::isLowSurrogate(*p_)) {
      return QChar::surrogateToUcs4(c, *p_++);
    }
    return 0xFFFD;
  }

 private:
  const char16_t* p_;
  const char16_t* end_;
};

// The code points of valid UTF-8 text.
class Utf8Points {
 public:
  Utf8Points(const char* begin, const char* end)
      : p_(reinterpret_cast<const uchar*>(begin)), end_(reinterpret_cast<const uchar*>(end)) {}
  bool Done() const { return p_ >= end_; }
  char32_t Next() {
    const uchar c = *p_++;
    if (c < 0x80) return c;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    char32_t code = c & (0x3F >> more);
    for (; more > 0 && p_ < end_; --more) code = (code << 6) | (*p_++ & 0x3F);
    return code;
  }

 private:
  const uchar* p_;
  const uchar* end_;
};

// The hash of a name is taken over its folded code points in UTF-8, eight bytes a step; ASCII
// text, nearly every name, is folded eight bytes at once and never converted.

// `word` with A to Z made a to z, when all its bytes are ASCII: Fold of each byte.
uint64_t LowerAscii(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  const uint64_t upper =
      ((word + kOnes * (0x80 - 'A')) ^ (word + kOnes * (0x7F - 'Z'))) & (kOnes * 0x80);
  return word | (upper >> 2);
}

uint32_t Finish(uint64_t hash) {
  hash ^= hash >> 29;
  hash *= 0xBF58476D1CE4E5B9ULL;
  hash ^= hash >> 32;
  return static_cast<uint32_t>(hash);
}

// Bytes `at` to `at` + 7 in a word: all eight must lie in the text.
uint64_t Word(const uchar* bytes, qsizetype at) {
  uint64_t word;
  std::memcpy(&word, bytes + at, sizeof word);
  return word;
}

// The bytes of text shorter than eight in a word: two overlapping halves, or one by one.
uint64_t ShortWord(const uchar* bytes, qsizetype size) {
  if (size >= 4) {
    uint32_t low;
    uint32_t high;
    std::memcpy(&low, bytes, sizeof low);
    std::memcpy(&high, bytes + size - 4, sizeof high);
    return low | (uint64_t{high} << 32);
  }
  uint64_t word = 0;
  for (qsizetype i = 0; i < size; ++i) word |= uint64_t{bytes[i]} << (8 * i);
  return word;
}

// The hash of `size` bytes, `kFold`: ASCII bytes still to be folded. Words are taken eight
// bytes a step, the last one ending at the text's end, so that a short name costs a step or
// two.
template <bool kFold>
uint32_t HashBytes(const uchar* bytes, qsizetype size) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
  uint64_t hash = kMultiplier ^ static_cast<uint64_t>(size);
  const auto step = [&hash](uint64_t word) {
    if (kFold) word = LowerAscii(word);
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 32;
  };
  if (size < 8) {
    step(ShortWord(bytes, size));
  } else {
    for (qsizetype at = 0; at + 8 < size; at += 8) step(Word(bytes, at));
    step(Word(bytes, size - 8));
  }
  return Finish(hash);
}

// Whether two texts of `size` bytes are the same, a word at a time.
bool SameBytes(const uchar* a, const uchar* b, qsizetype size) {
  if (size < 8) return ShortWord(a, size) == ShortWord(b, size);
  for (qsizetype at = 0; at + 8 < size; at += 8) {
    if (Word(a, at) != Word(b, at)) return false;
  }
  return Word(a, size - 8) == Word(b, size - 8);
}

// The hash of text known to be ASCII.
uint32_t HashAscii(const uchar* text, qsizetype size) { return HashBytes<true>(text, size); }
uint32_t HashAscii(const char16_t* text, qsizetype size) {
  std::array<uchar, 64> narrow;
  if (size > static_cast<qsizetype>(narrow.size())) {
    const QByteArray bytes = QStringView(text, size).toLatin1();
    return HashAscii(reinterpret_cast<const uchar*>(bytes.constData()), size);
  }
  std::copy_n(text, size, narrow.data());
  return HashAscii(narrow.data(), size);
}

// The hash of any text: its code points folded, in UTF-8.
template <typename Points>
uint32_t Hash(Points points) {
  QByteArray folded;
  while (!points.Done()) {
    const char32_t c = Fold(points.Next());
    const QString text = QString::fromUcs4(&c, 1);
    folded += text.toUtf8();
  }
  return HashBytes<false>(reinterpret_cast<const uchar*>(folded.constData()), folded.size());
}

template <typename Char>
bool AllAscii(const Char* text, qsizetype size) {
  for (qsizetype i = 0; i < size; ++i) {
    if (static_cast<uint32_t>(text[i]) >= 0x80) return false;
  }
  return true;
}

template <typename A, typename B>
bool FoldedEqual(A a, B b) {
  while (!a.Done() && !b.Done()) {
    const char32_t x = a.Next();
    const char32_t y = b.Next();
    if (x != y && Fold(x) != Fold(y)) return false;
  }
  return a.Done() && b.Done();
}

Utf16Points PointsOf(QStringView text) {
  const auto* begin = reinterpret_cast<const char16_t*>(text.data());
  return Utf16Points(begin, begin + text.size());
}

// Capacity for a table of `entries`: a power of two, at most half full.
size_t TableSize(size_t entries) { return std::bit_ceil(std::max<size_t>(16, entries * 2)); }

void Insert(std::vector<uint32_t>& table, uint32_t hash, size_t index) {
  const size_t mask = table.size() - 1;
  size_t slot = hash & mask;
  while (table[slot] != 0) slot = (slot + 1) & mask;
  table[slot] = static_cast<uint32_t>(index + 1);
}

}  // namespace

// An asked name or key: UTF-16 text, or UTF-8 text (ASCII when composed from a word and a
// number), and its hash. ASCII, which nearly every name and key is, takes short cuts.
class IniDocument::Key {
 public:
  explicit Key(QStringView text)
      : utf16_(true),
        ascii_(AllAscii(text.utf16(), text.size())),
        data16_(text.utf16()),
        size_(text.size()),
        hash_(ascii_ ? HashAscii(data16_, size_) : Hash(PointsOf(text))) {}
  Key(const char* utf8, qsizetype size)
      : utf16_(false),
        ascii_(AllAscii(reinterpret_cast<const uchar*>(utf8), size)),
        data8_(utf8),
        size_(size),
        hash_(ascii_ ? HashAscii(reinterpret_cast<const uchar*>(utf8), size)
                     : Hash(Utf8Points(utf8, utf8 + size))) {}

  // ASCII text whose hash is known.
  Key(const char* ascii, qsizetype size, uint32_t hash)
      : utf16_(false), ascii_(true), data8_(ascii), size_(size), hash_(hash) {}

  uint32_t hash() const { return hash_; }
  bool ascii() const { return ascii_; }

  template <typename Points>
  bool Equals(Points other) const {
    if (utf16_) {
      const auto* begin = reinterpret_cast<const char16_t*>(data16_);
      return FoldedEqual(Utf16Points(begin, begin + size_), other);
    }
    return FoldedEqual(Utf8Points(data8_, data8_ + size_), other);
  }

  // For an ASCII key: equality with ASCII bytes.
  bool EqualsAscii(const char* other, qsizetype size) const {
    if (size != size_) return false;
    if (!utf16_ && SameBytes(reinterpret_cast<const uchar*>(data8_),
                             reinterpret_cast<const uchar*>(other), size)) {
      return true;
    }
    const auto* bytes = reinterpret_cast<const uchar*>(other);
    return utf16_ ? SameAscii(data16_, bytes)
                  : SameAscii(reinterpret_cast<const uchar*>(data8_), bytes);
  }

  // For an ASCII key: equality with any UTF-16 text. No other character folds to ASCII but
  // the BMP ones folded here, so a text of another length never matches.
  bool EqualsUtf16(QStringView other) const {
    if (other.size() != size_) return false;
    const auto* units = reinterpret_cast<const char16_t*>(other.utf16());
    for (qsizetype i = 0; i < size_; ++i) {
      char32_t c = units[i];
      if (c >= 0x80) c = c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : QChar::toCaseFolded(c);
      const char32_t mine = utf16_ ? data16_[i] : static_cast<uchar>(data8_[i]);
      if (Fold(mine) != Fold(c)) return false;
    }
    return true;
  }

 private:
  template <typename Char>
  bool SameAscii(const Char* mine, const uchar* other) const {
    for (qsizetype i = 0; i < size_; ++i) {
      const auto a = static_cast<char32_t>(mine[i]);
      const char32_t b = other[i];
      if (a != b && Fold(a) != Fold(b)) return false;
    }
    return true;
  }

  bool utf16_;
  bool ascii_;
  const char16_t* data16_ = nullptr;
  const char* data8_ = nullptr;
  qsizetype size_;
  uint32_t hash_;
};

namespace {

// The keys word + n of one ASCII word, built in place: word + n, then each next one, which
// costs a digit or two.
class NumberedKeys {
 public:
  NumberedKeys(QLatin1StringView word, int n)
      : prefix_(std::min<qsizetype>(word.size(), kWordRoom)) {
    std::copy_n(word.data(), prefix_, buffer_.data());
    size_ = std::to_chars(buffer_.data() + prefix_, buffer_.data() + buffer_.size(), n).ptr -
            buffer_.data();
  }
  // From word + n to word + (n + 1).
  void Next() {
    qsizetype i = size_ - 1;
    while (i >= prefix_ && buffer_[static_cast<size_t>(i)] == '9') {
      buffer_[static_cast<size_t>(i--)] = '0';
    }
    if (i >= prefix_) {
      ++buffer_[static_cast<size_t>(i)];
    } else {  // 99 to 100
      buffer_[static_cast<size_t>(prefix_)] = '1';
      buffer_[static_cast<size_t>(size_++)] = '0';
    }
  }
  const char* data() const { return buffer_.data(); }
  qsizetype size() const { return size_; }
  uint32_t Hash() const { return HashAscii(reinterpret_cast<const uchar*>(buffer_.data()), size_); }

 private:
  static constexpr qsizetype kWordRoom = 48;
  std::array<char, kWordRoom + 12> buffer_{};
  qsizetype prefix_;
  qsizetype size_ = 0;
};

}  // namespace

IniDocument::IniDocument() = default;
IniDocument::~IniDocument() = default;
IniDocument::IniDocument(const IniDocument&) = default;
IniDocument::IniDocument(IniDocument&&) noexcept = default;
IniDocument& IniDocument::operator=(const IniDocument&) = default;
IniDocument& IniDocument::operator=(IniDocument&&) noexcept = default;

IniDocument::Text IniDocument::Own(const QString& text) {
  owned_.push_back(text);
  Text t;
  t.at = static_cast<uint32_t>(owned_.size() - 1);
  return t;
}

void IniDocument::Assign(Text& text, const QString& value) {
  if (text.kind() == kOwned) {
    owned_[text.at] = value;  // the slot is reused, so rewriting a value costs no memory
  } else {
    text = Own(value);
  }
}

QString IniDocument::Decode(const Text& text) const {
  switch (text.kind()) {
    case kPlain:
      return ini_text::FromUtf8(bytes_.constData() + text.at, text.size());
    case kEscaped:
      return ini_text::Unescape(ini_text::FromUtf8(bytes_.constData() + text.at, text.size()));
    case kOwned:
      break;
  }
  return owned_[text.at];
}

QAnyStringView IniDocument::View(const Text& text, QString& scratch) const {
  switch (text.kind()) {
    case kOwned:
      return owned_[text.at];
    case kPlain:
      // ASCII, which most values are, is seen as it is in the file.
      if (text.ascii()) return QLatin1StringView(bytes_.constData() + text.at, text.size());
      break;
    case kEscaped:
      break;
  }
  scratch = Decode(text);
  return scratch;
}

bool IniDocument::EqualsAsciiKey(const char* ascii, qsizetype size, const Text& key) const {
  // As the writer wrote it, the key is these very bytes; else it may differ in case only.
  if (key.kind() == kPlain && key.size() == static_cast<uint32_t>(size) &&
      SameBytes(reinterpret_cast<const uchar*>(bytes_.constData() + key.at),
                reinterpret_cast<const uchar*>(ascii), size)) {
    return true;
  }
  return Matches(Key(ascii, size, 0), key);  // the hash is not compared
}

bool IniDocument::Matches(const Key& key, const Text& text) const {
  if (key.ascii()) {
    if (text.kind() == kOwned) return key.EqualsUtf16(owned_[text.at]);
    if (text.kind() == kPlain && text.ascii()) {
      return key.EqualsAscii(bytes_.constData() + text.at, text.size());
    }
  }
  if (text.kind() == kOwned) return key.Equals(PointsOf(owned_[text.at]));
  if (text.kind() == kPlain) {
    const char* begin = bytes_.constData() + text.at;
    return key.Equals(Utf8Points(begin, begin + text.size()));
  }
  const QString decoded = Decode(text);
  return key.Equals(PointsOf(decoded));
}

IniDocument::Key IniDocument::KeyOf(const Text& text) const {
  // Names and keys are plain or owned; the parser resolves the others.
  if (text.kind() == kOwned) return Key(QStringView(owned_[text.at]));
  const char* begin = bytes_.constData() + text.at;
  if (!text.ascii()) return Key(begin, text.size());
  return Key(begin, text.size(), HashAscii(reinterpret_cast<const uchar*>(begin), text.size()));
}

qsizetype IniDocument::AddParsedSection(Text name) {
  const Key key = KeyOf(name);
  const qsizetype found = FindSection(key);
  return found >= 0 ? found : AppendSection(name, key.hash());
}

qsizetype IniDocument::AppendSection(Text name, uint32_t hash) {
  StoredSection section;
  section.name = name;
  section.hash = hash;
  sections_.push_back(std::move(section));
  const size_t count = sections_.size();
  if (count * 2 > section_table_.size()) {
    RebuildSectionTable();
  } else {
    Insert(section_table_, hash, count - 1);
  }
  return static_cast<qsizetype>(count - 1);
}

void IniDocument::GrowParsed(const StoredSection& section, const Text& value,
                             qsizetype bytes_left) const {
  std::vector<StoredEntry>& entries = section.entries;
  if (entries.size() < 64) return;  // grown step by step
  // As many more as the bytes left hold lines as long as this section's so far (values lie in
  // the file's bytes, in order), and at least half as many again.
  const size_t span = value.at - entries.front().value.at;
  const size_t line = std::max<size_t>(3, span / (entries.size() - 1));
  const size_t likely = static_cast<size_t>(bytes_left) / line + 1;
  entries.reserve(entries.size() + std::max(likely, entries.size() / 2));
}

uint32_t IniDocument::HashOf(const Text& key) const {
  if (key.kind() == kPlain && key.ascii()) {
    return HashAscii(reinterpret_cast<const uchar*>(bytes_.constData() + key.at), key.size());
  }
  return KeyOf(key).hash();
}

void IniDocument::Index(const StoredSection& section) const {
  if (section.indexed) return;
  section.indexed = true;
  section.table = {};
  std::vector<StoredEntry>& entries = section.entries;
  std::vector<uint32_t>& hashes = section.hashes;
  const size_t count = entries.size();
  hashes.resize(count);
  for (size_t i = 0; i < count; ++i) hashes[i] = HashOf(entries[i].key);
  if (count < 2) return;
  // A key read more than once is rare. One bit per hash value, about sixteen bits a key, finds
  // the entries whose hash may have come before; only those are compared, so that a large
  // section costs a pass over its hashes and no table.
  const size_t bits = std::bit_ceil(std::max<size_t>(64, count * 16));
  const auto bit = [bits](uint32_t hash) { return hash & (bits - 1); };
  std::vector<uint64_t> seen(bits / 64);
  std::vector<uint64_t> twice(bits / 64);
  const auto has = [](const std::vector<uint64_t>& set, size_t b) {
    return (set[b / 64] >> (b % 64) & 1) != 0;
  };
  bool any = false;
  for (const uint32_t hash : hashes) {
    const size_t b = bit(hash);
    std::vector<uint64_t>& set = has(seen, b) ? twice : seen;
    any = any || &set == &twice;
    set[b / 64] |= uint64_t{1} << (b % 64);
  }
  if (!any) return;
  // Each entry whose bit was seen twice, in order: every key read more than once is among
  // them. A key read before keeps its place and spelling and takes the later value.
  std::vector<uint32_t> group;
  for (size_t i = 0; i < count; ++i) {
    if (has(twice, bit(hashes[i]))) group.push_back(static_cast<uint32_t>(i));
  }
  std::vector<uint32_t> table(TableSize(group.size()), 0);  // entries' index + 1
  std::vector<uint32_t> dropped;
  const size_t mask = table.size() - 1;
  for (const uint32_t i : group) {
    const StoredEntry& entry = entries[i];
    size_t slot = hashes[i] & mask;
    StoredEntry* earlier = nullptr;
    for (; table[slot] != 0 && !earlier; slot = (slot + 1) & mask) {
      const uint32_t other = table[slot] - 1;
      if (hashes[other] == hashes[i] && Matches(KeyOf(entry.key), entries[other].key)) {
        earlier = &entries[other];
      }
    }
    if (earlier) {
      earlier->value = entry.value;
      dropped.push_back(i);
    } else {
      table[slot] = i + 1;
    }
  }
  if (dropped.empty()) return;
  size_t kept = 0;
  size_t next_dropped = 0;
  for (size_t i = 0; i < count; ++i) {
    if (next_dropped < dropped.size() && dropped[next_dropped] == i) {
      ++next_dropped;
      continue;
    }
    hashes[kept] = hashes[i];
    entries[kept++] = entries[i];
  }
  entries.resize(kept);
  hashes.resize(kept);
}

void IniDocument::BuildTable(const StoredSection& section) const {
  section.table.assign(TableSize(section.entries.size()), 0);
  for (size_t i = 0; i < section.entries.size(); ++i) {
    Insert(section.table, section.hashes[i], i);
  }
}

qsizetype IniDocument::FindSection(const Key& name) const {
  if (section_table_.empty()) return -1;
  const size_t mask = section_table_.size() - 1;
  for (size_t slot = name.hash() & mask; section_table_[slot] != 0; slot = (slot + 1) & mask) {
    const size_t index = section_table_[slot] - 1;
    const StoredSection& section = sections_[index];
    if (section.hash == name.hash() && Matches(name, section.name)) {
      return static_cast<qsizetype>(index);
    }
  }
  return -1;
}

qsizetype IniDocument::FindEntry(const StoredSection& section, const Key& key) const {
  Index(section);
  // The first entries in order: all of a small section, and of a large one the counts the
  // writer puts first, so that a section read in order (ReadNumbered) needs no table.
  const size_t first = std::min(section.entries.size(), kSmallSection);
  for (size_t i = 0; i < first; ++i) {
    if (section.hashes[i] == key.hash() && Matches(key, section.entries[i].key)) {
      return static_cast<qsizetype>(i);
    }
  }
  if (section.entries.size() <= kSmallSection) return -1;
  if (section.table.empty()) BuildTable(section);
  const size_t mask = section.table.size() - 1;
  for (size_t slot = key.hash() & mask; section.table[slot] != 0; slot = (slot + 1) & mask) {
    const size_t index = section.table[slot] - 1;
    if (section.hashes[index] == key.hash() && Matches(key, section.entries[index].key)) {
      return static_cast<qsizetype>(index);
    }
  }
  return -1;
}

void IniDocument::AppendEntry(StoredSection& section, StoredEntry entry, uint32_t hash) {
  section.entries.push_back(entry);
  section.hashes.push_back(hash);
  const size_t count = section.entries.size();
  if (section.table.empty()) return;  // built when first needed
  if (count * 2 > section.table.size()) {
    BuildTable(section);
  } else {
    Insert(section.table, hash, count - 1);
  }
}

void IniDocument::RebuildSectionTable() {
  size_t live = 0;
  for (const StoredSection& s : sections_) live += !s.removed;
  section_table_.assign(TableSize(live), 0);
  for (size_t i = 0; i < sections_.size(); ++i) {
    if (!sections_[i].removed) Insert(section_table_, sections_[i].hash, i);
  }
}

qsizetype IniDocument::SectionFor(const Key& name, QStringView spelling) {
  const qsizetype found = FindSection(name);
  if (found >= 0) return found;
  return AppendSection(Own(spelling.toString()), name.hash());
}

std::optional<QString> IniDocument::Find(QStringView section, QStringView key) const {
  const qsizetype s = FindSection(Key(section));
  if (s < 0) return std::nullopt;
  const StoredSection& stored = sections_[static_cast<size_t>(s)];
  const Key wanted(key);
  // The first few lookups in a section nothing has indexed go through its entries, the last
  // one of the key winning: cheaper than an index, which a section then read in order
  // (ReadNumbered, after its count) never needs.
  if (!stored.indexed && stored.scans < kScansBeforeIndex) {
    ++stored.scans;
    const StoredEntry* last = nullptr;
    const char32_t first = key.isEmpty() ? 0 : Fold(key.front().unicode());
    for (const StoredEntry& entry : stored.entries) {
      // ASCII folds to ASCII of the same length, byte by byte.
      if (wanted.ascii() && entry.key.kind() == kPlain && entry.key.ascii() &&
          (entry.key.size() != static_cast<uint32_t>(key.size()) ||
           (!key.isEmpty() && Fold(static_cast<uchar>(bytes_[entry.key.at])) != first))) {
        continue;
      }
      if (Matches(wanted, entry.key)) last = &entry;
    }
    if (!last) return std::nullopt;
    return Decode(last->value);
  }
  const qsizetype e = FindEntry(stored, wanted);
  if (e < 0) return std::nullopt;
  return Decode(stored.entries[static_cast<size_t>(e)].value);
}

bool IniDocument::SameName(QStringView a, QStringView b) {
  return FoldedEqual(PointsOf(a), PointsOf(b));
}

bool IniDocument::HasSection(QStringView section) const { return FindSection(Key(section)) >= 0; }

bool IniDocument::CouldBeNumbered(const Text& key, QLatin1StringView word) const {
  // Another ASCII spelling can only differ in case; any other text is not looked into.
  if (key.kind() != kPlain || !key.ascii()) return true;
  const auto size = static_cast<qsizetype>(key.size());
  if (size <= word.size()) return false;
  const char* bytes = bytes_.constData() + key.at;
  for (qsizetype i = 0; i < word.size(); ++i) {
    if (Fold(static_cast<uchar>(bytes[i])) != Fold(static_cast<uchar>(word.data()[i])))
      return false;
  }
  return std::all_of(bytes + word.size(), bytes + size,
                     [](char c) { return c >= '0' && c <= '9'; });
}

bool IniDocument::ReadAsWritten(const StoredSection& section, QLatin1StringView word, int count,
                                const NumberedVisitor& each) const {
  if (section.indexed) return false;
  const std::vector<StoredEntry>& entries = section.entries;
  NumberedKeys keys(word, 1);
  const auto as_written = [&](const Text& key) {
    return key.kind() == kPlain && key.size() == static_cast<uint32_t>(keys.size()) &&
           SameBytes(reinterpret_cast<const uchar*>(bytes_.constData() + key.at),
                     reinterpret_cast<const uchar*>(keys.data()), keys.size());
  };
  // The run word + 1, word + 2, ... as the writer writes it: distinct keys, none read twice.
  size_t first = 0;
  while (first < entries.size() && !as_written(entries[first].key)) ++first;
  size_t end = first;
  for (; end < entries.size() && as_written(entries[end].key); ++end) keys.Next();
  for (size_t i = 0; i < entries.size(); ++i) {
    if ((i < first || i >= end) && CouldBeNumbered(entries[i].key, word)) return false;
  }
  QString scratch;
  const size_t run = end - first;
  for (int n = 1; n <= count; ++n) {
    if (static_cast<size_t>(n) <= run) {
      each(n, View(entries[first + static_cast<size_t>(n) - 1].value, scratch));
    } else {
      each(n, std::nullopt);
    }
  }
  return true;
}

void IniDocument::ReadNumbered(QStringView section, QLatin1StringView word, int count,
                               const NumberedVisitor& each) const {
  const qsizetype s = FindSection(Key(section));
  const StoredSection* stored = s >= 0 ? &sections_[static_cast<size_t>(s)] : nullptr;
  if (stored && ReadAsWritten(*stored, word, count, each)) return;
  if (stored) Index(*stored);
  NumberedKeys keys(word, 1);
  QString scratch;
  size_t next = 0;  // where the next key most likely is: right after the last one found
  for (int n = 1; n <= count; ++n, keys.Next()) {
    const StoredEntry* entry = nullptr;
    if (stored) {
      const auto& entries = stored->entries;
      if (next < entries.size() && EqualsAsciiKey(keys.data(), keys.size(), entries[next].key)) {
        entry = &entries[next++];
      } else {
        const qsizetype e = FindEntry(*stored, Key(keys.data(), keys.size(), keys.Hash()));
        if (e >= 0) {
          entry = &entries[static_cast<size_t>(e)];
          next = static_cast<size_t>(e) + 1;
        }
      }
    }
    if (entry) {
      each(n, View(entry->value, scratch));
    } else {
      each(n, std::nullopt);
    }
  }
}

bool IniDocument::Set(QStringView section, const Key& key, QStringView spelling,
                      const QString& value) {
  const size_t sections_before = sections_.size();
  const auto s = static_cast<size_t>(SectionFor(Key(section), section));
  const bool new_section = sections_.size() != sections_before;
  StoredSection& stored = sections_[s];
  const qsizetype e = FindEntry(stored, key);
  if (e >= 0) {
    Text& text = stored.entries[static_cast<size_t>(e)].value;
    QString scratch;
    if (QAnyStringView::equal(View(text, scratch), value)) return new_section;
    Assign(text, value);
    return true;
  }
  StoredEntry entry;
  entry.key = Own(spelling.toString());
  entry.value = Own(value);
  AppendEntry(stored, entry, key.hash());
  return true;
}

bool IniDocument::SetValue(QStringView section, QStringView key, const QString& value) {
  return Set(section, Key(key), key, value);
}

bool IniDocument::SetNumbered(QStringView section, QLatin1StringView word, int n,
                              const QString& value) {
  const NumberedKeys key(word, n);
  return Set(section, Key(key.data(), key.size(), key.Hash()),
             QString::fromLatin1(key.data(), key.size()), value);
}

bool IniDocument::RemoveSection(QStringView section) {
  const qsizetype s = FindSection(Key(section));
  if (s < 0) return false;
  StoredSection& stored = sections_[static_cast<size_t>(s)];
  stored.removed = true;
  stored.indexed = true;
  stored.entries = {};
  stored.hashes = {};
  stored.table = {};
  // Sections go one user operation at a time, so rebuilding the table is cheap enough.
  RebuildSectionTable();
  return true;
}

std::vector<IniDocument::Section> IniDocument::Sections() const {
  std::vector<Section> sections;
  for (const StoredSection& stored : sections_) {
    if (stored.removed) continue;
    Index(stored);
    Section section{Decode(stored.name), {}};
    section.entries.reserve(static_cast<qsizetype>(stored.entries.size()));
    for (const StoredEntry& e : stored.entries) {
      section.entries.append(Entry{Decode(e.key), Decode(e.value)});
    }
    sections.push_back(std::move(section));
  }
  return sections;
}

bool IniDocument::operator==(const IniDocument& other) const {
  return Sections() == other.Sections();
}

}  // namespace quorvenex
