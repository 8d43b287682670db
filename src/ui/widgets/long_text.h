#pragma once

#include <QString>

namespace quorvenex {

// Texts longer than this are shown cut in the middle: a tooltip holding more would not fit on
// a screen anyway, and laying out megabytes of text takes seconds.
inline constexpr qsizetype kLongestShownText = 2000;

// The same for a notice, whose text scrolls inside the box: room for any command line a
// person would write, whole.
inline constexpr qsizetype kLongestNoticeText = 20000;

// `text` as it is when it holds at most `max_length` characters; otherwise its start and its
// end, `max_length` characters in all, joined by an ellipsis ("…").
QString CutInMiddle(const QString& text, qsizetype max_length = kLongestShownText);

// `text`, cut in the middle beyond `max_length` characters, for a label that wraps between words: a
// run of characters too long for a line with no place to break (a long file name or argument) gets
// invisible places to break (U+200B), so that it wraps too and shows whole.
QString WrappableText(const QString& text, qsizetype max_length = kLongestShownText);

// WrappableText(text) as rich text that keeps spaces and line breaks: a tooltip wraps only
// rich text.
QString WrappingRichText(const QString& text);

}  // namespace quorvenex
