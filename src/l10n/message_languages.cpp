#include "l10n/message_languages.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace quorvenex::l10n {

namespace {

bool IsCLocale(const QString& locale) {
  return locale == QLatin1String("C") || locale == QLatin1String("POSIX") ||
         locale.startsWith(QLatin1String("C.")) || locale.startsWith(QLatin1String("C@"));
}

}  // namespace

QString ProcessEnvironment(const char* name) { return qEnvironmentVariable(name); }

QStringList MessageLanguages(const Environment& environment) {
  QString locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = environment(name);
    if (!locale.isEmpty()) break;
  }
  if (locale.isEmpty() || IsCLocale(locale)) return {};
  QStringList wanted = environment("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts);
  if (wanted.isEmpty()) wanted = {locale};

  // Collected in a std::vector: growing a QStringList calls libc's memmove, which has no
  // fortified form for sizes known only at run time; in the help viewer it would be the only
  // fortifiable call, and the binary would no longer count as built with _FORTIFY_SOURCE.
  std::vector<QString> languages;
  for (const QString& entry : wanted) {
    QString name = entry;
    const qsizetype end = name.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (end >= 0) name.truncate(end);
    if (name.isEmpty() || IsCLocale(name)) continue;
    const QString language = name.section(QLatin1Char('_'), 0, 0);
    if (language == QLatin1String("en")) break;
    for (const QString& candidate : {name, language}) {
      if (std::find(languages.cbegin(), languages.cend(), candidate) == languages.cend()) {
        languages.push_back(candidate);
      }
    }
  }
  return QStringList(languages.cbegin(), languages.cend());
}

}  // namespace quorvenex::l10n
