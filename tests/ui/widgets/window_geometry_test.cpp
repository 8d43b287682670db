#include <QTest>

#include "ui/widgets/window_geometry.h"

using quorvenex::CenterOnScreen;

class WindowGeometryTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void centersOnScreen_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("even") << QSize(15360, 11520) << QSize(6690, 4605) << QPoint(4335, 3457);
    QTest::newRow("odd difference truncates") << QSize(101, 51) << QSize(0, 0) << QPoint(50, 25);
    // A window larger than the screen gets a negative offset, truncated toward zero.
    QTest::newRow("larger than screen") << QSize(100, 100) << QSize(103, 105) << QPoint(-1, -2);
  }

  void centersOnScreen() {
    QFETCH(QSize, screen);
    QFETCH(QSize, window);
    QFETCH(QPoint, topLeft);
    QCOMPARE(CenterOnScreen(screen, window), topLeft);
  }
};

QTEST_GUILESS_MAIN(WindowGeometryTest)
#include "window_geometry_test.moc"
