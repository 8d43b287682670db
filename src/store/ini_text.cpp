#include "store/ini_text.h"

#include <QStringEncoder>

#include <cstring>

namespace quorvenex::ini_text {
namespace {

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

bool NeedsHexEscape(char16_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

// `text` escaped as `part`, in UTF-16.
QString Escaped(QStringView text, Part part) {
  QString out;
  out.reserve(text.size() + 8);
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
  return out;
}

void AppendUtf8(QByteArray& out, QStringView text) {
  if (!text.isValidUtf16()) {
    out += text.toUtf8();  // writes '?' for a lone surrogate, as it always did
    return;
  }
  QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const qsizetype old_size = out.size();
  out.resize(old_size + encoder.requiredSpace(text.size()));
  char* const end = encoder.appendToBuffer(out.data() + old_size, text);
  out.resize(end - out.constData());
}

}  // namespace

QString FromUtf8(const char* data, qsizetype size) {
  QString text;
  while (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
    text.append(QChar(0xFEFF));
    data += 3;
    size -= 3;
  }
  if (text.isEmpty()) return QString::fromUtf8(data, size);
  return text + QString::fromUtf8(data, size);
}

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
      case u'=':
      case u';':
      case u'#':
        out.append(QChar(e));  // itself; unescaped it starts an escape or a comment, or ends a key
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

void AppendEscaped(QByteArray& out, QStringView text, Part part) {
  if (NeedsEscape(text, part)) {
    AppendUtf8(out, Escaped(text, part));
  } else {
    AppendUtf8(out, text);
  }
}

}  // namespace quorvenex::ini_text
