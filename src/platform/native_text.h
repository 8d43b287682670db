#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quorvenex {

// Text as the system passes it, as bytes, kept whole through QString. Valid UTF-8 reads as
// the characters it encodes; each byte that is not part of valid UTF-8 reads as the lone
// surrogate U+DC80 + byte (as Python's "surrogateescape"), which no valid text holds, and
// turns back into that byte on the way out. So a file name or an argument read from a file
// reaches the system exactly as it was written, whatever its bytes.
QString DecodeNative(QByteArrayView bytes);

// The bytes of `text`: UTF-8, with each escaped byte (a lone U+DC80..U+DCFF) restored.
QByteArray EncodeNative(const QString& text);

}  // namespace quorvenex
