#include "store/ini_format.h"

#include <QStringDecoder>

#include "store/ini_text.h"

namespace quorvenex::ini_format {
namespace {

using ini_text::Part;

bool IsBlankByte(uchar c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool IsLineEnd(uchar c) { return c == '\n' || c == '\r'; }

// Whether byte `i` of `data` starts a character the writer would escape: a backslash, a
// control character, DEL, or a C1 control (U+0080 to U+009F). Blanks are judged apart.
bool NeedsEscapeAt(const uchar* data, qsizetype i, qsizetype size) {
  const uchar c = data[i];
  if (c == '\\' || c == 0x7F || (c < 0x20 && c != '\t' && c != '\v' && c != '\f')) return true;
  return c == 0xC2 && i + 1 < size && data[i + 1] >= 0x80 && data[i + 1] <= 0x9F;
}

// What one part of a line (a key, a value, a section name) holds, gathered byte by byte.
struct Span {
  qsizetype first = -1;  // the first and last byte that is not a blank
  qsizetype last = -1;
  bool plain = true;           // the bytes between them are the text as the writer writes it
  bool blank_control = false;  // a tab, VT or FF since the last other byte

  void Add(const uchar* data, qsizetype i, qsizetype size) {
    const uchar c = data[i];
    if (IsBlankByte(c)) {
      // Inside a text these are written escaped; at its ends they are not part of it.
      if (c != ' ' && first >= 0) blank_control = true;
      return;
    }
    if (first < 0) first = i;
    last = i;
    if (blank_control || NeedsEscapeAt(data, i, size)) plain = false;
    blank_control = false;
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
  const auto raw = [&document](qsizetype at, qsizetype length, IniDocument::Kind kind) {
    return document.Raw(at, length, kind);
  };
  // A name or key that is not plain is resolved once, here.
  const auto resolved = [&document, data](qsizetype at, qsizetype length) {
    return document.Own(
        ini_text::Unescape(ini_text::FromUtf8(reinterpret_cast<const char*>(data) + at, length)));
  };

  bool ignored = false;
  qsizetype section = -1;
  for (qsizetype pos = start; pos < size;) {
    qsizetype first = pos;
    while (first < size && IsBlankByte(data[first])) ++first;
    const uchar lead = first < size ? data[first] : '\n';

    // One pass to the line's end: the first unescaped '=', and what lies on each side of it.
    qsizetype separator = -1;
    qsizetype last = first;  // the last byte that is not a blank
    Span key;
    Span value;
    qsizetype end = first;
    for (; end < size && !IsLineEnd(data[end]); ++end) {
      const uchar c = data[end];
      if (!IsBlankByte(c)) last = end;
      if (separator >= 0) {
        value.Add(data, end, size);
      } else if (c == '=') {
        separator = end;
      } else {
        key.Add(data, end, size);
        // The escaped character is part of the key, also when it is '='.
        if (c == '\\' && end + 1 < size && !IsLineEnd(data[end + 1])) {
          ++end;
          if (!IsBlankByte(data[end])) last = end;
          key.Add(data, end, size);
        }
      }
    }
    pos = end + 1;
    if (end + 1 < size && data[end] == '\r' && data[end + 1] == '\n') ++pos;

    if (lead == '\n' || lead == '\r' || lead == ';' || lead == '#') continue;  // blank, comment
    if (lead == '[' && last > first && data[last] == ']') {
      Span name;
      for (qsizetype i = first + 1; i < last; ++i) name.Add(data, i, size);
      const IniDocument::Text text = name.plain ? raw(name.first < 0 ? first + 1 : name.first,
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
                                           ? raw(first, key.size(), IniDocument::kPlain)
                                           : resolved(first, separator - first);
    IniDocument::Text value_text;
    if (value.first < 0) {
      value_text = raw(separator + 1, 0, IniDocument::kPlain);
    } else if (value.plain) {
      value_text = raw(value.first, value.size(), IniDocument::kPlain);
    } else {
      value_text = raw(value.first, end - value.first, IniDocument::kEscaped);
    }
    document.AddParsedEntry(section, key_text, value_text);
  }
  document.ShrinkToFit();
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
