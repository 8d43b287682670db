// A Qt Test program whose every test function hangs, each in its own way, for the watchdog
// test. Run one function at a time: `quorvenex_hung_program FUNCTION`.
#include <QEventLoop>
#include <QTest>

#include <unistd.h>

class HungTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // As a modal box that nothing closes: a nested event loop that nobody quits.
  void eventLoopNobodyQuits() { QEventLoop().exec(); }

  // As a read from a pipe that nobody writes to.
  void blockedInASystemCall() { ::pause(); }

  // As a wait for a condition that never comes true, with a bound far too long.
  void waitForeverForACondition() { QTRY_VERIFY_WITH_TIMEOUT(false, 24 * 3600 * 1000); }
};

QTEST_GUILESS_MAIN(HungTest)
#include "hung_program.moc"
