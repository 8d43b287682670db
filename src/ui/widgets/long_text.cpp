#include "ui/widgets/long_text.h"

namespace quorvenex {

QString CutInMiddle(const QString& text, qsizetype max_length) {
  if (text.size() <= max_length) return text;
  const QChar ellipsis(0x2026);
  qsizetype head = (max_length - 1) / 2;
  qsizetype tail = max_length - 1 - head;
  // Never split a surrogate pair.
  if (head > 0 && text.at(head - 1).isHighSurrogate()) --head;
  if (tail > 0 && text.at(text.size() - tail).isLowSurrogate()) --tail;
  return text.left(head) + ellipsis + text.right(tail);
}

QString WrappingRichText(const QString& text) {
  // Rich text is laid out by QTextDocument, which breaks a word that does not fit its line;
  // plain text in a label breaks only between words.
  return QStringLiteral("<p style=\"white-space:pre-wrap\">") + CutInMiddle(text).toHtmlEscaped() +
         QStringLiteral("</p>");
}

}  // namespace quorvenex
