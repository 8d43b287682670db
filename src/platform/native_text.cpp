#include "platform/native_text.h"

#include <QUtf8StringView>

namespace quorvenex {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // + byte, for bytes 0x80..0xFF

// The length of the valid UTF-8 sequence at the start of `bytes`, 0 when there is none
// (stray continuation bytes, overlong forms, surrogates, values beyond U+10FFFF, cut short).
qsizetype ValidSequenceLength(QByteArrayView bytes) {
  const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char first = byte(0);
  if (first < 0x80) return 1;
  qsizetype length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;  // the range of the second byte
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;   // no overlong forms
    if (first == 0xED) high = 0x9F;  // no surrogates
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  if (bytes.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (qsizetype i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

bool IsEscape(char16_t c) { return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF; }

}  // namespace

QString DecodeNative(QByteArrayView bytes) {
  if (QUtf8StringView(bytes.data(), bytes.size()).isValidUtf8()) {
    return QString::fromUtf8(bytes);
  }
  QString text;
  text.reserve(bytes.size());
  qsizetype i = 0;
  while (i < bytes.size()) {
    const qsizetype length = ValidSequenceLength(bytes.sliced(i));
    if (length == 0) {
      text += QChar(kEscapeBase + static_cast<unsigned char>(bytes[i]));
      ++i;
    } else {
      text += QString::fromUtf8(bytes.sliced(i, length));
      i += length;
    }
  }
  return text;
}

QByteArray EncodeNative(const QString& text) {
  const auto escaped = [&](qsizetype i) {
    // A lone low surrogate: not the second half of a pair.
    return IsEscape(text.at(i).unicode()) && (i == 0 || !text.at(i - 1).isHighSurrogate());
  };
  qsizetype i = 0;
  while (i < text.size() && !escaped(i)) ++i;
  if (i == text.size()) return text.toUtf8();

  QByteArray bytes = QStringView(text).first(i).toUtf8();
  qsizetype run = i;  // the start of the text not yet encoded
  for (; i < text.size(); ++i) {
    if (!escaped(i)) continue;
    bytes += QStringView(text).sliced(run, i - run).toUtf8();
    bytes += static_cast<char>(text.at(i).unicode() - kEscapeBase);
    run = i + 1;
  }
  bytes += QStringView(text).sliced(run).toUtf8();
  return bytes;
}

}  // namespace quorvenex
