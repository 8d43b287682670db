#pragma once

#include <QString>
#include <QStringList>

#include "l10n/message_languages.h"

namespace quorvenex {

// The help file "Quorvenex.hlp" of a program lying in `program_directory`: the one beside the
// program when there is one (the build tree), else the installed one, which lies in
// <prefix>/share/quorvenex/ for a program in <prefix>/lib/quorvenex/. When neither exists, the
// path beside the program, so that the notice of a viewer that cannot read it names a path.
// The translation "Quorvenex_LANG.hlp" of the first of `languages` that has one, found the
// same way, comes before it.
QString LocateHelpFile(const QString& program_directory,
                       const QStringList& languages = l10n::MessageLanguages());

}  // namespace quorvenex
