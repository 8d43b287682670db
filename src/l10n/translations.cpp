#include "l10n/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <vector>

namespace quorvenex::l10n {

namespace {

// The loaded catalogues, the most wanted first.
std::vector<std::unique_ptr<QTranslator>>& Loaded() {
  static std::vector<std::unique_ptr<QTranslator>> translators;
  return translators;
}

void LoadCatalogue(const QString& folder, const QString& prefix, const QString& language) {
  auto translator = std::make_unique<QTranslator>();
  if (translator->load(prefix + language, folder) && !translator->isEmpty()) {
    Loaded().push_back(std::move(translator));
  }
}

}  // namespace

QString LocateTranslations(const QString& program_directory) {
  const QString beside = program_directory + QStringLiteral("/translations");
  if (QFileInfo(beside).isDir()) return beside;
  // The installed layout, relative to the program's folder (set by the build from the install
  // destinations).
  return QDir::cleanPath(program_directory + QLatin1Char('/') +
                         QStringLiteral(QUORVENEX_TRANSLATIONS_DIR_FROM_PROGRAM));
}

void LoadTranslations(const QString& program_directory, QtTexts qt,
                      const Environment& environment) {
  QCoreApplication* const application = QCoreApplication::instance();
  for (const auto& translator : Loaded()) {
    if (application != nullptr) QCoreApplication::removeTranslator(translator.get());
  }
  Loaded().clear();

  const QStringList languages = MessageLanguages(environment);
  if (languages.isEmpty()) return;
  const QString ours = LocateTranslations(program_directory);
  const QString qts = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const QString& language : languages) {
    LoadCatalogue(ours, QStringLiteral("quorvenex_"), language);
    if (qt == QtTexts::kWith) LoadCatalogue(qts, QStringLiteral("qtbase_"), language);
  }
  // The application asks the translator installed last first.
  if (application != nullptr) {
    for (auto it = Loaded().rbegin(); it != Loaded().rend(); ++it) {
      QCoreApplication::installTranslator(it->get());
    }
  }
}

QString Translate(const char* context, const char* text, const char* disambiguation) {
  if (QCoreApplication::instance() != nullptr) {
    return QCoreApplication::translate(context, text, disambiguation);
  }
  for (const auto& translator : Loaded()) {
    QString translated = translator->translate(context, text, disambiguation);
    if (!translated.isEmpty()) return translated;
  }
  return QString::fromUtf8(text);
}

}  // namespace quorvenex::l10n
