#include <QTest>

#include "ui/widgets/long_text.h"

using quorvenex::CutInMiddle;
using quorvenex::WrappableText;

namespace {

const QChar kBreak(0x200B);

QString Unbroken(QString text) { return text.remove(kBreak); }

}  // namespace

class LongTextTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void cutInMiddle_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("max");
    QTest::addColumn<QString>("cut");
    QTest::newRow("short") << QStringLiteral("abc") << qsizetype(3) << QStringLiteral("abc");
    QTest::newRow("empty") << QString() << qsizetype(0) << QString();
    QTest::newRow("odd") << QStringLiteral("abcdefgh") << qsizetype(5)
                         << QStringLiteral("ab\u2026gh");
    QTest::newRow("even") << QStringLiteral("abcdefgh") << qsizetype(6)
                          << QStringLiteral("ab\u2026fgh");
    // U+1F600 is two UTF-16 units; neither end keeps half of it.
    QTest::newRow("surrogate at the head's end")
        << (QStringLiteral("a\U0001F600") + QString(10, u'x')) << qsizetype(5)
        << QStringLiteral("a\u2026xx");
    QTest::newRow("surrogate at the tail's start")
        << (QString(10, u'x') + QStringLiteral("\U0001F600b")) << qsizetype(5)
        << QStringLiteral("xx\u2026b");
  }

  void cutInMiddle() {
    QFETCH(QString, text);
    QFETCH(qsizetype, max);
    QFETCH(QString, cut);
    QCOMPARE(CutInMiddle(text, max), cut);
  }

  // A shown text keeps its start and its end, however long the item.
  void longTextKeepsStartAndEnd() {
    const QString start = QStringLiteral("/opt/tools/run ");
    const QString end = QStringLiteral(" --last");
    const QString text = start + QString(5'000'000, u'a') + end;
    const QString shown = Unbroken(WrappableText(text));
    QCOMPARE(shown.size(), quorvenex::kLongestShownText);
    QVERIFY(shown.startsWith(start));
    QVERIFY(shown.endsWith(end));
    QVERIFY(shown.contains(QChar(0x2026)));
  }

  // Places to break go only into runs that have none for a third of a box; everything else
  // stays as written.
  void placesToBreak() {
    const QString path = QStringLiteral("/usr/lib/x86_64-linux-gnu/some tool --flag=value");
    QCOMPARE(WrappableText(path), path);
    const QString run = QString(95, u'x');
    const QString wrapped = WrappableText(run);
    QCOMPARE(wrapped.count(kBreak), 3);
    QCOMPARE(Unbroken(wrapped), run);
    for (const QString& piece : wrapped.split(kBreak)) QVERIFY(piece.size() <= 30);
  }
};

QTEST_MAIN(LongTextTest)
#include "long_text_test.moc"
