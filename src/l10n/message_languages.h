#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace quorvenex::l10n {

// The environment variable named `name`, or an empty string when it is unset.
using Environment = std::function<QString(const char* name)>;
QString ProcessEnvironment(const char* name);

// The languages the user wants messages in, most wanted first, as gettext picks them: the
// locale is the first set one of LC_ALL, LC_MESSAGES and LANG; "C", "POSIX" (and "C.UTF-8")
// or none mean English, and then LANGUAGE is ignored too; otherwise LANGUAGE, a
// colon-separated list, when set, else that locale. Each entry gives its name without codeset
// and modifier and then its bare language ("de_AT.UTF-8@euro": "de_AT", "de"). English is the
// language of the texts themselves: the list ends before the first English entry, so
// "LANGUAGE=en:de" shows English. Empty means English.
QStringList MessageLanguages(const Environment& environment = ProcessEnvironment);

}  // namespace quorvenex::l10n
