#include "store/ini_format.h"

#include <QStringDecoder>

namespace quorvenex::ini_format {
namespace {

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

QStringView TrimBlanks(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && IsBlank(text[begin].unicode())) ++begin;
  while (end > begin && IsBlank(text[end - 1].unicode())) --end;
  return text.sliced(begin, end - begin);
}

// The position of the first '=' that is not part of an escape, or -1.
qsizetype FindSeparator(QStringView line) {
  for (qsizetype i = 0; i < line.size(); ++i) {
    const char16_t c = line[i].unicode();
    if (c == u'\\') {
      ++i;
    } else if (c == u'=') {
      return i;
    }
  }
  return -1;
}

// Resolves the escapes of `raw` and drops the unescaped blanks at both of its ends.
QString Unescape(QStringView raw) {
  if (!raw.contains(u'\\')) return TrimBlanks(raw).toString();
  while (!raw.isEmpty() && IsBlank(raw.front().unicode())) raw = raw.sliced(1);
  QString out;
  out.reserve(raw.size());
  qsizetype keep = 0;  // length of `out` up to its last character that is not an unescaped blank
  for (qsizetype i = 0; i < raw.size();) {
    const char16_t c = raw[i].unicode();
    if (c != u'\\') {
      out.append(QChar(c));
      if (!IsBlank(c)) keep = out.size();
      ++i;
      continue;
    }
    const char16_t e = i + 1 < raw.size() ? raw[i + 1].unicode() : 0;
    qsizetype used = 2;
    switch (e) {
      case u'\\':
        out.append(u'\\');
        break;
      case u'n':
        out.append(u'\n');
        break;
      case u'r':
        out.append(u'\r');
        break;
      case u't':
        out.append(u'\t');
        break;
      case u's':
        out.append(u' ');
        break;
      case u'=':
        out.append(u'=');
        break;
      case u';':
        out.append(u';');
        break;
      case u'#':
        out.append(u'#');
        break;
      default: {
        const int high = e == u'x' && i + 3 < raw.size() ? HexDigit(raw[i + 2].unicode()) : -1;
        const int low = high >= 0 ? HexDigit(raw[i + 3].unicode()) : -1;
        if (low >= 0) {
          out.append(QChar(static_cast<char16_t>(high * 16 + low)));
          used = 4;
        } else if (i + 1 < raw.size()) {
          out.append(u'\\');  // unknown escape: kept as written
          out.append(QChar(e));
        } else {
          out.append(u'\\');  // a lone backslash at the end
          used = 1;
        }
      }
    }
    keep = out.size();
    i += used;
  }
  out.truncate(keep);
  return out;
}

enum class Part { kName, kKey, kValue };

bool NeedsHexEscape(char16_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

bool NeedsEscape(QStringView text, Part part) {
  if (text.isEmpty()) return false;
  if (text.front() == u' ' || text.back() == u' ') return true;
  if (part == Part::kKey) {
    const char16_t first = text.front().unicode();
    if (first == u';' || first == u'#' || first == u'[') return true;
  }
  for (const QChar ch : text) {
    const char16_t c = ch.unicode();
    if (c == u'\\' || NeedsHexEscape(c) || (part == Part::kKey && c == u'=')) return true;
  }
  return false;
}

void AppendEscaped(QString& out, const QString& text, Part part) {
  if (!NeedsEscape(text, part)) {
    out.append(text);
    return;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  const qsizetype last = text.size() - 1;
  for (qsizetype i = 0; i <= last; ++i) {
    const char16_t c = text[i].unicode();
    switch (c) {
      case u'\\':
        out.append(u"\\\\");
        continue;
      case u'\n':
        out.append(u"\\n");
        continue;
      case u'\r':
        out.append(u"\\r");
        continue;
      case u'\t':
        out.append(u"\\t");
        continue;
      case u' ':
        out.append(i == 0 || i == last ? QStringView(u"\\s") : QStringView(u" "));
        continue;
      default:
        break;
    }
    if (part == Part::kKey) {
      if (c == u'=') {
        out.append(u"\\=");
        continue;
      }
      if (i == 0 && (c == u';' || c == u'#')) {
        out.append(u'\\');
        out.append(QChar(c));
        continue;
      }
    }
    // A leading '[' in a key would make "[k=v]" read as a section line.
    if (NeedsHexEscape(c) || (part == Part::kKey && i == 0 && c == u'[')) {
      out.append(u"\\x");
      out.append(QLatin1Char(kHex[c >> 4]));
      out.append(QLatin1Char(kHex[c & 0xF]));
      continue;
    }
    out.append(QChar(c));
  }
}

}  // namespace

ParseResult Parse(QByteArrayView bytes) {
  ParseResult result;
  QStringDecoder decoder(QStringConverter::Utf8);  // skips a leading byte-order mark
  const QString text = decoder.decode(bytes);
  result.valid_utf8 = !decoder.hasError();

  IniDocument& document = result.document;
  QString section;
  bool in_section = false;
  const QStringView all(text);
  for (qsizetype start = 0; start < all.size();) {
    qsizetype end = all.indexOf(u'\n', start);
    if (end < 0) end = all.size();
    const QStringView line = all.sliced(start, end - start);
    start = end + 1;

    const QStringView trimmed = TrimBlanks(line);
    if (trimmed.isEmpty() || trimmed.front() == u';' || trimmed.front() == u'#') continue;
    if (trimmed.size() >= 2 && trimmed.front() == u'[' && trimmed.back() == u']') {
      section = Unescape(trimmed.sliced(1, trimmed.size() - 2));
      document.AddSection(section);
      in_section = true;
      continue;
    }
    // Only the leading blanks are cut here: a trailing blank may belong to an escape.
    const QStringView body = line.sliced(trimmed.data() - line.data());
    const qsizetype separator = FindSeparator(body);
    if (separator < 0 || !in_section) continue;
    document.SetValue(section, Unescape(body.first(separator)),
                      Unescape(body.sliced(separator + 1)));
  }
  return result;
}

QByteArray Write(const IniDocument& document) {
  qsizetype estimate = 0;
  for (const IniDocument::Section& s : document.Sections()) {
    estimate += s.name.size() + 4;
    for (const IniDocument::Entry& e : s.entries) estimate += e.key.size() + e.value.size() + 2;
  }
  QString out;
  out.reserve(estimate + estimate / 8);
  bool first = true;
  for (const IniDocument::Section& s : document.Sections()) {
    if (!first) out.append(u'\n');
    first = false;
    out.append(u'[');
    AppendEscaped(out, s.name, Part::kName);
    out.append(u"]\n");
    for (const IniDocument::Entry& e : s.entries) {
      AppendEscaped(out, e.key, Part::kKey);
      out.append(u'=');
      AppendEscaped(out, e.value, Part::kValue);
      out.append(u'\n');
    }
  }
  return out.toUtf8();
}

}  // namespace quorvenex::ini_format
