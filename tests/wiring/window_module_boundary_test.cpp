// Message boxes across the window module's boundary for real: the built module, loaded by
// the executable's own loader from the folder of this test program, shows a real box in this
// process's QApplication; a button is pressed on it and the answer comes back decoded.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <optional>

#include "platform/module/gui_module.h"
#include "window_test_support.h"

using quorvenex::GuiModule;
using quorvenex::MessageAnswer;
using quorvenex::MessageButtons;
using quorvenex::MessageIcon;
using quorvenex::testing::WhenModalShows;

namespace {

struct SeenBox {
  QString text;
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton default_button = QMessageBox::NoButton;
};

}  // namespace

class WindowModuleBoundaryTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void boxes_data() {
    QTest::addColumn<MessageButtons>("buttons");
    QTest::addColumn<MessageIcon>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("press");  // a QMessageBox::StandardButton, or 0 for Escape
    QTest::addColumn<MessageAnswer>("answer");

    QTest::newRow("notice") << MessageButtons::kOk << MessageIcon::kNone << QString()
                            << int(QMessageBox::Ok) << MessageAnswer::kOk;
    QTest::newRow("notice closed by Escape")
        << MessageButtons::kOk << MessageIcon::kNone << QString() << 0 << MessageAnswer::kOk;
    QTest::newRow("question, Yes")
        << MessageButtons::kYesNo << MessageIcon::kQuestion << QStringLiteral("Delete Batch")
        << int(QMessageBox::Yes) << MessageAnswer::kYes;
    QTest::newRow("question, No") << MessageButtons::kYesNo << MessageIcon::kQuestion
                                  << QStringLiteral("Remove Item") << int(QMessageBox::No)
                                  << MessageAnswer::kNo;
    QTest::newRow("question closed by Escape")
        << MessageButtons::kYesNo << MessageIcon::kQuestion << QStringLiteral("Delete Batch") << 0
        << MessageAnswer::kNo;
  }

  void boxes() {
    QFETCH(MessageButtons, buttons);
    QFETCH(MessageIcon, icon);
    QFETCH(QString, title);
    QFETCH(int, press);
    QFETCH(MessageAnswer, answer);

    const QString text = QStringLiteral("Wörk: \"quoted\" <b>not bold</b>");
    std::optional<SeenBox> seen;
    QObject answering;  // the poll for the box ends with this row
    WhenModalShows<QMessageBox>(&answering, [&](QMessageBox* box) {
      seen = SeenBox{box->text(), box->windowTitle(), box->icon(), box->standardButtons(),
                     box->standardButton(box->defaultButton())};
      if (press == 0) {
        QTest::keyClick(box, Qt::Key_Escape);
      } else if (QAbstractButton* button = box->button(QMessageBox::StandardButton(press))) {
        button->click();
      }
      // A box without that button is closed; it fails the comparison of its buttons below.
    });
    const std::optional<MessageAnswer> got = module_.ShowMessage(text, buttons, icon, title);

    QVERIFY(seen);
    QCOMPARE(got, std::optional<MessageAnswer>(answer));
    QCOMPARE(seen->text, text);
    QCOMPARE(seen->title, title.isEmpty() ? QStringLiteral("Quorvenex 1.0") : title);
    if (buttons == MessageButtons::kYesNo) {
      QCOMPARE(seen->buttons, QMessageBox::Yes | QMessageBox::No);
      QCOMPARE(seen->default_button, QMessageBox::Yes);
    } else {
      QCOMPARE(seen->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    QCOMPARE(seen->icon,
             icon == MessageIcon::kQuestion ? QMessageBox::Question : QMessageBox::NoIcon);
  }

 private:
  GuiModule module_;
};

int main(int argc, char** argv) {
  // The loader shows boxes only where a display is named and Qt is not told to draw nowhere;
  // this process draws offscreen, chosen by its own argument rather than QT_QPA_PLATFORM.
  qunsetenv("QT_QPA_PLATFORM");
  qputenv("DISPLAY", ":0");
  qunsetenv("WAYLAND_DISPLAY");
  char platform_option[] = "-platform";
  char platform_name[] = "offscreen";
  char* qt_argv[] = {argv[0], platform_option, platform_name, nullptr};
  int qt_argc = 3;
  QApplication app(qt_argc, qt_argv);
  WindowModuleBoundaryTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_module_boundary_test.moc"
