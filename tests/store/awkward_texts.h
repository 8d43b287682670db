#pragma once

#include <QString>
#include <QStringList>

namespace quorvenex::testing {

// Texts that the settings format has to escape or could misread, no two equal when case is
// ignored. Each is a valid section name, key and value.
inline QStringList AwkwardTexts() {
  return {
      QString(),
      QStringLiteral(" "),
      QStringLiteral("  "),
      QStringLiteral(" lead"),
      QStringLiteral("trail "),
      QStringLiteral("  both  "),
      QStringLiteral("in side"),
      QStringLiteral("="),
      QStringLiteral("a=b"),
      QStringLiteral("=a"),
      QStringLiteral(";"),
      QStringLiteral(";a"),
      QStringLiteral("#"),
      QStringLiteral("#a"),
      QStringLiteral(" ;a"),
      QStringLiteral("["),
      QStringLiteral("]"),
      QStringLiteral("[a]"),
      QStringLiteral("[a"),
      QStringLiteral("a]"),
      QStringLiteral("[]"),
      QStringLiteral("\\"),
      QStringLiteral("a\\"),
      QStringLiteral("\\n\\s\\x41\\q"),
      QStringLiteral("\n"),
      QStringLiteral("a\nb"),
      QStringLiteral("\r"),
      QStringLiteral("a\r\nb"),
      QStringLiteral("\t"),
      QStringLiteral(" \t "),
      QStringLiteral("\v\f"),
      QString(QChar(0)) + QStringLiteral("nul"),
      QStringLiteral("\x01\x1f\x7f"),
      QString::fromUtf8("Grüße"),
      QString::fromUtf8("日本語"),
      QString::fromUtf8("😀 emoji"),
      QString::fromUtf8("\u00a0nbsp\u00a0"),
      QString::fromUtf8("\u0085nel\u2028"),
      QString::fromUtf8("\ufeffbom"),
      QStringLiteral("C:\\Program Files\\app.exe --flag=\"x y\""),
  };
}

}  // namespace quorvenex::testing
