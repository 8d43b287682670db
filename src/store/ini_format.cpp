#include "store/ini_format.h"

#include <QStringDecoder>

#include <array>
#include <cstdint>

#include "store/ini_text.h"
#include "store/plain_bytes.h"

namespace quorvenex::ini_format {
namespace {

using ini_text::Part;

// How the parser sees a byte.
enum ByteClass : uint8_t {
  kText,          // part of a name, key or value, written as it is
  kSpace,         // a blank, written as it is inside a text
  kBlankControl,  // tab, VT, FF: blanks at the ends of a text, escaped inside it
  kLineEnd,       // LF, CR
  kEquals,
  kBackslash,
  kControl,  // any other control character, and DEL: always escaped
  kLead2,    // 0xC2, which starts U+0080 to U+00BF; U+0080 to U+009F are escaped
  kHigh,     // any other byte of a character beyond ASCII
};

constexpr std::array<ByteClass, 256> kClasses = [] {
  std::array<ByteClass, 256> classes{};
  for (int c = 0; c < 0x20; ++c) classes[c] = kControl;
  classes['\t'] = classes['\v'] = classes['\f'] = kBlankControl;
  classes['\n'] = classes['\r'] = kLineEnd;
  classes[' '] = kSpace;
  classes['='] = kEquals;
  classes['\\'] = kBackslash;
  classes[0x7F] = kControl;
  for (int c = 0x80; c < 0x100; ++c) classes[c] = kHigh;
  classes[0xC2] = kLead2;
  return classes;
}();

bool IsBlank(uchar c) { return kClasses[c] == kSpace || kClasses[c] == kBlankControl; }

// The first byte at or after `at` that is more than text or a space: a control character,
// '=', a backslash, DEL, or a byte beyond ASCII; `size` when there is none.
qsizetype SkipText(const uchar* data, qsizetype at, qsizetype size) {
  return plain_bytes::Skip(data + at, data + size, true) - data;
}

// What one part of a line (a key, a value, a section name) holds.
struct Span {
  qsizetype first = -1;  // the first and last byte that is not a blank
  qsizetype last = -1;
  bool plain = true;           // the bytes between them are the text as the writer writes it
  bool ascii = true;           // and all ASCII
  bool blank_control = false;  // a tab, VT or FF since the last other byte

  // Bytes `from` to `to`, none of them a blank.
  void Text(qsizetype from, qsizetype to) {
    if (first < 0) first = from;
    last = to;
    if (blank_control) plain = false;  // inside a text, written escaped
    blank_control = false;
  }
  // Bytes `from` to `to`, text and spaces; false when all are spaces.
  bool Run(const uchar* data, qsizetype from, qsizetype to) {
    while (from <= to && data[to] == ' ') --to;
    if (from > to) return false;
    if (first < 0) {
      while (data[from] == ' ') ++from;
    }
    Text(from, to);
    return true;
  }
  // Byte `i` of `data`, whatever it is but a line end.
  void Add(const uchar* data, qsizetype i, qsizetype size) {
    switch (kClasses[data[i]]) {
      case kSpace:
        return;
      case kBlankControl:
        if (first >= 0) blank_control = true;
        return;
      case kBackslash:
      case kControl:
        plain = false;
        break;
      case kLead2:
        ascii = false;
        if (i + 1 < size && data[i + 1] >= 0x80 && data[i + 1] <= 0x9F) plain = false;
        break;
      case kHigh:
        ascii = false;
        break;
      default:
        break;
    }
    Text(i, i);
  }
  qsizetype size() const { return first < 0 ? 0 : last + 1 - first; }
};

// Makes `bytes` valid UTF-8 and returns where the text starts (after a byte-order mark).
qsizetype Decode(QByteArray& bytes, bool& valid) {
  const auto* u = reinterpret_cast<const uchar*>(bytes.constData());
  if (bytes.size() >= 2 && ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF))) {
    QStringDecoder decoder(u[0] == 0xFF ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    const QString text = decoder.decode(bytes);
    valid = !decoder.hasError() && bytes.size() % 2 == 0 && text.isValidUtf16();
    bytes = text.toUtf8();
    return 0;
  }
  const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  if (QByteArrayView(bytes).sliced(start).isValidUtf8()) return start;
  valid = false;
  // A second byte-order mark is text, as it was before the first one was skipped.
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
  bytes = QString(decoder.decode(QByteArrayView(bytes).sliced(start))).toUtf8();
  return 0;
}

}  // namespace

ParseResult Parse(QByteArray bytes) {
  ParseResult result;
  if (bytes.size() > IniDocument::kMaxBytes) {
    result.read_in_full = false;
    return result;
  }
  const qsizetype start = Decode(bytes, result.valid_encoding);
  if (bytes.size() > IniDocument::kMaxBytes) {
    result.read_in_full = false;
    return result;
  }
  IniDocument& document = result.document;
  document.bytes_ = std::move(bytes);
  const auto* data = reinterpret_cast<const uchar*>(document.bytes_.constData());
  const qsizetype size = document.bytes_.size();
  // A text in place: `span` holds it, from `at` on.
  const auto raw = [&document](const Span& span, qsizetype at, qsizetype length,
                               IniDocument::Kind kind) {
    return document.Raw(at, length, kind, span.ascii);
  };
  // A name or key that is not plain is resolved once, here.
  const auto resolved = [&document, data](qsizetype at, qsizetype length) {
    return document.Own(
        ini_text::Unescape(ini_text::FromUtf8(reinterpret_cast<const char*>(data) + at, length)));
  };

  // Where the line after the one that ends at `end` starts: past its LF, CR or CRLF.
  const auto next_line = [data, size](qsizetype end) {
    return end + 1 < size && data[end] == '\r' && data[end + 1] == '\n' ? end + 2 : end + 1;
  };

  bool ignored = false;
  qsizetype section = -1;
  for (qsizetype pos = start; pos < size;) {
    // The common line: "key=value" in ASCII, without escapes or blanks around either.
    if (section >= 0 && kClasses[data[pos]] == kText && data[pos] != '[' && data[pos] != ';' &&
        data[pos] != '#') {
      const qsizetype separator = SkipText(data, pos, size);
      if (separator < size && data[separator] == '=' && data[separator - 1] != ' ') {
        const qsizetype end = SkipText(data, separator + 1, size);
        const qsizetype length = end - separator - 1;
        if ((end == size || kClasses[data[end]] == kLineEnd) &&
            (length == 0 || (data[separator + 1] != ' ' && data[end - 1] != ' '))) {
          document.AddParsedEntry(
              section, document.Raw(pos, separator - pos, IniDocument::kPlain, true),
              document.Raw(separator + 1, length, IniDocument::kPlain, true), size - end);
          pos = next_line(end);
          continue;
        }
      }
    }
    qsizetype first = pos;
    while (first < size && IsBlank(data[first])) ++first;
    const uchar lead = first < size ? data[first] : '\n';

    // One pass to the line's end: the first unescaped '=', and what lies on each side of it.
    // Runs of text and spaces, nearly all of a line, are passed over in one step.
    qsizetype separator = -1;
    qsizetype last = first;  // the last byte that is not a blank
    Span key;
    Span value;
    Span* part = &key;
    qsizetype end = first;
    while (end < size) {
      const qsizetype run = end;
      end = SkipText(data, end, size);
      if (end > run && part->Run(data, run, end - 1)) last = part->last;
      if (end == size) break;
      const ByteClass c = kClasses[data[end]];
      if (c == kLineEnd) break;
      if (c == kEquals && separator < 0) {
        last = end;
        separator = end++;
        part = &value;
        continue;
      }
      if (!IsBlank(data[end])) last = end;
      part->Add(data, end, size);
      // The escaped character is part of the key, also when it is '='.
      if (c == kBackslash && separator < 0 && end + 1 < size &&
          kClasses[data[end + 1]] != kLineEnd) {
        ++end;
        if (!IsBlank(data[end])) last = end;
        key.Add(data, end, size);
      }
      ++end;
    }
    pos = next_line(end);

    if (lead == '\n' || lead == '\r' || lead == ';' || lead == '#') continue;  // blank, comment
    if (lead == '[' && last > first && data[last] == ']') {
      Span name;
      for (qsizetype i = first + 1; i < last; ++i) name.Add(data, i, size);
      const IniDocument::Text text = name.plain ? raw(name, name.first < 0 ? first + 1 : name.first,
                                                      name.size(), IniDocument::kPlain)
                                                : resolved(first + 1, last - first - 1);
      section = document.AddParsedSection(text);
      continue;
    }
    if (separator < 0 || section < 0) {
      ignored = true;
      continue;
    }
    // A leading '[' is written escaped, so that the line cannot read as a section.
    const IniDocument::Text key_text = key.plain && lead != '['
                                           ? raw(key, first, key.size(), IniDocument::kPlain)
                                           : resolved(first, separator - first);
    IniDocument::Text value_text;
    if (value.first < 0) {
      value_text = raw(value, separator + 1, 0, IniDocument::kPlain);
    } else if (value.plain) {
      value_text = raw(value, value.first, value.size(), IniDocument::kPlain);
    } else {
      value_text = raw(value, value.first, end - value.first, IniDocument::kEscaped);
    }
    document.AddParsedEntry(section, key_text, value_text, size - end);
  }
  result.read_in_full = result.valid_encoding && !ignored;
  return result;
}

QByteArray Write(const IniDocument& document) {
  qsizetype estimate = document.bytes_.size();
  for (const QString& text : document.owned_) estimate += text.size() + 8;
  QByteArray out;
  out.reserve(estimate + estimate / 8 + 64);
  const auto append = [&document, &out](const IniDocument::Text& text, Part part) {
    switch (text.kind()) {
      case IniDocument::kPlain:
        out.append(document.bytes_.constData() + text.at, text.size());
        return;
      case IniDocument::kEscaped:
        ini_text::AppendEscaped(out, document.Decode(text), part);
        return;
      case IniDocument::kOwned:
        ini_text::AppendEscaped(out, document.owned_[text.at], part);
        return;
    }
  };
  bool first = true;
  for (const IniDocument::StoredSection& section : document.sections_) {
    if (section.removed) continue;
    document.Index(section);
    if (!first) out.append('\n');
    first = false;
    out.append('[');
    append(section.name, Part::kName);
    out.append("]\n");
    for (const IniDocument::StoredEntry& entry : section.entries) {
      append(entry.key, Part::kKey);
      out.append('=');
      append(entry.value, Part::kValue);
      out.append('\n');
    }
  }
  return out;
}

}  // namespace quorvenex::ini_format
