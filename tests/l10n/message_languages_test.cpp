/*
 * Checks how locale variables become the ordered list of languages to try for messages. Each row
 * is parsed into a hash, and the function under test reads it through a callback, so the real
 * environment plays no part. An empty list means that the texts stay English.
 */
#include <QHash>
#include <QTest>

#include "l10n/message_languages.h"

using quorvenex::l10n::MessageLanguages;

class MessageLanguagesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void followsTheLocaleAsGettextDoes_data() {
    QTest::addColumn<QString>("environment");  // NAME=value pairs, separated by spaces
    QTest::addColumn<QStringList>("languages");
    QTest::newRow("none") << "" << QStringList();
    QTest::newRow("LANG") << "LANG=de_DE.UTF-8" << QStringList{"de_DE", "de"};
    // Codeset and modifier are both dropped; the territory form comes first, then the bare
    // language.
    QTest::newRow("modifier") << "LANG=de_AT.UTF-8@euro" << QStringList{"de_AT", "de"};
    QTest::newRow("bare language") << "LANG=fr" << QStringList{"fr"};
    QTest::newRow("LC_MESSAGES before LANG")
        << "LANG=de_DE.UTF-8 LC_MESSAGES=es_ES.UTF-8" << QStringList{"es_ES", "es"};
    QTest::newRow("LC_ALL before all")
        << "LANG=de_DE LC_MESSAGES=es_ES LC_ALL=fr_CA" << QStringList{"fr_CA", "fr"};
    QTest::newRow("empty LC_ALL is unset") << "LC_ALL= LANG=es_MX" << QStringList{"es_MX", "es"};
    // "fr_BE" expands to itself and "fr", then "es" follows; the German of LANG is not appended,
    // as LANGUAGE takes its place.
    QTest::newRow("LANGUAGE list before the locale")
        << "LANG=de_DE.UTF-8 LANGUAGE=fr_BE:es" << QStringList{"fr_BE", "fr", "es"};
    QTest::newRow("LANGUAGE with empty parts") << "LANG=de_DE LANGUAGE=:es::" << QStringList{"es"};
    QTest::newRow("C ignores LANGUAGE") << "LC_ALL=C LANG=de_DE LANGUAGE=fr" << QStringList();
    QTest::newRow("POSIX") << "LANG=POSIX LANGUAGE=fr" << QStringList();
    QTest::newRow("C.UTF-8") << "LANG=C.UTF-8 LANGUAGE=de" << QStringList();
    QTest::newRow("LANGUAGE alone is not enough") << "LANGUAGE=de" << QStringList();
    // The source texts are English, so nothing after "en_GB" could be needed: "es" is dropped and
    // only "fr" is left.
    QTest::newRow("English ends the list")
        << "LANG=de_DE LANGUAGE=fr:en_GB:es" << QStringList{"fr"};
    QTest::newRow("English locale") << "LANG=en_US.UTF-8" << QStringList();
  }
  void followsTheLocaleAsGettextDoes() {
    QFETCH(QString, environment);
    QFETCH(QStringList, languages);
    QHash<QString, QString> variables;
    for (const QString& pair : environment.split(u' ', Qt::SkipEmptyParts)) {
      variables.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    }
    // A name missing from the hash yields an empty string, the same as "LC_ALL=" does, so unset
    // and empty look alike to the function.
    QCOMPARE(MessageLanguages(
                 [&](const char* name) { return variables.value(QString::fromLatin1(name)); }),
             languages);
  }
};

QTEST_GUILESS_MAIN(MessageLanguagesTest)
#include "message_languages_test.moc"
