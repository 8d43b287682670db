#include <QTest>

#include "fake_desktop_services.h"
#include "fake_settings_store.h"
#include "runner/batch_runner.h"

using quorvenex::MessageButtons;
using quorvenex::MessageIcon;
using quorvenex::NotFoundNotice;
using quorvenex::RunBatch;
using quorvenex::StartResult;
using quorvenex::testing::FakeDesktopServices;
using quorvenex::testing::FakeSettingsStore;

namespace {

// "key=value" pairs seeded into one section.
void SeedSection(FakeSettingsStore& store, const QString& section, const QStringList& pairs) {
  for (const QString& pair : pairs) {
    const qsizetype eq = pair.indexOf(u'=');
    store.Seed(section, pair.left(eq), pair.mid(eq + 1));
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

  FakeSettingsStore store;
  SeedSection(store, QStringLiteral("Work"), stored);
  // The settings section never holds items, so a batch named after it starts nothing.
  SeedSection(store, QStringLiteral("Program"), {QStringLiteral("NumBatches=1")});
  FakeDesktopServices services;
  services.failing = QSet<QString>(failing.begin(), failing.end());

  const auto summary = RunBatch(store, services, run);

  QCOMPARE(services.events, events);
  QCOMPARE(summary.failed, failed);
  QCOMPARE(summary.started, static_cast<int>(services.started.size()));
  QVERIFY(store.reloads >= 1);  // a run reads the store as it is now
  QCOMPARE(store.commits, 0);   // and never writes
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
  FakeSettingsStore store;
  SeedSection(store, QStringLiteral("Work"),
              {QStringLiteral("NumItems=1"), QStringLiteral("Item1=/apps/e.desktop a b c")});
  ReasonRecorder services;
  services.next = StartResult{1, {QStringLiteral("reason a"), QStringLiteral("reason c")}};
  const auto summary = RunBatch(store, services, QStringLiteral("Work"));
  QCOMPARE(summary.started, 1);
  QCOMPARE(summary.failed, 2);
  QCOMPARE(services.reasons, (QStringList{"reason a", "reason c"}));
  QCOMPARE(services.events,
           (QStringList{Start("/apps/e.desktop a b c"), Notice("/apps/e.desktop a b c"),
                        Notice("/apps/e.desktop a b c")}));
}

void BatchRunnerTest::countIsFixedAtTheStart() {
  FakeSettingsStore store;
  SeedSection(store, QStringLiteral("Work"),
              {QStringLiteral("NumItems=2"), QStringLiteral("Item1=/bin/a"),
               QStringLiteral("Item2=/bin/b"), QStringLiteral("Item3=/bin/c")});
  FakeDesktopServices services;
  // A change of the count while the run goes on does not move its bound.
  services.on_start = [&](const QString&) {
    store.WriteValue(QString(), QStringLiteral("Work"), QStringLiteral("NumItems"),
                     QStringLiteral("1"));
  };
  RunBatch(store, services, QStringLiteral("Work"));
  QCOMPARE(services.started, (QStringList{"/bin/a", "/bin/b"}));
}

void BatchRunnerTest::secondRunStartsAgain() {
  FakeSettingsStore store;
  SeedSection(store, QStringLiteral("Work"),
              {QStringLiteral("NumItems=1"), QStringLiteral("Item1=/bin/a")});
  FakeDesktopServices services;
  RunBatch(store, services, QStringLiteral("Work"));
  RunBatch(store, services, QStringLiteral("Work"));
  QCOMPARE(services.started, (QStringList{"/bin/a", "/bin/a"}));
}

QTEST_GUILESS_MAIN(BatchRunnerTest)
#include "batch_runner_test.moc"
