#include <QFile>
#include <QFileInfo>

#include <QTest>
#include <cerrno>

#include "fake_desktop_services.h"
#include "memory_store.h"
#include "runner/batch_runner.h"

using quorvenex::MessageButtons;
using quorvenex::MessageIcon;
using quorvenex::NotFoundNotice;
using quorvenex::RunBatch;
using quorvenex::StartResult;
using quorvenex::testing::FakeDesktopServices;
using quorvenex::testing::MemoryStore;

namespace {

const QString kApp = QStringLiteral("Quorvenex");

// "key=value" pairs seeded into one section.
void SeedSection(MemoryStore& memory, const QString& section, const QStringList& pairs) {
  for (const QString& pair : pairs) {
    const qsizetype eq = pair.indexOf(u'=');
    memory.Seed(section, pair.left(eq), pair.mid(eq + 1));
  }
}

QString Start(const QString& command) { return QStringLiteral("start:") + command; }
QString Notice(const QString& command) {
  return QStringLiteral("message:") + NotFoundNotice(command);
}

// Also records the reason given with each notice.
class ReasonRecorder : public FakeDesktopServices {
 public:
  QStringList reasons;
  StartResult next;  // what StartProgram answers, when it is set

  StartResult StartProgram(const QString& command_line) override {
    FakeDesktopServices::StartProgram(command_line);
    return next;
  }
  void ShowNotice(const QString& text, const QString& reason) override {
    reasons.append(reason);
    FakeDesktopServices::ShowNotice(text, reason);
  }
};

}  // namespace

class BatchRunnerTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void runsItemsInOrder_data();
  void runsItemsInOrder();
  void noticeTextIsExact();
  void eachFailedStartIsReportedWithItsReason();
  void countIsFixedAtTheStart();
  void secondRunStartsAgain();
  void untrustedStoreStartsNothing_data();
  void untrustedStoreStartsNothing();
  void fileThatTurnedUnreadableStartsNothing();
};

void BatchRunnerTest::runsItemsInOrder_data() {
  QTest::addColumn<QString>("run");
  QTest::addColumn<QStringList>("stored");
  QTest::addColumn<QStringList>("failing");
  QTest::addColumn<QStringList>("events");
  QTest::addColumn<int>("failed");

  QTest::newRow("no section") << "Work" << QStringList{} << QStringList{} << QStringList{} << 0;
  QTest::newRow("count zero") << "Work" << QStringList{"NumItems=0", "Item1=/bin/a"}
                              << QStringList{} << QStringList{} << 0;
  QTest::newRow("count not a number") << "Work" << QStringList{"NumItems=two", "Item1=/bin/a"}
                                      << QStringList{} << QStringList{} << 0;
  QTest::newRow("in order") << "Work"
                            << QStringList{"NumItems=3", "Item1=/bin/a", "Item2=/bin/b",
                                           "Item3=/bin/c"}
                            << QStringList{}
                            << QStringList{Start("/bin/a"), Start("/bin/b"), Start("/bin/c")} << 0;
  QTest::newRow("failure reported, run goes on")
      << "Work" << QStringList{"NumItems=3", "Item1=/bin/a", "Item2=/missing/b", "Item3=/bin/c"}
      << QStringList{"/missing/b"}
      << QStringList{Start("/bin/a"), Start("/missing/b"), Notice("/missing/b"), Start("/bin/c")}
      << 1;
  QTest::newRow("empty and missing items skipped")
      << "Work" << QStringList{"NumItems=4", "Item1=/bin/a", "Item2=", "Item4=/bin/d"}
      << QStringList{} << QStringList{Start("/bin/a"), Start("/bin/d")} << 0;
  QTest::newRow("arguments handed on whole")
      << "Work" << QStringList{"NumItems=1", "Item1=/usr/bin/env  -i  \"a b\" c"} << QStringList{}
      << QStringList{Start("/usr/bin/env  -i  \"a b\" c")} << 0;
  QTest::newRow("section found without regard to case")
      << "WORK" << QStringList{"NumItems=1", "Item1=/bin/a"} << QStringList{}
      << QStringList{Start("/bin/a")} << 0;
  QTest::newRow("every item failing")
      << "Work" << QStringList{"NumItems=2", "Item1=x", "Item2=y"} << QStringList{"x", "y"}
      << QStringList{Start("x"), Notice("x"), Start("y"), Notice("y")} << 2;
}

void BatchRunnerTest::runsItemsInOrder() {
  QFETCH(QString, run);
  QFETCH(QStringList, stored);
  QFETCH(QStringList, failing);
  QFETCH(QStringList, events);
  QFETCH(int, failed);

  MemoryStore memory;
  // Read before the batch is stored: a run reads the store as it is now.
  memory.store.ReadValue(kApp, QStringLiteral("Work"), QStringLiteral("NumItems"), {});
  SeedSection(memory, QStringLiteral("Work"), stored);
  // The settings section never holds items, so a batch named after it starts nothing.
  SeedSection(memory, QStringLiteral("Program"), {QStringLiteral("NumBatches=1")});
  FakeDesktopServices services;
  services.failing = QSet<QString>(failing.begin(), failing.end());

  const auto summary = RunBatch(memory.store, services, run);

  QCOMPARE(services.events, events);
  QCOMPARE(summary.failed, failed);
  QVERIFY(!summary.refused);
  // A start-up token given to us goes to the last start.
  qsizetype last_start = events.size() - 1;
  while (last_start >= 0 && !events[last_start].startsWith(QLatin1String("start:"))) --last_start;
  QCOMPARE(services.final_start_announced_at, last_start);
  // And a run never writes.
  QVERIFY(memory.store.Commit().ok);
  QCOMPARE(memory.Commits(), 0);
  for (const auto& message : services.messages) {
    QCOMPARE(message.buttons, MessageButtons::kOk);
    QCOMPARE(message.icon, MessageIcon::kNone);
    QCOMPARE(message.title, QString());  // the application title stands in
  }
}

void BatchRunnerTest::noticeTextIsExact() {
  QCOMPARE(NotFoundNotice(QStringLiteral("/opt/x y")),
           QStringLiteral("The file you specified (/opt/x y) was not found.  Check to make sure "
                          "it exists, and try again."));
}

void BatchRunnerTest::eachFailedStartIsReportedWithItsReason() {
  // One item standing for three starts, of which two fail.
  MemoryStore memory;
  SeedSection(memory, QStringLiteral("Work"),
              {QStringLiteral("NumItems=1"), QStringLiteral("Item1=/apps/e.desktop a b c")});
  ReasonRecorder services;
  services.next = StartResult{1, {QStringLiteral("reason a"), QStringLiteral("reason c")}};
  const auto summary = RunBatch(memory.store, services, QStringLiteral("Work"));
  QCOMPARE(summary.failed, 2);
  QCOMPARE(services.reasons, (QStringList{"reason a", "reason c"}));
  QCOMPARE(services.events,
           (QStringList{Start("/apps/e.desktop a b c"), Notice("/apps/e.desktop a b c"),
                        Notice("/apps/e.desktop a b c")}));
}

void BatchRunnerTest::countIsFixedAtTheStart() {
  MemoryStore memory;
  SeedSection(memory, QStringLiteral("Work"),
              {QStringLiteral("NumItems=2"), QStringLiteral("Item1=/bin/a"),
               QStringLiteral("Item2=/bin/b"), QStringLiteral("Item3=/bin/c")});
  FakeDesktopServices services;
  // A change of the count while the run goes on does not move its bound.
  services.on_start = [&](const QString&) {
    memory.store.WriteValue(kApp, QStringLiteral("Work"), QStringLiteral("NumItems"),
                            QStringLiteral("1"));
  };
  RunBatch(memory.store, services, QStringLiteral("Work"));
  QCOMPARE(services.started, (QStringList{"/bin/a", "/bin/b"}));
}

void BatchRunnerTest::secondRunStartsAgain() {
  MemoryStore memory;
  SeedSection(memory, QStringLiteral("Work"),
              {QStringLiteral("NumItems=1"), QStringLiteral("Item1=/bin/a")});
  FakeDesktopServices services;
  RunBatch(memory.store, services, QStringLiteral("Work"));
  RunBatch(memory.store, services, QStringLiteral("Work"));
  QCOMPARE(services.started, (QStringList{"/bin/a", "/bin/a"}));
}

// As ssh treats its own files: programs start only from a store that nobody but the user
// (or root) can change.
void BatchRunnerTest::untrustedStoreStartsNothing_data() {
  // "file" or "folder"; "target" or "target folder" when settings.ini links to a file in
  // /home/user/dotfiles
  QTest::addColumn<QString>("what");
  QTest::addColumn<uint>("owner");
  QTest::addColumn<uint>("mode");
  QTest::addColumn<bool>("group_shared");
  QTest::addColumn<QString>("reason");  // empty: trusted
  const auto row = [](const char* name, const char* what, uint owner, uint mode, bool shared,
                      const char* reason) {
    QTest::newRow(name) << QString::fromLatin1(what) << owner << mode << shared
                        << QString::fromLatin1(reason);
  };
  row("private file", "file", 1000, 0600, false, "");
  row("file of root", "file", 0, 0644, false, "");
  row("file of another user", "file", 1001, 0600, false, "it belongs to another user");
  row("file writable by all", "file", 1000, 0666, false, "it can be changed by every user");
  row("file writable by own group", "file", 1000, 0660, false, "");
  row("file writable by shared group", "file", 1000, 0660, true,
      "it can be changed by other members of its group");
  row("folder of another user", "folder", 1001, 0700, false,
      "its folder /home/user/.config/Quorvenex belongs to another user");
  row("folder writable by all", "folder", 1000, 0777, false,
      "its folder /home/user/.config/Quorvenex can be changed by every user");
  row("folder writable by shared group", "folder", 1000, 0770, true,
      "its folder /home/user/.config/Quorvenex can be changed by other members of its group");
  row("link to a private file", "target", 1000, 0600, false, "");
  row("link to a file of another user", "target", 1001, 0600, false,
      "the file it links to, /home/user/dotfiles/quorvenex.ini, belongs to another user");
  row("link into a folder writable by all", "target folder", 1000, 0777, false,
      "the folder of that file, /home/user/dotfiles, can be changed by every user");
}

void BatchRunnerTest::untrustedStoreStartsNothing() {
  QFETCH(QString, what);
  QFETCH(uint, owner);
  QFETCH(uint, mode);
  QFETCH(bool, group_shared);
  QFETCH(QString, reason);
  MemoryStore memory;
  SeedSection(memory, QStringLiteral("Work"),
              {QStringLiteral("NumItems=1"), QStringLiteral("Item1=/bin/a")});
  QByteArray path = QFile::encodeName(
      what == QLatin1String("file") ? memory.FilePath() : QFileInfo(memory.FilePath()).path());
  if (what.startsWith(QLatin1String("target"))) {
    // The settings file moves to dotfiles/ and a link takes its place.
    const QByteArray dotfiles = "/home/user/dotfiles";
    const QByteArray settings = QFile::encodeName(memory.FilePath());
    QVERIFY(memory.fs.Mkdir(dotfiles, 0700) == 0);
    QVERIFY(memory.fs.Rename(settings, dotfiles + "/quorvenex.ini") == 0);
    QVERIFY(memory.fs.Symlink("../../dotfiles/quorvenex.ini", settings));
    path = what == QLatin1String("target") ? dotfiles + "/quorvenex.ini" : dotfiles;
  }
  QVERIFY(memory.fs.SetOwner(path, owner, 1000));
  QVERIFY(memory.fs.SetMode(path, mode));
  if (group_shared) memory.fs.SetSharedGroups({1000});
  FakeDesktopServices services;

  const auto summary = RunBatch(memory.store, services, QStringLiteral("Work"));
  if (reason.isEmpty()) {
    QCOMPARE(services.started, QStringList{QStringLiteral("/bin/a")});
    QVERIFY(!summary.refused);
    return;
  }
  QVERIFY(services.started.isEmpty());
  QVERIFY(summary.refused);
  QCOMPARE(services.messages.size(), 1);
  QCOMPARE(services.messages[0].text,
           QStringLiteral("Programs are not started from ") + memory.FilePath() +
               QStringLiteral(":  ") + reason +
               QStringLiteral(", so someone else could have chosen them."));
  QCOMPARE(services.messages[0].buttons, MessageButtons::kOk);
}

// A file that can no longer be read is not taken for a batch with no items: the run says why.
void BatchRunnerTest::fileThatTurnedUnreadableStartsNothing() {
  MemoryStore memory;
  memory.SeedItems(QStringLiteral("Work"), {QStringLiteral("/bin/a")});
  ReasonRecorder services;
  RunBatch(memory.store, services, QStringLiteral("Work"));
  QCOMPARE(services.started, QStringList{QStringLiteral("/bin/a")});

  memory.SeedItems(QStringLiteral("Work"), {QStringLiteral("/bin/b")});
  QVERIFY(memory.fs.FailReads(QFile::encodeName(memory.FilePath()), EACCES));
  services.started.clear();
  const auto summary = RunBatch(memory.store, services, QStringLiteral("Work"));
  QVERIFY(services.started.isEmpty());
  QVERIFY(summary.refused);
  QCOMPARE(services.messages.size(), 1);
  QCOMPARE(services.messages[0].text,
           QStringLiteral("The settings could not be read from ") + memory.FilePath() +
               QStringLiteral(":  Permission denied.  The file is left as it is: nothing is "
                              "written to it while it cannot be read."));
  QCOMPARE(services.reasons,
           QStringList{memory.FilePath() + QStringLiteral(": Permission denied")});
}

QTEST_GUILESS_MAIN(BatchRunnerTest)
#include "batch_runner_test.moc"
