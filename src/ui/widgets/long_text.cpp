#include "ui/widgets/long_text.h"

namespace quorvenex {

namespace {

// The longest run of characters left without a place to break: about a third of a box.
constexpr int kLongestUnbrokenRun = 30;

constexpr char16_t kEllipsis = 0x2026;
constexpr char16_t kZeroWidthSpace = 0x200B;

bool BreaksAfter(QChar c) { return c.isSpace() || c == u'/' || c == u'-' || c == kZeroWidthSpace; }

}  // namespace

QString CutInMiddle(const QString& text, qsizetype max_length) {
  if (text.size() <= max_length) return text;
  qsizetype head = (max_length - 1) / 2;
  qsizetype tail = max_length - 1 - head;
  // Never split a surrogate pair.
  if (head > 0 && text.at(head - 1).isHighSurrogate()) --head;
  if (tail > 0 && text.at(text.size() - tail).isLowSurrogate()) --tail;
  return text.left(head) + QChar(kEllipsis) + text.right(tail);
}

QString WrappableText(const QString& text, qsizetype max_length) {
  const QString cut = CutInMiddle(text, max_length);
  QString result;
  result.reserve(cut.size() + cut.size() / kLongestUnbrokenRun + 1);
  int run = 0;
  for (qsizetype i = 0; i < cut.size(); ++i) {
    const QChar c = cut.at(i);
    result.append(c);
    if (BreaksAfter(c)) {
      run = 0;
    } else if (++run >= kLongestUnbrokenRun && !c.isHighSurrogate()) {
      result.append(QChar(kZeroWidthSpace));
      run = 0;
    }
  }
  return result;
}

QString WrappingRichText(const QString& text) {
  return QStringLiteral("<p style=\"white-space:pre-wrap\">") +
         WrappableText(text).toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace quorvenex
