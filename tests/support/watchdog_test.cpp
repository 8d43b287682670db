// Every test runs under Qt Test's watchdog, which ends a test function that hangs and so fails
// the test in seconds. The watchdog comes from the environment quorvenex_add_test gives each
// test (QTEST_FUNCTION_TIMEOUT); this test gets it the same way. Each test also runs with a
// runtime folder of its own, so that windows of tests running at once do not meet.
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTest>

#include <unistd.h>

#include "test_processes.h"

using namespace quorvenex::testing;

class WatchdogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void everyTestHasOne();
  void everyTestHasItsOwnRuntimeFolder();
  void endsAHungFunction_data();
  void endsAHungFunction();
};

void WatchdogTest::everyTestHasOne() {
  bool ok = false;
  const int timeout_ms = qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT", &ok);
  QVERIFY2(ok && timeout_ms > 0, "QTEST_FUNCTION_TIMEOUT is not set: run the tests with ctest");
  // Within the test file's ctest bound, not Qt Test's default of five minutes.
  QVERIFY2(timeout_ms < 300000, qPrintable(QString::number(timeout_ms)));
}

void WatchdogTest::everyTestHasItsOwnRuntimeFolder() {
  const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  QVERIFY2(folder.contains(QStringLiteral("quorvenex-test-runtime-")), qPrintable(folder));
  const QFileInfo info(folder);
  QVERIFY(info.isDir());
  QCOMPARE(info.ownerId(), ::getuid());
  QCOMPARE(info.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser |
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
           QFile::Permissions());
}

void WatchdogTest::endsAHungFunction_data() {
  QTest::addColumn<QString>("function");
  QTest::newRow("event loop") << QStringLiteral("eventLoopNobodyQuits");
  QTest::newRow("system call") << QStringLiteral("blockedInASystemCall");
  QTest::newRow("condition") << QStringLiteral("waitForeverForACondition");
}

void WatchdogTest::endsAHungFunction() {
  QFETCH(QString, function);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // A short watchdog keeps this test fast; no debugger is attached for a stack trace.
  env.insert(QStringLiteral("QTEST_FUNCTION_TIMEOUT"), QStringLiteral("200"));
  env.insert(QStringLiteral("QTEST_DISABLE_STACK_DUMP"), QStringLiteral("1"));
  // Without a watchdog the program runs until RunProcess kills it, saying so.
  const ProcessRun run = RunProcess(QStringLiteral(QUORVENEX_HUNG_PROGRAM), {function}, env, 5000);
  QVERIFY2(
      run.out.contains("QFATAL : HungTest::" + function.toLatin1() + "() Test function timed out"),
      run.out.constData());
  QCOMPARE(run.status, -1);  // aborted, not a normal exit
}

QTEST_GUILESS_MAIN(WatchdogTest)
#include "watchdog_test.moc"
