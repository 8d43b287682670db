#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include <functional>

#include "ui/desktop/qt_windowed_services.h"
#include "ui/widgets/long_text.h"
#include "window_test_support.h"

using quorvenex::MessageAnswer;
using quorvenex::MessageButtons;
using quorvenex::MessageIcon;
using quorvenex::QtWindowedServices;
using quorvenex::testing::WhenModalShows;

Q_DECLARE_METATYPE(MessageButtons)
Q_DECLARE_METATYPE(MessageIcon)
Q_DECLARE_METATYPE(MessageAnswer)

class QtWindowedServicesTest : public QObject {
  Q_OBJECT

 private:
  // What the box looked like, read while it was up.
  struct Seen {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
  };

  // Calls ShowMessage and, once the box is up, records it and answers with `key`.
  std::optional<MessageAnswer> Show(QtWindowedServices& services, MessageButtons buttons,
                                    MessageIcon icon, const QString& title, Qt::Key key,
                                    Seen& seen) {
    QObject answering;  // the poll for the box ends with this call
    WhenModalShows<QMessageBox>(&answering, [&](QMessageBox* box) {
      seen.title = box->windowTitle();
      seen.text = box->text();
      seen.format = box->textFormat();
      seen.buttons = box->standardButtons();
      seen.icon = box->icon();
      seen.default_button = box->standardButton(box->defaultButton());
      QTest::keyClick(box, key);
    });
    return services.ShowMessage(QStringLiteral("<b>Sure?</b>"), buttons, icon, title);
  }

 private Q_SLOTS:
  void showMessage_data() {
    QTest::addColumn<MessageButtons>("buttons");
    QTest::addColumn<MessageIcon>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown_title");
    QTest::addColumn<MessageAnswer>("answer");
    QTest::newRow("notice") << MessageButtons::kOk << MessageIcon::kNone << QString()
                            << int(Qt::Key_Return) << QStringLiteral("Quorvenex 1.0")
                            << MessageAnswer::kOk;
    QTest::newRow("notice, Escape")
        << MessageButtons::kOk << MessageIcon::kNone << QString() << int(Qt::Key_Escape)
        << QStringLiteral("Quorvenex 1.0") << MessageAnswer::kOk;
    QTest::newRow("confirmation, Enter")
        << MessageButtons::kYesNo << MessageIcon::kQuestion << QStringLiteral("Delete Batch")
        << int(Qt::Key_Return) << QStringLiteral("Delete Batch") << MessageAnswer::kYes;
    QTest::newRow("confirmation, N")
        << MessageButtons::kYesNo << MessageIcon::kQuestion << QStringLiteral("Delete Batch")
        << int(Qt::Key_N) << QStringLiteral("Delete Batch") << MessageAnswer::kNo;
    QTest::newRow("confirmation, Escape")
        << MessageButtons::kYesNo << MessageIcon::kQuestion << QStringLiteral("Remove Item")
        << int(Qt::Key_Escape) << QStringLiteral("Remove Item") << MessageAnswer::kNo;
  }

  void showMessage() {
    QFETCH(MessageButtons, buttons);
    QFETCH(MessageIcon, icon);
    QFETCH(QString, title);
    QFETCH(int, key);
    QFETCH(QString, shown_title);
    QFETCH(MessageAnswer, answer);
    QtWindowedServices services;
    Seen seen;
    const std::optional<MessageAnswer> got =
        Show(services, buttons, icon, title, static_cast<Qt::Key>(key), seen);
    QCOMPARE(got, std::optional<MessageAnswer>(answer));
    QCOMPARE(seen.title, shown_title);
    QCOMPARE(seen.text, QStringLiteral("<b>Sure?</b>"));
    QCOMPARE(seen.format, Qt::PlainText);
    const bool question = buttons == MessageButtons::kYesNo;
    QCOMPARE(seen.buttons, question ? QMessageBox::Yes | QMessageBox::No
                                    : QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(seen.default_button, question ? QMessageBox::Yes : QMessageBox::Ok);
    QCOMPARE(seen.icon,
             icon == MessageIcon::kQuestion ? QMessageBox::Question : QMessageBox::NoIcon);
  }

  // F1 anywhere opens the help file once SetHelpFile named one; other keys pass.
  void f1OpensHelpFile() {
    QtWindowedServices services;
    QStringList opened;
    services.SetHelpOpener([&](const QString& path) { opened.append(path); });
    QWidget window;
    auto* edit = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::keyClick(edit, Qt::Key_F1);
    QVERIFY(opened.isEmpty());  // no help file yet

    services.SetHelpFile(QStringLiteral("/opt/q/Quorvenex.hlp"));
    QTest::keyClick(edit, Qt::Key_F1);
    QTest::keyClick(&window, Qt::Key_F1);
    QTest::keyClick(edit, Qt::Key_F1, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_A);
    QCOMPARE(opened, (QStringList{QStringLiteral("/opt/q/Quorvenex.hlp"),
                                  QStringLiteral("/opt/q/Quorvenex.hlp")}));
    QCOMPARE(edit->text(), QStringLiteral("a"));
  }

  void screenSizeInTwips() {
    QtWindowedServices services;
    QCOMPARE(services.ScreenSize(),
             std::optional<QSize>(QGuiApplication::primaryScreen()->size() * 15));
  }

  // A notice with a very long item shows at once, its text whole up to a length no command
  // line reaches (beyond it cut in the middle, its start and end kept), wrapped inside the box,
  // even a path with no place to break; a text taller than the screen scrolls inside a box
  // that fits the screen, its buttons in view.
  void longNoticeWrapsAndFitsTheScreen_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("long path, no place to break")
        << (QStringLiteral("/opt/") + QString(300, u'x') + QStringLiteral("/tool")) << false
        << false;
    QTest::newRow("a command of 15000 characters")
        << (QStringLiteral("/opt/tool") + QStringLiteral(" --option").repeated(1500)) << false
        << true;
    QTest::newRow("ten million characters")
        << (QStringLiteral("/opt/tool ") + QString(10'000'000, u'a') + QStringLiteral(" --end"))
        << true << true;
  }

  void longNoticeWrapsAndFitsTheScreen() {
    QFETCH(QString, item);
    QFETCH(bool, cut);
    QFETCH(bool, scrolls);
    const QString start = QStringLiteral("The file you specified (");
    const QString end =
        QStringLiteral(") was not found.  Check to make sure it exists, and try again.");
    QtWindowedServices services;
    QString shown;
    bool wraps = false;
    bool fits = false;
    bool scrolled = false;
    bool selectable = false;
    QObject answering;
    WhenModalShows<QMessageBox>(&answering, [&](QMessageBox* box) {
      auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      QVERIFY(label != nullptr);
      // The box sizes itself again when the desktop's font or style changes, as one does
      // once it is shown.
      QEvent change(QEvent::FontChange);
      QApplication::sendEvent(box, &change);
      QApplication::processEvents();
      shown = label->text();
      const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 1 << 20),
                                                             Qt::TextWordWrap, label->text());
      wraps = needed.width() <= label->width() && needed.height() <= label->height();
      const QRect available = box->screen()->availableGeometry();
      QAbstractButton* ok = box->buttons().value(0);
      fits = available.contains(box->frameGeometry()) && ok != nullptr &&
             box->rect().contains(ok->geometry());
      auto* scroll = qobject_cast<QScrollArea*>(label->parentWidget()->parentWidget());
      // Scrolled in a box that uses the screen's height, not in a sliver.
      scrolled = scroll != nullptr && scroll->height() >= available.height() / 2;
      if (!scrolled) wraps = wraps && box->rect().contains(label->geometry());
      selectable = label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
      QTest::keyClick(box, Qt::Key_Return);
    });
    services.ShowMessage(start + item + end, MessageButtons::kOk, MessageIcon::kNone, QString());
    QVERIFY(wraps);
    QVERIFY(fits);
    QCOMPARE(scrolled, scrolls);
    QVERIFY(selectable);
    shown.remove(QChar(0x200B));  // places to break
    QVERIFY(shown.startsWith(start + item.left(5)));
    QVERIFY(shown.endsWith(item.right(5) + end));
    QCOMPARE(shown.contains(QChar(0x2026)), cut);
    if (!cut) QCOMPARE(shown, start + item + end);
    QVERIFY(shown.size() <= quorvenex::kLongestNoticeText);
  }
};

QTEST_MAIN(QtWindowedServicesTest)
#include "qt_windowed_services_test.moc"
