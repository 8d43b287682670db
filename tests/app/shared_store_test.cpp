// Several processes on one store: main windows driven in processes of their own
// (quorvenex_window_driver) and the built executable in command-line mode, interleaved step
// by step. Each keeps what the others changed: a process writes only its own changes,
// applied to the store as it is when it commits.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "saved_batch_list.h"
#include "store/batch_store.h"
#include "store/file_settings_store.h"
#include "test_files.h"

using quorvenex::FileSettingsStore;
namespace batch_store = quorvenex::batch_store;

namespace {

const QString kApp = QStringLiteral("Quorvenex");

// The environment of a process on the store below `config_home`. Without a display: the
// windows run on the offscreen platform, and a command-line run writes its notices to
// standard error.
QProcessEnvironment Environment(const QString& config_home, bool window) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_home);
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  if (window) {
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  } else {
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  }
  return env;
}

// Reads a process's output a line at a time, for up to 20 seconds.
bool ReadLineFrom(QProcess& process, QByteArray& line) {
  QElapsedTimer timer;
  timer.start();
  while (!process.canReadLine()) {
    if (timer.elapsed() > 20000 || process.state() != QProcess::Running) return false;
    process.waitForReadyRead(200);
  }
  line = process.readLine().trimmed();
  return true;
}

// Whether `process` ended, within 30 seconds; also when it had already.
bool Finished(QProcess& process) {
  return process.state() == QProcess::NotRunning || process.waitForFinished(30000);
}

// A main window in its own process.
class Window {
 public:
  explicit Window(const QString& config_home) {
    process_.setProcessEnvironment(Environment(config_home, true));
    process_.start(QStringLiteral(QUORVENEX_WINDOW_DRIVER), QStringList());
  }
  ~Window() {
    process_.kill();
    process_.waitForFinished(5000);
  }

  bool Started() { return process_.waitForStarted() && Expect("ready"); }
  // Sends `command` and returns the lines it printed, or fails the test unless it ends "ok".
  QList<QByteArray> Do(const QByteArray& command) {
    Send(command);
    QList<QByteArray> lines;
    QByteArray line;
    while (ReadLineFrom(process_, line) && line != "ok") {
      if (line.startsWith("error")) break;
      lines.append(line);
    }
    if (line != "ok") {
      qWarning("window: %s: %s %s", command.constData(), line.constData(),
               process_.readAllStandardError().constData());
      lines.append("<failed>");
    }
    return lines;
  }
  void Send(const QByteArray& command) { process_.write(command + '\n'); }
  bool Expect(const QByteArray& text) {
    QByteArray line;
    return ReadLineFrom(process_, line) && line == text;
  }
  bool Ended() { return Finished(process_) && process_.exitCode() == 0; }

 private:
  QProcess process_;
};

}  // namespace

class SharedStoreTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;

  QString Home() const { return dir_->path() + QStringLiteral("/config"); }

  // Commits the batch list and the items of each batch, as another session left them.
  void Seed(const QStringList& names, const QList<QPair<QString, QStringList>>& batches,
            bool min_run = true) {
    FileSettingsStore store(Home());
    quorvenex::testing::SaveWholeBatchList(store, names);
    for (const auto& [name, items] : batches) batch_store::SaveBatchItems(store, name, items);
    if (min_run) batch_store::WriteMinimizeOnRun(store, false);
    QVERIFY(store.Commit().ok);
  }

  QStringList StoredNames() const {
    FileSettingsStore store(Home());
    return batch_store::ReadBatchList(store).rows;
  }

  QStringList StoredItems(const QString& batch) const {
    FileSettingsStore store(Home());
    return batch_store::LoadBatchItems(store, batch);
  }

  bool HasSection(const QString& batch) const {
    FileSettingsStore store(Home());
    return store.ReadValue(kApp, batch, QStringLiteral("NumItems"), QStringLiteral("<none>")) !=
           QLatin1String("<none>");
  }

  // Waits until command-line run `run` has read the store: it then reports the item it could
  // not start (the batches run here hold "/nonexistent/program").
  static bool ReadTheStore(QProcess& run) {
    QByteArray notices;
    return QTest::qWaitFor(
        [&] {
          notices += run.readAllStandardError();
          return notices.contains("/nonexistent/program") || run.state() != QProcess::Running;
        },
        20000);
  }

  QProcess* StartRun(const QString& batch) {
    auto* run = new QProcess(this);
    run->setProcessEnvironment(Environment(Home(), false));
    run->start(qEnvironmentVariable("QUORVENEX_BIN_DIR") + QStringLiteral("/quorvenex"), {batch});
    run->waitForStarted();
    return run;
  }

 private Q_SLOTS:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
  }

  // A command-line run that read the list before a window saved its changes to it, and saves
  // after: the window's new, renamed and deleted rows stay as the window left them.
  void commandLineRunKeepsTheWindowsListChanges() {
    // No "MinRun", so the run has a key to fill in and commits.
    Seed({"Work", "Games"}, {{"Work", {"/nonexistent/program"}}, {"Games", {"/bin/g"}}}, false);
    Window window(Home());
    QVERIFY(window.Started());
    window.Do("new");
    window.Do("rename 0 Job");
    window.Do("delete 1");
    window.Do("hold-next-commit");
    window.Send("close");
    QVERIFY(window.Expect("holding"));  // saving, with the lock held

    QProcess* run = StartRun(QStringLiteral("Work"));
    QVERIFY(ReadTheStore(*run));
    window.Send("go");
    QVERIFY(window.Expect("ok"));
    QVERIFY(Finished(*run));
    QCOMPARE(run->exitCode(), 1);  // the item failed; the settings were saved
    QVERIFY(window.Ended());

    QCOMPARE(StoredNames(), (QStringList{"Job", "Untitled Batch"}));
    QVERIFY(!HasSection(QStringLiteral("Games")));
    QCOMPARE(FileSettingsStore(Home()).ReadValue(kApp, QStringLiteral("Program"),
                                                 QStringLiteral("MinRun"), {}),
             QStringLiteral("0"));
  }

  // Thirty runs at once that read the list before a window saved a new batch, and save
  // after it: the batch stays.
  void parallelRunsKeepTheWindowsNewBatch() {
    Seed({"Work"}, {{"Work", {"/nonexistent/program"}}}, false);
    Window window(Home());
    QVERIFY(window.Started());
    window.Do("new");
    window.Do("rename 1 FromA");
    window.Do("hold-next-commit");
    window.Send("close");
    QVERIFY(window.Expect("holding"));
    QList<QProcess*> runs;
    for (int i = 0; i < 30; ++i) runs.append(StartRun(QStringLiteral("Work")));
    for (QProcess* run : runs) QVERIFY(ReadTheStore(*run));
    window.Send("go");
    QVERIFY(window.Expect("ok"));
    for (QProcess* run : runs) {
      QVERIFY(Finished(*run));
      QCOMPARE(run->exitCode(), 1);
    }
    QCOMPARE(StoredNames(), (QStringList{"Work", "FromA"}));
  }

  // Window A adds a batch; window B adds an item to Work and deletes Games. Whichever closes
  // first, both keep their changes.
  void twoWindowsKeepEachOthersChanges_data() {
    QTest::addColumn<bool>("a_closes_first");
    QTest::newRow("A, then B") << true;
    QTest::newRow("B, then A") << false;
  }

  void twoWindowsKeepEachOthersChanges() {
    QFETCH(bool, a_closes_first);
    Seed({"Work", "Games"}, {{"Work", {"/bin/one"}}, {"Games", {"/bin/g"}}});
    Window a(Home());
    Window b(Home());
    QVERIFY(a.Started());
    QVERIFY(b.Started());
    a.Do("new");
    a.Do("rename 2 FromA");
    b.Do("modify 0");
    b.Do("editor-add /bin/two");
    b.Do("editor-ok");
    b.Do("delete 1");
    for (Window* window : a_closes_first ? QList<Window*>{&a, &b} : QList<Window*>{&b, &a}) {
      window->Do("close");
      QVERIFY(window->Ended());
    }
    QCOMPARE(StoredNames(), (QStringList{"Work", "FromA"}));
    QCOMPARE(StoredItems(QStringLiteral("Work")), (QStringList{"/bin/one", "/bin/two"}));
    QVERIFY(!HasSection(QStringLiteral("Games")));
  }

  // Row operations of two windows on one list, replayed each onto the list the other left:
  // the later change of a row wins; an operation on a row that is gone is dropped.
  void listOperationsOfTwoWindows_data() {
    QTest::addColumn<QByteArrayList>("a");
    QTest::addColumn<QByteArrayList>("b");
    QTest::addColumn<QStringList>("stored");  // A closes first, then B
    QTest::newRow("both rename one row")
        << QByteArrayList{"rename 0 FromA"} << QByteArrayList{"rename 0 FromB"}
        << QStringList{"FromB", "Games", "Mail"};
    QTest::newRow("renames of different rows")
        << QByteArrayList{"rename 0 FromA"} << QByteArrayList{"rename 2 FromB"}
        << QStringList{"FromA", "Games", "FromB"};
    QTest::newRow("rename of a row deleted before")
        << QByteArrayList{"delete 1"} << QByteArrayList{"rename 1 FromB"}
        << QStringList{"Work", "Mail"};
    QTest::newRow("delete of a row renamed before")
        << QByteArrayList{"rename 1 FromA"} << QByteArrayList{"delete 1"}
        << QStringList{"Work", "Mail"};
    QTest::newRow("both add and delete")
        << QByteArrayList{"new", "delete 0"} << QByteArrayList{"new", "rename 3 FromB", "delete 2"}
        << QStringList{"Games", "Untitled Batch", "FromB"};
  }

  void listOperationsOfTwoWindows() {
    QFETCH(QByteArrayList, a);
    QFETCH(QByteArrayList, b);
    QFETCH(QStringList, stored);
    Seed({"Work", "Games", "Mail"}, {});
    Window first(Home());
    Window second(Home());
    QVERIFY(first.Started());
    QVERIFY(second.Started());
    for (const QByteArray& command : a) first.Do(command);
    for (const QByteArray& command : b) second.Do(command);
    first.Do("close");
    second.Do("close");
    QVERIFY(first.Ended());
    QVERIFY(second.Ended());
    QCOMPARE(StoredNames(), stored);
  }

  // A window that changed only items leaves the list as another window saved it.
  void editingItemsLeavesTheListAlone() {
    Seed({"Work"}, {{"Work", {"/bin/one"}}});
    Window a(Home());
    Window b(Home());
    QVERIFY(a.Started());
    QVERIFY(b.Started());
    a.Do("new");
    a.Do("close");
    QVERIFY(a.Ended());
    b.Do("modify 0");
    b.Do("editor-remove 0");
    b.Do("editor-ok");
    b.Do("close");
    QVERIFY(b.Ended());
    QCOMPARE(StoredNames(), (QStringList{"Work", "Untitled Batch"}));
    QCOMPARE(StoredItems(QStringLiteral("Work")), QStringList());
  }

  // Two editors open on one batch at once: each one's items survive the other's OK.
  void twoEditorsOnOneBatch() {
    Seed({"Work"}, {{"Work", {"/bin/one", "/bin/two"}}});
    Window a(Home());
    Window b(Home());
    QVERIFY(a.Started());
    QVERIFY(b.Started());
    a.Do("modify 0");
    b.Do("modify 0");
    a.Do("editor-add /bin/a");
    a.Do("editor-replace 0 /bin/first");
    b.Do("editor-add /bin/b");
    b.Do("editor-remove 1");
    a.Do("editor-ok");
    b.Do("editor-ok");
    QCOMPARE(StoredItems(QStringLiteral("Work")), (QStringList{"/bin/first", "/bin/a", "/bin/b"}));
  }

  // Delete removes the batch's section as it is then, with what another window saved in it
  // since this one started.
  void deleteRemovesTheSectionAsItIsNow() {
    Seed({"Work", "Games"}, {{"Work", {"/bin/one"}}});
    Window a(Home());
    Window b(Home());
    QVERIFY(a.Started());
    QVERIFY(b.Started());
    b.Do("modify 1");
    b.Do("editor-add /bin/late");
    b.Do("editor-ok");
    QCOMPARE(StoredItems(QStringLiteral("Games")), QStringList{"/bin/late"});
    a.Do("delete 1");
    QVERIFY(!HasSection(QStringLiteral("Games")));
    a.Do("close");
    b.Do("close");
    QVERIFY(a.Ended());
    QVERIFY(b.Ended());
    QCOMPARE(StoredNames(), QStringList{"Work"});
    QVERIFY(!HasSection(QStringLiteral("Games")));
  }
};

QTEST_GUILESS_MAIN(SharedStoreTest)
#include "shared_store_test.moc"
