#pragma once

#include <QByteArray>

#include "store/ini_document.h"

namespace quorvenex {

// The text format of the settings file, apart from any file handling. UTF-8 (UTF-16 too when
// it starts with a byte-order mark), one entry a line, LF, CRLF or CR line ends:
//   [name]      starts a section: the text between the first '[' and the last ']' of the
//               line; "[]" is the section with the empty name.
//   key=value   the key is the text before the first unescaped '=', the value all after it.
// Unescaped blanks (space, tab, VT, FF) around names, keys and values are not part of them.
// Blank lines and lines whose first non-blank character is ';' or '#' are comments; any
// other line, and any entry before the first section, is ignored. Duplicate sections merge
// into the first; for a duplicate key the last value wins.
// Escapes: \\ \n \r \t \s (space) \= \; \# and \xHH for any two hex digits; an unknown
// escape stands as written. Whatever Write produces, Parse gives back exactly.
namespace ini_format {

struct ParseResult {
  IniDocument document;
  // False when the bytes were not valid UTF-8, nor UTF-16 after a byte-order mark; the bad
  // sequences read as U+FFFD.
  bool valid_encoding = true;
  // False when something was lost in reading: the encoding was not valid, a line was ignored,
  // or the file was too large to read (IniDocument::kMaxBytes).
  bool read_in_full = true;
};

// Reads any bytes; never fails. The document keeps `bytes`.
ParseResult Parse(QByteArray bytes);

// The document as file content, sections in order, comments not kept.
QByteArray Write(const IniDocument& document);

}  // namespace ini_format
}  // namespace quorvenex
