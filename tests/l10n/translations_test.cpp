/*
 * Loads message catalogues from a temporary program folder and checks which text is shown when a
 * catalogue is partial, unreadable or absent. The folder is filled once before the tests; each
 * test then loads translations for an environment built from a string. What is loaded is state of
 * the whole process, so it is reset after every test and data row.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include "l10n/translations.h"

namespace l10n = quorvenex::l10n;

namespace {

l10n::Environment EnvironmentOf(const QString& pairs) {
  QHash<QString, QString> variables;
  for (const QString& pair : pairs.split(u' ', Qt::SkipEmptyParts)) {
    variables.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
  }
  // Captures the hash by value, because the returned function is called after this one has ended
  // and its local variables are gone.
  return [variables](const char* name) { return variables.value(QString::fromLatin1(name)); };
}

}  // namespace

class TranslationsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // A program folder whose translations are: German only in part, French whole (the built
  // catalogue), Spanish unreadable.
  void initTestCase() {
    QVERIFY(folder_.isValid());
    const QString translations = folder_.filePath(QStringLiteral("translations"));
    QVERIFY(QDir().mkpath(translations));
    // Fails if the target exists, which it cannot in a fresh temporary folder; a failure here
    // stops the whole test program before any row runs.
    QVERIFY(QFile::copy(QStringLiteral(QUORVENEX_PARTIAL_QM),
                        translations + QStringLiteral("/quorvenex_de.qm")));
    QVERIFY(QFile::copy(
        qEnvironmentVariable("QUORVENEX_BIN_DIR") + QStringLiteral("/translations/quorvenex_fr.qm"),
        translations + QStringLiteral("/quorvenex_fr.qm")));
    // Closed, and so written out, when this object goes out of scope, before the first test loads
    // the folder.
    QFile broken(translations + QStringLiteral("/quorvenex_es.qm"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a catalogue\n");
  }
  void cleanup() {
    // An environment without variables selects no language, so texts are English again for the
    // next row.
    l10n::LoadTranslations(folder_.path(), l10n::QtTexts::kWithout, EnvironmentOf({}));
  }

  void fallsBackTextByText_data() {
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("shown");
    QTest::newRow("translated") << "LANG=de_DE.UTF-8"
                                << "Programs"
                                << "Programme (Teilkatalog)";
    // The partial catalogue holds this text only as unfinished, so the lookup falls through to the
    // source text.
    QTest::newRow("unfinished is English") << "LANG=de_DE.UTF-8"
                                           << "All Files"
                                           << "All Files";
    QTest::newRow("empty is English") << "LANG=de_DE.UTF-8"
                                      << "Choose Item"
                                      << "Choose Item";
    // Fallback works for each text, not for each catalogue: German lacks "All Files", so French
    // supplies it, while in the next row German still supplies "Programs".
    QTest::newRow("next language of the list") << "LANG=de_DE.UTF-8 LANGUAGE=de:fr"
                                               << "All Files"
                                               << "Tous les fichiers";
    QTest::newRow("first language first") << "LANG=de_DE.UTF-8 LANGUAGE=de:fr"
                                          << "Programs"
                                          << "Programme (Teilkatalog)";
    QTest::newRow("unreadable catalogue") << "LANG=es_ES.UTF-8"
                                          << "Programs"
                                          << "Programs";
    // A catalogue that fails to load must not end the search: "es" is passed over and "fr"
    // answers.
    QTest::newRow("unreadable, then the next") << "LANG=es_ES.UTF-8 LANGUAGE=es:fr"
                                               << "Programs"
                                               << "Programmes";
    QTest::newRow("no catalogue") << "LANG=it_IT.UTF-8"
                                  << "Programs"
                                  << "Programs";
    QTest::newRow("C") << "LC_ALL=C LANG=fr_FR.UTF-8"
                       << "Programs"
                       << "Programs";
  }
  void fallsBackTextByText() {
    QFETCH(QString, environment);
    QFETCH(QString, source);
    QFETCH(QString, shown);
    l10n::LoadTranslations(folder_.path(), l10n::QtTexts::kWithout, EnvironmentOf(environment));
    // Kept in a variable so that the bytes outlive both calls that are given a pointer to them.
    const QByteArray text = source.toUtf8();
    QCOMPARE(l10n::Translate("FileChooser", text.constData()), shown);
    // Qt's own lookup has to agree with the project's function, since code may reach the texts by
    // either way.
    QCOMPARE(QCoreApplication::translate("FileChooser", text.constData()), shown);
  }

  void loadingAgainReplacesTheLanguage() {
    l10n::LoadTranslations(folder_.path(), l10n::QtTexts::kWithout,
                           EnvironmentOf(QStringLiteral("LANG=fr_FR")));
    QCOMPARE(l10n::Translate("FileChooser", "Programs"), QStringLiteral("Programmes"));
    // Without a reset in between, the second load has to drop the French catalogue itself; if it
    // only added to what was there, "Programmes" would remain.
    l10n::LoadTranslations(folder_.path(), l10n::QtTexts::kWithout,
                           EnvironmentOf(QStringLiteral("LANG=C")));
    QCOMPARE(l10n::Translate("FileChooser", "Programs"), QStringLiteral("Programs"));
  }

 private:
  QTemporaryDir folder_;
};

QTEST_GUILESS_MAIN(TranslationsTest)
#include "translations_test.moc"
