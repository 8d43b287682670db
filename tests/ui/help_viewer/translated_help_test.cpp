// The translations of the help file, as the viewer shows them: every link within a file leads
// to a heading of that file, and each has the English file's headings, links and table.
#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextTable>

#include "ui/help_viewer/help_window.h"

using quorvenex::HelpWindow;

namespace {

struct Outline {
  QStringList anchors;  // of the headings
  QStringList links;    // within the file, in order
  int headings[7] = {};
  int table_rows = 0;
};

Outline OutlineOf(const QString& name) {
  HelpWindow window;
  Outline outline;
  if (!window.ShowFile(qEnvironmentVariable("QUORVENEX_BIN_DIR") + u'/' + name)) return outline;
  const QTextDocument* document = window.findChild<QTextBrowser*>()->document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    ++outline.headings[block.blockFormat().headingLevel()];
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      outline.anchors += format.anchorNames();
      const QString href = format.anchorHref();
      if (href.startsWith(u'#') && (outline.links.isEmpty() || outline.links.last() != href)) {
        outline.links.append(href.mid(1));
      }
    }
  }
  for (QTextFrame* frame : document->rootFrame()->childFrames()) {
    if (auto* table = qobject_cast<QTextTable*>(frame)) outline.table_rows += table->rows();
  }
  return outline;
}

}  // namespace

class TranslatedHelpTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void translationFollowsTheEnglishHelp_data() {
    QTest::addColumn<QString>("file");
    for (const char* file :
         {"Quorvenex.hlp", "Quorvenex_de.hlp", "Quorvenex_es.hlp", "Quorvenex_fr.hlp"}) {
      QTest::newRow(file) << QString::fromLatin1(file);
    }
  }
  void translationFollowsTheEnglishHelp() {
    QFETCH(QString, file);
    const Outline english = OutlineOf(QStringLiteral("Quorvenex.hlp"));
    const Outline translated = OutlineOf(file);
    QVERIFY(!translated.links.isEmpty());
    for (const QString& link : translated.links) {
      QVERIFY2(translated.anchors.contains(link), qPrintable(link));
    }
    QCOMPARE(translated.links.size(), english.links.size());
    for (int level = 1; level < 7; ++level) {
      QCOMPARE(translated.headings[level], english.headings[level]);
    }
    QCOMPARE(translated.table_rows, english.table_rows);
  }
};

QTEST_MAIN(TranslatedHelpTest)
#include "translated_help_test.moc"
