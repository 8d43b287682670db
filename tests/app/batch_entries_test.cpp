// The batches' desktop entries kept in step with the list, against the fake desktop services:
// --shortcut and --autostart (which batch a name means, rewriting the entries it has,
// removing, failures), the marks of --list, and the entries following the window's renames
// and deletions.
#include <QTemporaryFile>
#include <QTest>

#include "app/batch_entries.h"
#include "fake_desktop_services.h"

using quorvenex::BatchEntry;
using quorvenex::BatchEntryKind;
using quorvenex::CommandLineOutcome;
using quorvenex::testing::FakeDesktopServices;

namespace {

// Entries written "kind batch path", kind "s" for a shortcut or "a" for an autostart entry, so
// that a table shows them in one string each. Batch names in the tables hold no spaces.
QList<BatchEntry> Entries(const QStringList& texts) {
  QList<BatchEntry> entries;
  for (const QString& text : texts) {
    const QStringList parts = text.split(QLatin1Char(' '));
    entries.append(BatchEntry{
        parts[0] == QLatin1String("s") ? BatchEntryKind::kShortcut : BatchEntryKind::kAutostart,
        parts[1], parts[2]});
  }
  return entries;
}

QStringList Texts(const QList<BatchEntry>& entries) {
  QStringList texts;
  for (const BatchEntry& entry : entries) {
    texts.append(
        (entry.kind == BatchEntryKind::kShortcut ? QStringLiteral("s ") : QStringLiteral("a ")) +
        entry.batch + u' ' + entry.path);
  }
  return texts;
}

}  // namespace

class BatchEntriesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void changeBatchEntry_data();
  void changeBatchEntry();
  void listMarksTheBatchesWithEntries();
  void completesNamesWordByWord();
  void renameFollows_data();
  void renameFollows();
  void deleteRemoves_data();
  void deleteRemoves();
  void windowFailuresAreShown();
};

void BatchEntriesTest::changeBatchEntry_data() {
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<QStringList>("entries");
  QTest::addColumn<bool>("autostart");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("remove");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("diagnostic");
  QTest::addColumn<QString>("out");
  QTest::addColumn<QStringList>("after");

  const QStringList none;
  QTest::newRow("a new shortcut") << QStringList{"Work"} << none << false << "Work" << false << 0
                                  << ""
                                  << "/shortcuts/Work.desktop\n"
                                  << QStringList{"s Work /shortcuts/Work.desktop"};
  QTest::newRow("a new autostart entry beside a shortcut")
      << QStringList{"Work"} << QStringList{"s Work /mine.desktop"} << true << "Work" << false << 0
      << ""
      << "/autostart/Work.desktop\n"
      << QStringList{"s Work /mine.desktop", "a Work /autostart/Work.desktop"};
  QTest::newRow("the list's spelling")
      << QStringList{"Play", "Work"} << none << false << "wORK" << false << 0 << ""
      << "/shortcuts/Work.desktop\n"
      << QStringList{"s Work /shortcuts/Work.desktop"};
  QTest::newRow("the same spelling first")
      << QStringList{"Work", "work"} << none << false << "work" << false << 0 << ""
      << "/shortcuts/work.desktop\n"
      << QStringList{"s work /shortcuts/work.desktop"};
  QTest::newRow("entries it has are rewritten, not added to")
      << QStringList{"Work"}
      << QStringList{"s Work /a.desktop", "s work /b.desktop", "s Work /c.desktop"} << false
      << "Work" << false << 0 << ""
      << "/a.desktop\n/c.desktop\n"
      << QStringList{"s Work /a.desktop", "s work /b.desktop", "s Work /c.desktop"};
  QTest::newRow("no such batch") << QStringList{"Work"} << QStringList{"s Play /p.desktop"} << false
                                 << "Play" << false << 2
                                 << "quorvenex: no batch named \"Play\" in the batch list"
                                 << "" << QStringList{"s Play /p.desktop"};
  QTest::newRow("a failed write names the file")
      << QStringList{"Work"} << QStringList{"s Work /locked.desktop"} << false << "Work" << false
      << 1 << "quorvenex: cannot write /locked.desktop: Permission denied"
      << "" << QStringList{"s Work /locked.desktop"};

  QTest::newRow("remove: that kind only")
      << QStringList{"Work"} << QStringList{"s Work /a.desktop", "a Work /b.desktop"} << false
      << "work" << true << 0 << ""
      << "" << QStringList{"a Work /b.desktop"};
  QTest::newRow("remove: nothing to remove")
      << QStringList{"Work"} << QStringList{"a Work /b.desktop"} << false << "Work" << true << 0
      << ""
      << "" << QStringList{"a Work /b.desktop"};
  QTest::newRow("remove: a batch that is gone from the list")
      << QStringList{"Work"} << QStringList{"a Gone /g.desktop"} << true << "gone" << true << 0
      << ""
      << "" << none;
  QTest::newRow("remove: an entry's own spelling first")
      << QStringList{"Work"} << QStringList{"s Work /a.desktop", "s work /b.desktop"} << false
      << "work" << true << 0 << ""
      << "" << QStringList{"s Work /a.desktop"};
  QTest::newRow("remove: no such batch or entry")
      << QStringList{"Work"} << QStringList{"s Gone /g.desktop"} << true << "Gone" << true << 2
      << "quorvenex: no batch named \"Gone\" in the batch list"
      << "" << QStringList{"s Gone /g.desktop"};
  QTest::newRow("remove: a failure names the file")
      << QStringList{"Work"} << QStringList{"a Work /locked.desktop"} << true << "Work" << true << 1
      << "quorvenex: cannot remove /locked.desktop: Permission denied"
      << "" << QStringList{"a Work /locked.desktop"};
}

void BatchEntriesTest::changeBatchEntry() {
  QFETCH(QStringList, rows);
  QFETCH(QStringList, entries);
  QFETCH(bool, autostart);
  QFETCH(QString, name);
  QFETCH(bool, remove);
  QFETCH(int, status);
  QFETCH(QString, diagnostic);
  QFETCH(QString, out);
  QFETCH(QStringList, after);

  FakeDesktopServices services;
  services.batch_entries = Entries(entries);
  services.failing_entries = {QStringLiteral("/locked.desktop")};
  QTemporaryFile output;
  QVERIFY(output.open());
  const CommandLineOutcome outcome = quorvenex::ChangeBatchEntry(
      services, rows, autostart ? BatchEntryKind::kAutostart : BatchEntryKind::kShortcut, name,
      remove, output.handle());
  QCOMPARE(outcome.status, status);
  QCOMPARE(outcome.diagnostic, diagnostic);
  QVERIFY(output.seek(0));
  QCOMPARE(QString::fromUtf8(output.readAll()), out);
  QCOMPARE(Texts(services.batch_entries), after);
}

void BatchEntriesTest::completesNamesWordByWord() {
  const QStringList rows{"My Work", "my work", "My Games", "Mystery", "Work", "My Work Late"};
  // Without regard to case; each text once; the word up to the next space.
  QCOMPARE(quorvenex::NextNameWords(rows, "", "my"), (QStringList{"My", "my", "Mystery"}));
  QCOMPARE(quorvenex::NextNameWords(rows, "MY ", "w"), (QStringList{"Work", "work"}));
  QCOMPARE(quorvenex::NextNameWords(rows, "", "My W"), (QStringList{"My Work", "my work"}));
  QCOMPARE(quorvenex::NextNameWords(rows, "Nothing ", ""), QStringList());

  using quorvenex::CompletionQuoted;
  QCOMPARE(CompletionQuoted("It's $5 `x` \\ \"q\"", "\""), "It's \\$5 \\`x\\` \\\\ \\\"q\\\"");
  QCOMPARE(CompletionQuoted("It's", "'"), "It'\\''s");
  QCOMPARE(CompletionQuoted("It's a=b:c (x) ~é", "\\"), "It\\'s\\ a=b:c\\ \\(x\\)\\ \\~é");
  QCOMPARE(CompletionQuoted("two\nlines", "\\"), "$'two\\nlines'");
  QCOMPARE(CompletionQuoted("two\nlines", "\""), "two\"$'\\n'\"lines");
}

void BatchEntriesTest::listMarksTheBatchesWithEntries() {
  const QList<BatchEntry> entries =
      Entries({"s Work /a.desktop", "a Work /b.desktop", "a Mail /c.desktop", "s work /d.desktop",
               "s Gone /e.desktop", "s Work /f.desktop"});
  QCOMPARE(
      quorvenex::BatchListText({"Work", "Evening", "Mail", "Work", "work", "my\tname"}, entries),
      QStringLiteral("Work\t[shortcut, autostart]\nEvening\nMail\t[autostart]\n"
                     "Work\t[shortcut, autostart]\nwork\t[shortcut]\nmy\tname\n"));
  QCOMPARE(quorvenex::BatchListText({}, entries), QString());
}

void BatchEntriesTest::renameFollows_data() {
  QTest::addColumn<QStringList>("rows");  // before the rename, the renamed row first
  QTest::addColumn<QString>("new_name");
  QTest::addColumn<QStringList>("entries");
  QTest::addColumn<QStringList>("after");

  const QStringList work{"s Work /a.desktop", "a Work /b.desktop", "s Other /c.desktop",
                         "s work /d.desktop"};
  QTest::newRow("both kinds follow, in place")
      << QStringList{"Work", "work"} << "Job" << work
      << QStringList{"s Job /a.desktop", "a Job /b.desktop", "s Other /c.desktop",
                     "s work /d.desktop"};
  QTest::newRow("a change of case alone") << QStringList{"Work"} << "WORK" << work
                                          << QStringList{"s WORK /a.desktop", "a WORK /b.desktop",
                                                         "s Other /c.desktop", "s work /d.desktop"};
  QTest::newRow("another row keeps the old name, and its entries")
      << QStringList{"Work", "Other", "Work"} << "Job" << work << work;
  QTest::newRow("the new name has a shortcut already")
      << QStringList{"Work", "Other"} << "Other" << work
      << QStringList{"a Other /b.desktop", "s Other /c.desktop", "s work /d.desktop"};
  QTest::newRow("an empty name, which no command line names")
      << QStringList{"Work"} << "" << work
      << QStringList{"s Other /c.desktop", "s work /d.desktop"};
  QTest::newRow("no entries") << QStringList{"Play"} << "Games" << work << work;
  QTest::newRow("the same name") << QStringList{"Work"} << "Work" << work << work;
}

void BatchEntriesTest::renameFollows() {
  QFETCH(QStringList, rows);
  QFETCH(QString, new_name);
  QFETCH(QStringList, entries);
  QFETCH(QStringList, after);

  FakeDesktopServices services;
  services.batch_entries = Entries(entries);
  quorvenex::RenameBatchEntries(services, rows, rows.first(), new_name);
  QCOMPARE(Texts(services.batch_entries), after);
  QCOMPARE(services.messages.size(), 0);
}

void BatchEntriesTest::deleteRemoves_data() {
  QTest::addColumn<QStringList>("rows");  // before the deletion, the deleted row first
  QTest::addColumn<QStringList>("after");

  QTest::newRow("its entries go") << QStringList{"Work", "work"}
                                  << QStringList{"s Other /c.desktop", "s work /d.desktop"};
  QTest::newRow("another row of that name keeps them")
      << QStringList{"Work", "Other", "Work"}
      << QStringList{"s Work /a.desktop", "a Work /b.desktop", "s Other /c.desktop",
                     "s work /d.desktop"};
}

void BatchEntriesTest::deleteRemoves() {
  QFETCH(QStringList, rows);
  QFETCH(QStringList, after);

  FakeDesktopServices services;
  services.batch_entries = Entries(
      {"s Work /a.desktop", "a Work /b.desktop", "s Other /c.desktop", "s work /d.desktop"});
  quorvenex::RemoveBatchEntries(services, rows, rows.first());
  QCOMPARE(Texts(services.batch_entries), after);
}

void BatchEntriesTest::windowFailuresAreShown() {
  FakeDesktopServices services;
  services.batch_entries = Entries({"s Work /locked.desktop", "a Work /b.desktop"});
  services.failing_entries = {QStringLiteral("/locked.desktop")};

  // One entry that cannot be rewritten does not hold the others up.
  quorvenex::RenameBatchEntries(services, {"Work"}, "Work", "Job");
  QCOMPARE(Texts(services.batch_entries),
           (QStringList{"s Work /locked.desktop", "a Job /b.desktop"}));
  QCOMPARE(services.messages.size(), 1);
  QCOMPARE(services.messages[0].text,
           QStringLiteral("The desktop entry /locked.desktop could not be given the batch's new "
                          "name \"Job\":  Permission denied."));

  quorvenex::RemoveBatchEntries(services, {"Work"}, "Work");
  QCOMPARE(services.messages.size(), 2);
  QCOMPARE(services.messages[1].text,
           QStringLiteral("The desktop entry /locked.desktop of the deleted batch \"Work\" could "
                          "not be removed:  Permission denied."));
}

QTEST_GUILESS_MAIN(BatchEntriesTest)
#include "batch_entries_test.moc"
