#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLocalSocket>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>

#include <thread>

#include "environment_guard.h"
#include "ui/help_viewer/help_window.h"
#include "ui/help_viewer/viewer_instance.h"
#include "window_test_support.h"

using quorvenex::HelpWindow;
using quorvenex::ViewerInstance;
using quorvenex::testing::EnvironmentGuard;
using quorvenex::testing::ShowActive;

class HelpWindowTest : public QObject {
  Q_OBJECT

 private:
  // The help file as built, next to the program.
  static QString HelpFile() {
    return qEnvironmentVariable("QUORVENEX_BIN_DIR") + QStringLiteral("/Quorvenex.hlp");
  }

  // The window's document view, found by its object name as the window tests find controls.
  static QTextBrowser* Text(const HelpWindow& window) {
    return window.findChild<QTextBrowser*>(QStringLiteral("HelpText"));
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
    const QString text = Text(window)->toPlainText();
    QVERIFY(text.startsWith(QStringLiteral("Quorvenex Help")));
    QVERIFY(text.contains(QStringLiteral("The Edit Batch dialog")));
    QVERIFY(!text.contains(QStringLiteral("**")));  // rendered, not shown as source

    // Every link within the file leads to a heading.
    QSet<QString> links;
    QSet<QString> anchors;
    for (QTextBlock block = Text(window)->document()->begin(); block.isValid();
         block = block.next()) {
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
    const QString text = Text(window)->toPlainText();
    QVERIFY2(text.startsWith(
                 QStringLiteral("The help file /nonexistent/Quorvenex.hlp could not be read: ")),
             qPrintable(text));
  }

  // A real window holding the document: a text cursor to read by, links reached with Tab,
  // Back and Forward after a link, Ctrl+Home and Ctrl+End, Escape to close.
  void keyboardMovesThroughTheDocument() {
    HelpWindow window;
    QVERIFY(window.ShowFile(HelpFile()));
    QVERIFY(ShowActive(&window));
    QTextBrowser* browser = Text(window);
    QVERIFY(browser != nullptr);
    QCOMPARE(QApplication::focusWidget(), browser);
    QCOMPARE(browser->accessibleName(), QStringLiteral("Quorvenex Help"));
    QVERIFY(browser->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    QVERIFY(browser->textInteractionFlags() & Qt::LinksAccessibleByKeyboard);

    QScrollBar* bar = browser->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QTest::keyClick(browser, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(browser, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(bar->value(), bar->minimum());
    QCOMPARE(browser->textCursor().position(), 0);

    // Tab reaches the first link; Enter follows it, within the file; Back returns.
    QTest::keyClick(browser, Qt::Key_Tab);
    QVERIFY(browser->textCursor().hasSelection());
    const QString text = browser->toPlainText();
    QTest::keyClick(browser, Qt::Key_Return);
    QTRY_VERIFY(bar->value() > bar->minimum());
    QCOMPARE(browser->toPlainText(), text);
    QVERIFY(browser->isBackwardAvailable());
    QTest::keyClick(browser, Qt::Key_Backspace);
    QTRY_COMPARE(bar->value(), bar->minimum());
    QVERIFY(browser->isForwardAvailable());
    QTest::keyClick(browser, Qt::Key_Right, Qt::AltModifier);
    QTRY_VERIFY(bar->value() > bar->minimum());
    QTest::keyClick(browser, Qt::Key_Left, Qt::AltModifier);
    QTRY_COMPARE(bar->value(), bar->minimum());

    QTest::keyClick(browser, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
  }

  // Enter follows the link the text cursor stands in, as a reader moving by characters finds
  // it; elsewhere Enter does nothing.
  void enterFollowsTheLinkAtTheCursor() {
    HelpWindow window;
    QVERIFY(window.ShowFile(HelpFile()));
    QVERIFY(ShowActive(&window));
    QTextBrowser* browser = Text(window);
    QTest::keyClick(browser, Qt::Key_Return);  // at the title: no link
    QVERIFY(!browser->isBackwardAvailable());
    QTest::keyClick(browser, Qt::Key_Tab);  // selects the first link
    QTextCursor inside = browser->textCursor();
    QVERIFY(inside.hasSelection());
    inside.setPosition(inside.selectionStart() + 2);
    browser->setTextCursor(inside);
    QScrollBar* bar = browser->verticalScrollBar();
    QTest::keyClick(browser, Qt::Key_Return);
    QTRY_VERIFY(bar->value() > bar->minimum());
    QVERIFY(browser->isBackwardAvailable());
  }

  // Assistive technology sees a document whose children are its links, read through the
  // text interface, and the link Tab reaches has the focus; its action follows it.
  void linksAreSeenAndTabFocusesThem() {
    HelpWindow window;
    QVERIFY(window.ShowFile(HelpFile()));
    QVERIFY(ShowActive(&window));
    QTextBrowser* browser = Text(window);
    QAccessibleInterface* document = QAccessible::queryAccessibleInterface(browser);
    QVERIFY(document != nullptr);
    QCOMPARE(document->role(), QAccessible::Document);
    QVERIFY(document->textInterface() != nullptr);
    QVERIFY(document->childCount() > 5);
    QAccessibleInterface* first = document->child(0);
    QCOMPARE(first->role(), QAccessible::Link);
    QCOMPARE(first->text(QAccessible::Name), QStringLiteral("The main window"));
    QCOMPARE(first->parent(), document);

    // Tab selects the second link: its interface says it has the focus (the focus events
    // themselves reach a screen reader on a real display only: see the real-display tests).
    QTest::keyClick(browser, Qt::Key_Tab);
    QTest::keyClick(browser, Qt::Key_Tab);
    QCOMPARE(document->focusChild(), document->child(1));
    QVERIFY(document->child(1)->state().focused);
    QVERIFY(!document->child(0)->state().focused);
    QAccessibleTextInterface* text = document->textInterface();
    QCOMPARE(text->text(0, 14), QStringLiteral("Quorvenex Help"));
    QCOMPARE(text->characterCount(), browser->toPlainText().size());

    QScrollBar* bar = browser->verticalScrollBar();
    document->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(bar->value() > bar->minimum());
    QVERIFY(browser->isBackwardAvailable());
  }

  // A mouse user goes back and forward with the toolbar's buttons, enabled only while there
  // is somewhere to go, and with the mouse's own back and forward buttons.
  void mouseGoesBackAndForward() {
    HelpWindow window;
    QVERIFY(window.ShowFile(HelpFile()));
    QVERIFY(ShowActive(&window));
    QTextBrowser* browser = Text(window);
    auto* back = window.findChild<QAction*>(QStringLiteral("Back"));
    auto* forward = window.findChild<QAction*>(QStringLiteral("Forward"));
    QVERIFY(back != nullptr && forward != nullptr);
    QVERIFY(!back->isEnabled() && !forward->isEnabled());
    QScrollBar* bar = browser->verticalScrollBar();
    QTest::keyClick(browser, Qt::Key_Tab);
    QTest::keyClick(browser, Qt::Key_Return);
    QTRY_VERIFY(bar->value() > bar->minimum());
    QVERIFY(back->isEnabled());

    auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("Navigation"));
    QVERIFY(toolbar != nullptr);
    QTest::mouseClick(toolbar->widgetForAction(back), Qt::LeftButton);
    QTRY_COMPARE(bar->value(), bar->minimum());
    QVERIFY(forward->isEnabled() && !back->isEnabled());
    QCOMPARE(QApplication::focusWidget(), browser);  // the keyboard stays in the document

    QTest::mouseClick(browser->viewport(), Qt::ForwardButton);
    QTRY_VERIFY(bar->value() > bar->minimum());
    QTest::mouseClick(browser->viewport(), Qt::BackButton);
    QTRY_COMPARE(bar->value(), bar->minimum());
  }

  // The window fits the available area, however small (a scale factor of 2 halves it).
  void fitsTheAvailableArea_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("size");
    QTest::newRow("room enough") << QRect(0, 0, 1024, 768) << QSize(680, 600);
    QTest::newRow("1024 x 768 at scale 2, a panel on top")
        << QRect(0, 24, 512, 360) << QSize(496, 320);
    QTest::newRow("second screen") << QRect(1024, 0, 800, 600) << QSize(680, 560);
  }

  void fitsTheAvailableArea() {
    QFETCH(QRect, available);
    QFETCH(QSize, size);
    const QMargins frame(8, 32, 8, 8);
    const QRect placed = HelpWindow::Placement(QSize(680, 600), available, frame);
    QVERIFY(available.contains(placed.marginsAdded(frame)));
    QCOMPARE(placed.size(), size);
  }

  // A viewer started while one runs hands its file over to that one and ends.
  void secondViewerHandsOver() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const EnvironmentGuard runtime("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
    QVERIFY(ViewerInstance::SocketName().startsWith(folder.path() + u'/'));

    ViewerInstance first;
    QVERIFY(!first.HandOver(QStringLiteral("/first.hlp")));
    QSignalSpy requested(&first, &ViewerInstance::Requested);
    bool handed = false;
    std::thread second([&] {
      ViewerInstance other;
      handed = other.HandOver(QStringLiteral("/opt/a b/Quorvenex.hlp"));
    });
    QTRY_COMPARE(requested.size(), 1);
    second.join();
    QVERIFY(handed);
    QCOMPARE(requested[0][0].toString(), QStringLiteral("/opt/a b/Quorvenex.hlp"));
  }

  // A viewer that stops (its window closing) answers no request, not even one that came in
  // before, and removes its socket: the request's sender is closed without an answer, and a
  // viewer started then runs on its own.
  void stoppedViewerAnswersNothing() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const EnvironmentGuard runtime("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));

    ViewerInstance first;
    QVERIFY(!first.HandOver(QStringLiteral("/first.hlp")));
    QSignalSpy requested(&first, &ViewerInstance::Requested);
    QLocalSocket early;
    early.connectToServer(ViewerInstance::SocketName());
    QVERIFY(early.waitForConnected());
    early.write("/early.hlp\n");
    QVERIFY(early.waitForBytesWritten());
    first.Stop();
    QTRY_COMPARE(early.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(early.readAll(), QByteArray());
    QCOMPARE(requested.size(), 0);
    QVERIFY(!QFile::exists(ViewerInstance::SocketName()));

    ViewerInstance later;
    QVERIFY(!later.HandOver(QStringLiteral("/later.hlp")));
    QVERIFY(QFile::exists(ViewerInstance::SocketName()));
  }

  // An older viewer that stops after a newer one has put its socket in place (it had taken
  // the older one for gone) leaves that socket alone: later viewers still reach the newer.
  void olderViewerLeavesANewerOnesSocket() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const EnvironmentGuard runtime("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));

    auto older = std::make_unique<ViewerInstance>();
    QVERIFY(!older->HandOver(QString()));
    // As if the older one had not answered in time: its socket is taken over.
    QVERIFY(QFile::remove(ViewerInstance::SocketName()));
    ViewerInstance newer;
    QVERIFY(!newer.HandOver(QString()));
    older->Stop();
    older.reset();
    QVERIFY(QFile::exists(ViewerInstance::SocketName()));

    QSignalSpy requested(&newer, &ViewerInstance::Requested);
    bool handed = false;
    std::thread later([&] { handed = ViewerInstance().HandOver(QStringLiteral("/later.hlp")); });
    QTRY_COMPARE(requested.size(), 1);
    later.join();
    QVERIFY(handed);
  }
};

QTEST_MAIN(HelpWindowTest)
#include "help_window_test.moc"
