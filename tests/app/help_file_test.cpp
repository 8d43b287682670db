// Where the program finds its help file: beside itself in the build tree, under
// share/quorvenex/ of the prefix it is installed in.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "app/help_file.h"
#include "test_files.h"

using quorvenex::LocateHelpFile;
using quorvenex::testing::WriteFile;

class HelpFileTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void locates_data();
  void locates();
};

void HelpFileTest::locates_data() {
  // Below a temporary folder: the help files that exist (a trailing / makes a folder), the
  // program's folder, the path found, for the user's languages (English by default).
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QString>("program_dir");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<QStringList>("languages");
  QTest::newRow("build tree") << QStringList{"build/bin/Quorvenex.hlp"} << "build/bin"
                              << "build/bin/Quorvenex.hlp" << QStringList{};
  QTest::newRow("installed") << QStringList{"usr/share/quorvenex/Quorvenex.hlp"}
                             << "usr/lib/quorvenex"
                             << "usr/share/quorvenex/Quorvenex.hlp" << QStringList{};
  QTest::newRow("installed under a prefix with spaces")
      << QStringList{"my apps/share/quorvenex/Quorvenex.hlp"} << "my apps/lib/quorvenex"
      << "my apps/share/quorvenex/Quorvenex.hlp" << QStringList{};
  // Beside the program comes first: from the build tree, ../../share/ lies outside the build.
  QTest::newRow("beside wins") << QStringList{"p/lib/quorvenex/Quorvenex.hlp",
                                              "p/share/quorvenex/Quorvenex.hlp"}
                               << "p/lib/quorvenex"
                               << "p/lib/quorvenex/Quorvenex.hlp" << QStringList{};
  // Neither: the path beside the program, which the viewer's notice then names.
  QTest::newRow("missing") << QStringList{} << "p/lib/quorvenex"
                           << "p/lib/quorvenex/Quorvenex.hlp" << QStringList{};
  // A folder of that name beside the program is not the help file.
  QTest::newRow("folder beside") << QStringList{"p/lib/quorvenex/Quorvenex.hlp/",
                                                "p/share/quorvenex/Quorvenex.hlp"}
                                 << "p/lib/quorvenex"
                                 << "p/share/quorvenex/Quorvenex.hlp" << QStringList{};

  // A translation, Quorvenex_LANG.hlp, for the first of the user's languages that has one.
  const QString english = QStringLiteral("p/share/quorvenex/Quorvenex.hlp");
  const QString german = QStringLiteral("p/share/quorvenex/Quorvenex_de.hlp");
  const QString program = QStringLiteral("p/lib/quorvenex");
  QTest::newRow("translated") << QStringList{english, german} << program << german
                              << QStringList{"de_AT", "de"};
  QTest::newRow("English for none")
      << QStringList{english, german} << program << english << QStringList{};
  QTest::newRow("English for a language without one")
      << QStringList{english, german} << program << english << QStringList{"it_IT", "it"};
  QTest::newRow("the next language that has one")
      << QStringList{english, german} << program << german << QStringList{"fr", "de"};
  QTest::newRow("translation beside before installed")
      << QStringList{english, german, "p/lib/quorvenex/Quorvenex_de.hlp"} << program
      << "p/lib/quorvenex/Quorvenex_de.hlp" << QStringList{"de"};
  QTest::newRow("the region's own first")
      << QStringList{english, german, "p/share/quorvenex/Quorvenex_de_CH.hlp"} << program
      << "p/share/quorvenex/Quorvenex_de_CH.hlp" << QStringList{"de_CH", "de"};
}

void HelpFileTest::locates() {
  QFETCH(QStringList, files);
  QFETCH(QString, program_dir);
  QFETCH(QString, expected);
  QFETCH(QStringList, languages);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QDir root(dir.path());
  QVERIFY(root.mkpath(program_dir));
  for (const QString& file : files) {
    if (file.endsWith(QLatin1Char('/'))) {  // a folder
      QVERIFY(root.mkpath(file));
      continue;
    }
    QVERIFY(root.mkpath(QFileInfo(file).path()));
    QVERIFY(WriteFile(root.filePath(file), "# Quorvenex\n"));
  }
  QCOMPARE(LocateHelpFile(root.filePath(program_dir), languages), root.filePath(expected));
}

QTEST_GUILESS_MAIN(HelpFileTest)
#include "help_file_test.moc"
