/*
 * Runs the built program as a separate process under chosen locale settings and checks the
 * language, exit status and output stream of its help and usage errors. The English help is
 * captured once under LC_ALL=C before the other tests, which compare against it. Translated help
 * is checked by its first line and by its paths, which have to match the English ones.
 */
#include <QHash>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "test_processes.h"

using quorvenex::testing::ProcessRun;
using quorvenex::testing::RunProcess;

namespace {

// Runs the built program with `arguments`, no display, and of the locale variables only the
// NAME=value pairs of `locale`.
ProcessRun RunIn(const QString& locale, const QStringList& arguments) {
  // Static, so that all runs share one configuration folder: paths in the help that derive from it
  // are then the same in two runs and can be compared.
  static QTemporaryDir home;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The tester's own locale would otherwise leak in; a leftover LC_ALL, for example, would
  // override the LANG of a row.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL",
                           "LC_MESSAGES", "LANG"}) {
    env.remove(QString::fromLatin1(name));
  }
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
  for (const QString& pair : locale.split(u' ', Qt::SkipEmptyParts)) {
    // Takes everything after the first "=", so a value may itself contain one.
    env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
  }
  return RunProcess(qEnvironmentVariable("QUORVENEX_BIN_DIR") + QStringLiteral("/quorvenex"),
                    arguments, env, 30000);
}

// The paths at the end of --help (settings, shortcuts, autostart), after their labels.
QList<QByteArray> Paths(const QByteArray& help) {
  QList<QByteArray> paths;
  const QList<QByteArray> lines = help.trimmed().split('\n');
  // The trim above matters here: with the final newline left in, the split would end in an empty
  // element that took the place of one of the three paths.
  for (const QByteArray& line : lines.mid(lines.size() - 3)) {
    paths.append(line.mid(line.indexOf(": ") + 2));
  }
  return paths;
}

}  // namespace

class LocalizedProgramTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    english_ = RunIn(QStringLiteral("LC_ALL=C"), {QStringLiteral("--help")}).out;
    QVERIFY2(english_.startsWith("Usage: quorvenex [NAME...]\n"), english_.constData());
  }

  void helpIsInTheUsersLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("first_line");  // empty: exactly the English text
    QTest::newRow("German") << "LANG=de_DE.UTF-8" << QByteArray("Aufruf: quorvenex [NAME...]");
    QTest::newRow("French") << "LC_MESSAGES=fr_FR.UTF-8"
                            << QByteArray("Usage\xc2\xa0: quorvenex [NOM...]");
    // LC_ALL wins over LANG, so the German locale must not show.
    QTest::newRow("Spanish") << "LC_ALL=es_ES.UTF-8 LANG=de_DE.UTF-8"
                             << QByteArray("Uso: quorvenex [NOMBRE...]");
    // No Italian is shipped, so the list moves on to "es" and never reaches the German of LANG.
    QTest::newRow("LANGUAGE list, first shipped")
        << "LANG=de_DE.UTF-8 LANGUAGE=it:es" << QByteArray("Uso: quorvenex [NOMBRE...]");
    QTest::newRow("no locale") << "" << QByteArray();
    QTest::newRow("C ignores LANGUAGE") << "LC_ALL=C LANGUAGE=de" << QByteArray();
    QTest::newRow("POSIX") << "LANG=POSIX" << QByteArray();
    QTest::newRow("English") << "LANG=en_GB.UTF-8" << QByteArray();
    QTest::newRow("not shipped") << "LANG=it_IT.UTF-8" << QByteArray();
  }
  void helpIsInTheUsersLanguage() {
    QFETCH(QString, locale);
    QFETCH(QByteArray, first_line);
    const ProcessRun run = RunIn(locale, {QStringLiteral("--help")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QByteArray());
    if (first_line.isEmpty()) {
      QCOMPARE(run.out, english_);
    } else {
      QCOMPARE(run.out.left(run.out.indexOf('\n')), first_line);
      // Labels are translated but paths are not, so only what follows the first ": " of each line
      // is compared.
      QCOMPARE(Paths(run.out), Paths(english_));
    }
  }

  void usageErrorsAreInTheUsersLanguage() {
    const ProcessRun run = RunIn(QStringLiteral("LANG=de_DE.UTF-8"), {QStringLiteral("--bogus")});
    QCOMPARE(run.status, 2);
    // Decoded first, as the German quotation marks are not ASCII.
    QCOMPARE(QString::fromUtf8(run.err),
             QStringLiteral("quorvenex: unbekannte Option „--bogus“\n"
                            "„quorvenex --help“ gibt weitere Informationen.\n"));
    QCOMPARE(RunIn(QStringLiteral("LC_ALL=C LANG=de_DE.UTF-8"), {QStringLiteral("--bogus")}).err,
             QByteArray("quorvenex: unrecognized option '--bogus'\n"
                        "Try 'quorvenex --help' for more information.\n"));
  }

 private:
  QByteArray english_;
};

QTEST_GUILESS_MAIN(LocalizedProgramTest)
#include "localized_program_test.moc"
