#include "store/plan_pass.h"

#include <QAnyStringView>
#include <QByteArrayView>

#include <algorithm>
#include <charconv>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "store/ini_document.h"
#include "store/ini_text.h"
#include "store/plain_bytes.h"

namespace quorvenex {
namespace {

// The longest word whose numbered keys are compared as a whole (PlanPass::expected_ holds
// the word, up to 10 digits and '=').
constexpr qsizetype kLongestQuickWord = 16;

// Space, tab, VT and FF: the blanks around names, keys and values.
bool IsBlank(uchar c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

bool IsLineEnd(uchar c) { return c == '\n' || c == '\r'; }

// A byte of ASCII text that stands for itself: no control character, DEL, backslash or byte
// beyond ASCII.
bool IsPlain(uchar c) { return c >= 0x20 && c < 0x7F && c != '\\'; }

uchar LowerAscii(uchar c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

bool SameAscii(const char* a, const char* b, qsizetype size) {
  for (qsizetype i = 0; i < size; ++i) {
    if (LowerAscii(static_cast<uchar>(a[i])) != LowerAscii(static_cast<uchar>(b[i]))) return false;
  }
  return true;
}

bool IsAscii(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// The first LF or CR at or after `p`, or `end`.
const uchar* FindLineEnd(const uchar* p, const uchar* end) {
#ifdef __SSE2__
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int mask =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)));
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  while (p < end && !IsLineEnd(*p)) ++p;
  return p;
}

// The text of a name, key or value of the file, escapes resolved and blanks dropped at its
// ends, as the parser makes it.
QString Decoded(const uchar* begin, const uchar* end) {
  return ini_text::Unescape(ini_text::FromUtf8(reinterpret_cast<const char*>(begin), end - begin));
}

}  // namespace

QString PlanPass::Part::ToString() const { return ascii ? QString::fromLatin1(ascii, size) : text; }

PlanPass::PlanPass(ReadPlan& plan) : plan_(plan) {
  found_.resize(plan.sections.size());
  for (size_t s = 0; s < plan.sections.size(); ++s) {
    const ReadPlan::Section& section = plan.sections[s];
    ascii_names_.push_back(IsAscii(section.name));
    found_[s].singles.resize(section.singles.size());
    for (const ReadPlan::Single& single : section.singles) {
      found_[s].single_ascii.push_back(IsAscii(single.key));
    }
    if (section.numbered) {
      const ReadPlan::Numbered& list = *section.numbered;
      found_[s].count_key = list.count_key;
      const auto numbered = [&list](const QString& key) {
        Part part;
        part.text = key;
        return NumberOf(part, list.word, INT_MAX) != 0;
      };
      // The key as the writer writes it must fit expected_, for the quick comparison.
      found_[s].only_numbered =
          list.word.size() <= kLongestQuickWord && !numbered(found_[s].count_key) &&
          std::none_of(section.singles.begin(), section.singles.end(),
                       [&](const ReadPlan::Single& single) { return numbered(single.key); });
      found_[s].seen.assign(static_cast<size_t>(section.numbered->max_count) / 64 + 1, 0);
    }
    for (size_t t = 0; t < s; ++t) {
      if (IniDocument::SameName(plan.sections[t].name, section.name)) failed_ = true;
    }
  }
}

void PlanPass::Feed(const char* data, qsizetype size) {
  Lines(reinterpret_cast<const uchar*>(data), reinterpret_cast<const uchar*>(data) + size);
}

void PlanPass::Lines(const uchar* p, const uchar* end) {
  if (!started_ && p < end) {
    started_ = true;
    if (end - p >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
      failed_ = true;  // UTF-16
    }
    if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
  }
  if (after_cr_ && p < end && *p == '\n') ++p;  // the LF of a CRLF
  after_cr_ = false;
  while (p < end && !failed_) {
    // Nearly every line is plain to its end; a byte that is not ends the quick look.
    const uchar* line_end = plain_bytes::Skip(p, end, false);
    const bool plain = line_end == end || IsLineEnd(*line_end);
    if (!plain) line_end = FindLineEnd(line_end, end);
    Line(p, line_end, plain);
    if (line_end == end) break;
    p = line_end + 1;
    if (*line_end == '\r') {
      if (p == end) {
        after_cr_ = true;
      } else if (*p == '\n') {
        ++p;
      }
    }
  }
}

void PlanPass::Line(const uchar* begin, const uchar* end, bool plain) {
  const uchar* first = begin;
  while (first < end && IsBlank(*first)) ++first;
  if (first == end || *first == ';' || *first == '#') return;  // blank, comment
  if (*first == '[') {
    const uchar* last = end;  // past the last byte that is not a blank
    while (IsBlank(last[-1])) --last;
    if (last - 1 > first && last[-1] == ']') {
      Header(first + 1, last - 1);
      return;
    }
  }
  if (current_ >= 0) Entry(first, end, plain);
}

void PlanPass::Header(const uchar* begin, const uchar* end) {
  current_ = -1;
  while (begin < end && IsBlank(*begin)) ++begin;
  while (end > begin && IsBlank(end[-1])) --end;
  Part name;
  if (std::all_of(begin, end, IsPlain)) {
    name.ascii = reinterpret_cast<const char*>(begin);
    name.size = end - begin;
  } else {
    if (!QByteArrayView(begin, end - begin).isValidUtf8()) {
      failed_ = true;
      return;
    }
    name.text = Decoded(begin, end);
  }
  for (size_t s = 0; s < plan_.sections.size(); ++s) {
    if (Same(name, plan_.sections[s].name, ascii_names_[s])) {
      current_ = static_cast<int>(s);
      if (plan_.sections[s].numbered) Expect(*plan_.sections[s].numbered, 0);
      break;
    }
  }
}

void PlanPass::Expect(const ReadPlan::Numbered& list, int n) {
  if (n == expected_n_ && n > 0) {
    // The number in place plus one, as nearly always: a digit or two change.
    ++expected_n_;
    qsizetype i = expected_size_ - 2;  // the last digit
    while (expected_[i] == '9') expected_[i--] = '0';
    if (expected_[i] >= '0' && expected_[i] <= '8') {
      ++expected_[i];
      return;
    }
    // 9…9 to 10…0: one digit more.
    expected_[i + 1] = '1';
    expected_[expected_size_ - 1] = '0';
    expected_[expected_size_++] = '=';
    return;
  }
  expected_n_ = n + 1;
  const qsizetype word = std::min<qsizetype>(list.word.size(), kLongestQuickWord);
  std::memcpy(expected_, list.word.data(), static_cast<size_t>(word));
  char* digits_end = std::to_chars(expected_ + word, expected_ + sizeof expected_ - 1, n + 1).ptr;
  *digits_end = '=';
  expected_size_ = digits_end + 1 - expected_;
}

bool PlanPass::Same(const Part& key, const QString& name, bool name_ascii) const {
  if (key.ascii && name_ascii) {
    if (key.size != name.size()) return false;
    for (qsizetype i = 0; i < key.size; ++i) {
      if (LowerAscii(static_cast<uchar>(key.ascii[i])) !=
          LowerAscii(static_cast<uchar>(name[i].unicode()))) {
        return false;
      }
    }
    return true;
  }
  return IniDocument::SameName(key.ToString(), name);
}

void PlanPass::Entry(const uchar* first, const uchar* end, bool plain) {
  if (plain) {
    // The common line: ASCII text without escapes, "key=value"; in a numbered list, most
    // often the key that follows the last one, as written.
    Found& found = found_[static_cast<size_t>(current_)];
    if (found.only_numbered && end - first >= expected_size_ &&
        std::memcmp(first, expected_, static_cast<size_t>(expected_size_)) == 0) {
      const uchar* value_begin = first + expected_size_;
      const uchar* value_end = end;
      while (value_begin < value_end && *value_begin == ' ') ++value_begin;
      while (value_end > value_begin && value_end[-1] == ' ') --value_end;
      Part value;
      value.ascii = reinterpret_cast<const char*>(value_begin);
      value.size = value_end - value_begin;
      Row(*plan_.sections[static_cast<size_t>(current_)].numbered, found, expected_n_, value);
      return;
    }
    const uchar* separator =
        static_cast<const uchar*>(std::memchr(first, '=', static_cast<size_t>(end - first)));
    if (!separator) return;  // a line that means nothing
    const uchar* key_end = separator;
    while (key_end > first && key_end[-1] == ' ') --key_end;
    Part key;
    key.ascii = reinterpret_cast<const char*>(first);
    key.size = key_end - first;
    Take(key, separator + 1, end, true);
    return;
  }
  // Any other: the key ends at the first '=' that no backslash escapes.
  const uchar* separator = first;
  while (separator < end && *separator != '=') separator += *separator == '\\' ? 2 : 1;
  if (separator >= end) return;
  if (!QByteArrayView(first, end - first).isValidUtf8()) {
    failed_ = true;
    return;
  }
  Part key;
  key.text = Decoded(first, separator);
  Take(key, separator + 1, end, false);
}

void PlanPass::Take(const Part& key, const uchar* value_begin, const uchar* value_end, bool ascii) {
  // The value as the parser takes it, decoded only when the key is wanted.
  Part value;
  bool value_made = false;
  const auto value_part = [&]() -> const Part& {
    if (!value_made) {
      value_made = true;
      if (ascii) {
        while (value_begin < value_end && *value_begin == ' ') ++value_begin;
        while (value_end > value_begin && value_end[-1] == ' ') --value_end;
        value.ascii = reinterpret_cast<const char*>(value_begin);
        value.size = value_end - value_begin;
      } else {
        value.text = Decoded(value_begin, value_end);
      }
    }
    return value;
  };
  {
    ReadPlan::Section& section = plan_.sections[static_cast<size_t>(current_)];
    Found& found = found_[static_cast<size_t>(current_)];
    for (size_t i = 0; i < section.singles.size(); ++i) {
      if (Same(key, section.singles[i].key, found.single_ascii[i])) {
        found.singles[i] = value_part().ToString();  // the last one wins
      }
    }
    if (!section.numbered) return;
    ReadPlan::Numbered& list = *section.numbered;
    if (Same(key, found.count_key, true)) {
      found.count_text = value_part().ToString();
    } else if (const int n = NumberOf(key, list.word, list.max_count); n > 0) {
      Row(list, found, n, value_part());
    }
  }
}

namespace {

// n when `digits` are a decimal number from 1 to `max` without a leading zero; else 0.
template <typename Char>
int NumberIn(const Char* digits, qsizetype size, int max) {
  if (size == 0 || size > 9 || digits[0] == '0') return 0;
  int n = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const unsigned digit = static_cast<unsigned>(digits[i]) - '0';
    if (digit > 9) return 0;
    n = n * 10 + static_cast<int>(digit);
  }
  return n <= max ? n : 0;
}

}  // namespace

int PlanPass::NumberOf(const Part& key, QLatin1StringView word, int max) {
  if (key.ascii) {
    if (key.size <= word.size() || !SameAscii(key.ascii, word.data(), word.size())) return 0;
    return NumberIn(reinterpret_cast<const uchar*>(key.ascii) + word.size(), key.size - word.size(),
                    max);
  }
  // Only ASCII digits fold to ASCII digits, and a word ends with a letter: the number is the
  // run of digits at the end.
  const QStringView text = key.text;
  qsizetype digits = text.size();
  while (digits > 0 && text[digits - 1] >= u'0' && text[digits - 1] <= u'9') --digits;
  if (digits == text.size() || !IniDocument::SameName(text.first(digits), QString(word))) return 0;
  return NumberIn(text.utf16() + digits, text.size() - digits, max);
}

void PlanPass::Row(ReadPlan::Numbered& list, Found& found, int n, const Part& value) {
  if (n > list.max_count) return;  // past any count
  uint64_t& bits = found.seen[static_cast<size_t>(n) / 64];
  const uint64_t bit = uint64_t{1} << (n % 64);
  if ((bits & bit) != 0) {
    failed_ = true;  // which one wins is the document's to say
    return;
  }
  bits |= bit;
  Expect(list, n);
  if (list.match) {
    if (n >= found.first_match) return;
    const bool same =
        value.ascii && IsAscii(*list.match)
            ? value.size == list.match->size() &&
                  QAnyStringView::compare(QLatin1StringView(value.ascii, value.size), *list.match,
                                          Qt::CaseInsensitive) == 0
            : QAnyStringView::compare(value.ToString(), *list.match, Qt::CaseInsensitive) == 0;
    if (same) found.first_match = n;
    return;
  }
  if (value.ascii ? value.size == 0 : value.text.isEmpty()) return;
  if (!found.rows.empty() && found.rows.back().first > n) found.in_order = false;
  found.rows.emplace_back(n, value.ToString());
}

bool PlanPass::Finish(const char* data, qsizetype size) {
  if (size > 0) {
    Lines(reinterpret_cast<const uchar*>(data), reinterpret_cast<const uchar*>(data) + size);
  }
  if (failed_) return false;
  plan_.Clear();
  for (size_t s = 0; s < plan_.sections.size(); ++s) {
    ReadPlan::Section& section = plan_.sections[s];
    Found& found = found_[s];
    for (size_t i = 0; i < section.singles.size(); ++i) {
      section.singles[i].value = std::move(found.singles[i]);
    }
    if (!section.numbered) continue;
    ReadPlan::Numbered& list = *section.numbered;
    list.count_stored = found.count_text.has_value();
    list.count = found.count_text ? list.parse_count(*found.count_text) : 0;
    for (int n = 1; n <= list.count; ++n) {
      if ((found.seen[static_cast<size_t>(n) / 64] & (uint64_t{1} << (n % 64))) == 0) {
        list.missing.append(n);
      }
    }
    list.matched = found.first_match <= list.count;
    if (!found.in_order) {
      std::sort(found.rows.begin(), found.rows.end(),
                [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    for (auto& [n, row] : found.rows) {
      if (n > list.count) break;
      list.rows.append(std::move(row));
    }
  }
  return true;
}

}  // namespace quorvenex
