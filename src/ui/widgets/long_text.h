#pragma once

#include <QString>

namespace quorvenex {

// Texts longer than this are shown cut in the middle: a box or tooltip holding more could not
// show it on a screen anyway, and laying out megabytes of text takes seconds.
inline constexpr qsizetype kLongestShownText = 2000;

// `text` as it is when it holds at most `max_length` characters; otherwise its start and its
// end, `max_length` characters in all, joined by an ellipsis ("…").
QString CutInMiddle(const QString& text, qsizetype max_length = kLongestShownText);

// `text` (cut in the middle when long) as rich text that keeps its spaces and line breaks and
// wraps at the width it is given, between words where it can and anywhere inside a word too
// long for a line (a path), so that it shows whole.
QString WrappingRichText(const QString& text);

}  // namespace quorvenex
