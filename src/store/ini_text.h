#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The escapes of the settings format (see ini_format.h), for one name, key or value.
namespace quorvenex::ini_text {

enum class Part { kName, kKey, kValue };

// Space, tab, CR, VT and FF: the blanks that surround names, keys and values unescaped.
inline bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

// The UTF-8 text as a QString. Unlike QString::fromUtf8 it keeps a leading U+FEFF, which is
// text inside a file.
QString FromUtf8(const char* data, qsizetype size);

// Resolves the escapes of `raw` and drops the unescaped blanks at both of its ends.
QString Unescape(QStringView raw);

// Whether `text` as `part` must be written with escapes.
bool NeedsEscape(QStringView text, Part part);

// Appends `text` as `part` to `out` in UTF-8, escaped as the writer escapes it.
void AppendEscaped(QByteArray& out, QStringView text, Part part);

}  // namespace quorvenex::ini_text
