// The window under a real X session manager: a checkpoint, or an end of the session that is
// then cancelled, leaves the window open; the end of the session closes it through the
// shutdown sequence, which saves the list; the manager is told not to restart the window.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "test_files.h"
#include "test_processes.h"
#include "xvfb_server.h"

using namespace quorvenex::testing;

namespace {

// SmRestartNever of the XSMP restart style hint.
constexpr char kRestartNever[] = "restart-style 3";

// The session manager's report lines, read as they come.
class Reports {
 public:
  explicit Reports(QProcess& manager) : manager_(manager) {}

  // Waits until the manager reports `line` (after the lines already taken); false after
  // 30 s or when it reports "closed" first. The lines up to it are taken.
  bool WaitFor(const QByteArray& line) {
    return QTest::qWaitFor(
               [&] {
                 while (manager_.canReadLine()) {
                   const QByteArray got = manager_.readLine().trimmed();
                   seen_.append(got);
                   if (got == line) return true;
                   if (got == "closed") closed_ = true;
                 }
                 return closed_;
               },
               30000) &&
           !seen_.isEmpty() && seen_.last() == line;
  }

  QByteArray Seen() const { return seen_.join(' '); }

 private:
  QProcess& manager_;
  QByteArrayList seen_;
  bool closed_ = false;
};

}  // namespace

class SessionEndTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void checkpointsKeepTheWindowAndTheEndSaves() {
    if (!XvfbServer::Installed()) QSKIP("Xvfb is not installed");
    XvfbServer xvfb;
    QVERIFY(xvfb.Start());
    QTemporaryDir config;
    QVERIFY(config.isValid());
    QVERIFY(QDir(config.path()).mkpath(QStringLiteral("Quorvenex")));
    const QString settings = config.filePath(QStringLiteral("Quorvenex/settings.ini"));
    QVERIFY(WriteFile(settings, "[Program]\nNumBatches=2\nBatch1=Work\n"));

    QProcess manager;
    EndWithTest(manager);
    manager.start(QStringLiteral(QUORVENEX_SESSION_MANAGER), {});
    QVERIFY(manager.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return manager.canReadLine(); }, 30000));
    const QByteArray address = manager.readLine().trimmed();
    QVERIFY2(address.startsWith("SESSION_MANAGER="), address.constData());

    QProcess window;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb.display()));
    env.insert(QStringLiteral("SESSION_MANAGER"), QString::fromLatin1(address.mid(16)));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    window.setProcessEnvironment(env);
    window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    EndWithTest(window);
    // With a session bus of its own, as in a desktop session (Qt asks it for the desktop's
    // settings).
    window.start(QStringLiteral("dbus-run-session"),
                 {QStringLiteral("--"), QStringLiteral(QUORVENEX_PROGRAM)});
    QVERIFY(window.waitForStarted());
    Reports reports(manager);
    QVERIFY2(reports.WaitFor("registered"), reports.Seen().constData());

    // Each save is answered while the window stays: the next request reaches it. The first
    // checkpoint saves: the name missing from the file is written then.
    for (const char* request : {"checkpoint\n", "checkpoint\n", "shutdown\n"}) {
      manager.write(request);
      QVERIFY2(reports.WaitFor(kRestartNever), reports.Seen().constData());
      QVERIFY2(reports.WaitFor("save-done"), reports.Seen().constData());
      const QByteArray checkpointed = ReadFile(settings);
      QVERIFY2(checkpointed.contains("Batch2=Untitled Batch"), checkpointed.constData());
    }
    manager.write("cancel\n");
    manager.write("checkpoint\n");
    QVERIFY2(reports.WaitFor("save-done"), reports.Seen().constData());
    QCOMPARE(window.state(), QProcess::Running);

    manager.write("shutdown\n");
    QVERIFY2(reports.WaitFor("save-done"), reports.Seen().constData());
    manager.write("die\n");
    // The event loop carries the request to the manager.
    QVERIFY(QTest::qWaitFor([&] { return window.state() == QProcess::NotRunning; }, 30000));
    QCOMPARE(window.exitStatus(), QProcess::NormalExit);
    QCOMPARE(window.exitCode(), 0);
    const QByteArray saved = ReadFile(settings);
    QVERIFY2(saved.contains("Batch2=Untitled Batch"), saved.constData());
  }
};

QTEST_GUILESS_MAIN(SessionEndTest)
#include "session_end_test.moc"
