#pragma once

#include <QString>

#include "l10n/message_languages.h"

namespace quorvenex::l10n {

// The folder of the translations of a program lying in `program_directory`: "translations"
// beside it when there is one (the build tree), else the installed one, which lies in
// <prefix>/share/quorvenex/translations for a program in <prefix>/lib/quorvenex/.
QString LocateTranslations(const QString& program_directory);

// Whether LoadTranslations also loads Qt's own texts (buttons of message boxes, the file
// chooser): only a process that shows Qt Widgets needs them.
enum class QtTexts { kWithout, kWith };

// Loads the catalogue quorvenex_LANG.qm from LocateTranslations(program_directory) for each
// of MessageLanguages(environment), and with kWith Qt's own qtbase_LANG.qm from Qt's
// translations folder, so that the most wanted language answers first, a text it lacks comes
// from the next one, and a text none has stays English. A missing or unreadable file is
// skipped without a word. When a QCoreApplication exists, the catalogues are installed into
// it, for tr() and Qt's own texts. Each call replaces what an earlier one loaded.
void LoadTranslations(const QString& program_directory, QtTexts qt = QtTexts::kWithout,
                      const Environment& environment = ProcessEnvironment);

// The translation of `text` in `context`: through QCoreApplication::translate when an
// application exists, else through the catalogues LoadTranslations loaded; `text` itself
// when none has it. lupdate reads calls of it as calls of QCoreApplication::translate.
QString Translate(const char* context, const char* text, const char* disambiguation = nullptr);

}  // namespace quorvenex::l10n
