#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "ui/help_viewer/help_window.h"

using quorvenex::HelpWindow;

class HelpWindowTest : public QObject {
  Q_OBJECT

 private:
  // The help file as built, next to the program.
  static QString HelpFile() {
    return qEnvironmentVariable("QUORVENEX_BIN_DIR") + QStringLiteral("/Quorvenex.hlp");
  }

 private Q_SLOTS:
  // The help tells about every command of both windows, the settings file and the command
  // line.
  void explains_data() {
    QTest::addColumn<QString>("topic");
    for (const char* topic : {"**Close**",
                              "**Run**",
                              "Double-click",
                              "**Modify**",
                              "**New**",
                              "**Delete**",
                              "**Help**",
                              "**Minimize on run**",
                              "Renaming a batch",
                              "PROGRAM is an invalid name",
                              "**OK**",
                              "**Cancel**",
                              "**Add**",
                              "**Edit**",
                              "**Remove**",
                              "Editing a row in place",
                              "arguments",
                              "quorvenex NAME",
                              "~/.config/Quorvenex/settings.ini",
                              "$XDG_CONFIG_HOME",
                              "| 0 |",
                              "| 1 |",
                              "| 2 |",
                              "| 3 |"}) {
      QTest::newRow(topic) << QString::fromUtf8(topic);
    }
  }

  void explains() {
    QFETCH(QString, topic);
    QFile file(HelpFile());
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(HelpFile()));
    QVERIFY(QString::fromUtf8(file.readAll()).contains(topic));
  }

  void showsTheHelpFile() {
    HelpWindow window;
    QVERIFY(window.ShowFile(HelpFile()));
    QCOMPARE(window.windowTitle(), QStringLiteral("Quorvenex Help"));
    const QString text = window.toPlainText();
    QVERIFY(text.startsWith(QStringLiteral("Quorvenex Help")));
    QVERIFY(text.contains(QStringLiteral("The Edit Batch dialog")));
    QVERIFY(!text.contains(QStringLiteral("**")));  // rendered, not shown as source

    // Every link within the file leads to a heading.
    QSet<QString> links;
    QSet<QString> anchors;
    for (QTextBlock block = window.document()->begin(); block.isValid(); block = block.next()) {
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        for (const QString& name : format.anchorNames()) anchors.insert(name);
        if (format.anchorHref().startsWith(u'#')) links.insert(format.anchorHref().mid(1));
      }
    }
    QVERIFY(links.size() >= 5);
    QVERIFY2(anchors.contains(links), qPrintable(QStringList(links.values()).join(u' ')));
  }

  void saysWhenTheFileCannotBeRead() {
    HelpWindow window;
    QVERIFY(!window.ShowFile(QStringLiteral("/nonexistent/Quorvenex.hlp")));
    const QString text = window.toPlainText();
    QVERIFY2(text.startsWith(
                 QStringLiteral("The help file /nonexistent/Quorvenex.hlp could not be read: ")),
             qPrintable(text));
  }
};

QTEST_MAIN(HelpWindowTest)
#include "help_window_test.moc"
