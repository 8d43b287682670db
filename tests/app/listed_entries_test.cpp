// `--list` of the built executable while the batches' entries change under the index of
// entries it keeps in XDG_CACHE_HOME: each change shows on the next --list, also one that
// leaves the file's size and mtime as they were, and an index that is damaged, not a regular
// file or cannot be written changes nothing but the time taken.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "built_program.h"
#include "test_files.h"
#include "test_processes.h"

using namespace quorvenex::testing;

namespace {

// The batch name goes into both Name and X-Quorvenex-Batch. The names used here are three letters
// long, so one can replace another without changing the file's size.
QByteArray Entry(const char* batch) {
  return QByteArray("[Desktop Entry]\nType=Application\nName=") + batch +
         "\nExec=/bin/true\nX-Quorvenex-Batch=" + batch + "\n";
}

// The list before any change: four batches, three with a shortcut.
constexpr char kListed[] = "One\t[shortcut]\nTwo\t[shortcut]\nSix\t[shortcut]\nTen\n";

// Replaces `from` with `to` (of the same size) inside the file, then puts its mtime back.
bool EditInPlace(const QString& path, const QByteArray& from, const QByteArray& to) {
  // The times are taken before the file is opened, because reading and writing would move them.
  struct stat before {};
  if (::stat(QFile::encodeName(path).constData(), &before) != 0) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return false;
  const QByteArray bytes = file.readAll();
  const qsizetype at = bytes.indexOf(from);
  // Text that is not found, a different length or a short write makes the helper fail, so a row
  // cannot pass without its edit having been made.
  if (at < 0 || from.size() != to.size() || !file.seek(at) || file.write(to) != to.size())
    return false;
  // Closing flushes QFile's buffer. If that happened only after the times were put back, the late
  // write would move the mtime again.
  file.close();
  // utimensat takes the access time first and the modification time second. It cannot set the
  // ctime, which moves to the present, so that is the trace such an edit leaves.
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// symlink() fails when the name is taken, so an old link is removed first; the result is ignored
// because there may be none. Removing a link leaves its target alone.
bool Link(const QString& target, const QString& link) {
  QFile::remove(link);
  return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

}  // namespace

// Each row works on its own temporary tree: config holds the settings, data/applications the
// entries, cache the index, and elsewhere and replacement hold files that rows link to. The
// program runs as a new process each time, so only these files carry anything from one run to the
// next.
class ListedEntriesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void everyChangeShowsOnTheNextList_data();
  void everyChangeShowsOnTheNextList();
  void anUnchangedFolderLeavesTheIndexAsItIs();
  void anIndexThatCannotBeUsedIsPassedOver_data();
  void anIndexThatCannotBeUsedIsPassedOver();

 private:
  QString At(const QString& relative) const { return dir_->filePath(relative); }
  // Without a name this gives the applications folder itself, with a trailing slash.
  QString Apps(const QString& name = QString()) const {
    return At(QStringLiteral("data/applications/") + name);
  }
  QString Index() const { return At(QStringLiteral("cache/quorvenex/desktop-entries")); }
  // Both XDG variables point into the temporary tree, which keeps the user's own entries and cache
  // out of the result.
  ProcessRun List() {
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_DATA_HOME"), At(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), At(QStringLiteral("cache")));
    return RunBuiltProgram(At(QStringLiteral("config")), {QStringLiteral("--list")}, env);
  }
  // Waits until every file made so far is older than the two-second grid on which the index
  // counts an entry as possibly changed unseen, so that the index vouches for them.
  void WaitUntilFixtureIsOld() const;

  std::unique_ptr<QTemporaryDir> dir_;
};

// Qt Test calls init() before each row, so a change or a spoiled index from one row cannot reach
// the next. Assigning dir_ deletes the previous tree.
void ListedEntriesTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  for (const char* folder : {"config/Quorvenex", "data/applications", "elsewhere", "replacement"})
    QVERIFY(QDir(dir_->path()).mkpath(QString::fromLatin1(folder)));
  QVERIFY(WriteFile(At(QStringLiteral("config/Quorvenex/settings.ini")),
                    "[Program]\nNumBatches=4\nBatch1=One\nBatch2=Two\nBatch3=Six\nBatch4=Ten\n"));
  QVERIFY(WriteFile(Apps(QStringLiteral("one.desktop")), Entry("One")));
  QVERIFY(WriteFile(Apps(QStringLiteral("two.desktop")), Entry("Two")));
  // An entry that names no batch, which must not affect the list.
  QVERIFY(WriteFile(Apps(QStringLiteral("other.desktop")),
                    "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true\n"));
  // Six is reached only through link.desktop. Ten lies outside the applications folder, so batch
  // Ten starts without a shortcut.
  QVERIFY(WriteFile(At(QStringLiteral("elsewhere/six.desktop")), Entry("Six")));
  QVERIFY(WriteFile(At(QStringLiteral("elsewhere/ten.desktop")), Entry("Ten")));
  QVERIFY(Link(At(QStringLiteral("elsewhere/six.desktop")), Apps(QStringLiteral("link.desktop"))));
  QVERIFY(WriteFile(At(QStringLiteral("replacement/ten.desktop")), Entry("Ten")));
}

void ListedEntriesTest::WaitUntilFixtureIsOld() const {
  // A file made now has a ctime of at most now: wait for the next even second and beyond.
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // The next even second strictly after now: from 101 it is 101 + 2 - 1 = 102, and from 100 it is
  // 100 + 2 - 0 = 102. The wait is thus two seconds at most, well inside the timeout.
  const time_t old_from = now.tv_sec + 2 - now.tv_sec % 2;
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        // Linux stamps files from the coarse clock, which can lag slightly behind CLOCK_REALTIME.
        // Waiting on the coarse one ensures that a file written next, such as the index, is
        // stamped at old_from or later.
        return now.tv_sec >= old_from;
      }(),
      10000);
}

void ListedEntriesTest::everyChangeShowsOnTheNextList_data() {
  QTest::addColumn<bool>("old");  // the files older than the index, which vouches for them
  QTest::addColumn<std::function<bool(ListedEntriesTest*)>>("change");
  QTest::addColumn<QByteArray>("listed");

  using Change = std::function<bool(ListedEntriesTest*)>;
  // Only the batch key changes and Name stays One, so the expected list also shows that the key
  // decides which batch an entry belongs to: One loses its shortcut and Ten gains one.
  const auto edit_one = [](ListedEntriesTest* t) {
    return EditInPlace(t->Apps(QStringLiteral("one.desktop")), "Batch=One", "Batch=Ten");
  };
  QTest::newRow("edited in place, size and mtime kept")
      << true << Change(edit_one)
      << QByteArray("One\nTwo\t[shortcut]\nSix\t[shortcut]\nTen\t[shortcut]\n");
  // Within the timestamps' granularity of the index's own writing.
  QTest::newRow("edited in place as the index is written")
      << false << Change(edit_one)
      << QByteArray("One\nTwo\t[shortcut]\nSix\t[shortcut]\nTen\t[shortcut]\n");
  // The name no longer ends in .desktop, so the file stops counting as an entry although its
  // content is untouched.
  QTest::newRow("renamed to another suffix") << true << Change([](ListedEntriesTest* t) {
    return QFile::rename(t->Apps(QStringLiteral("two.desktop")),
                         t->Apps(QStringLiteral("two.desktop.old")));
  }) << QByteArray("One\t[shortcut]\nTwo\nSix\t[shortcut]\nTen\n");
  // Calls rename() directly because QFile::rename refuses to replace an existing file. Afterwards
  // one.desktop holds the entry for Two, so Two keeps its shortcut and One loses it.
  QTest::newRow("renamed over another entry") << true << Change([](ListedEntriesTest* t) {
    return ::rename(QFile::encodeName(t->Apps(QStringLiteral("two.desktop"))).constData(),
                    QFile::encodeName(t->Apps(QStringLiteral("one.desktop"))).constData()) == 0;
  }) << QByteArray("One\nTwo\t[shortcut]\nSix\t[shortcut]\nTen\n");
  QTest::newRow("hidden by a dot") << true << Change([](ListedEntriesTest* t) {
    return QFile::rename(t->Apps(QStringLiteral("one.desktop")),
                         t->Apps(QStringLiteral(".one.desktop")));
  }) << QByteArray("One\nTwo\t[shortcut]\nSix\t[shortcut]\nTen\n");
  // The capitals check that the suffix is matched without regard to case.
  QTest::newRow("a new entry") << true << Change([](ListedEntriesTest* t) {
    return WriteFile(t->Apps(QStringLiteral("TEN.DESKTOP")), Entry("Ten"));
  }) << QByteArray("One\t[shortcut]\nTwo\t[shortcut]\nSix\t[shortcut]\nTen\t[shortcut]\n");
  QTest::newRow("removed") << true << Change([](ListedEntriesTest* t) {
    return QFile::remove(t->Apps(QStringLiteral("one.desktop")));
  }) << QByteArray("One\nTwo\t[shortcut]\nSix\t[shortcut]\nTen\n");
  // Both targets are older than the index: only the file the link leads to tells them apart.
  QTest::newRow("a link retargeted") << true << Change([](ListedEntriesTest* t) {
    return Link(t->At(QStringLiteral("elsewhere/ten.desktop")),
                t->Apps(QStringLiteral("link.desktop")));
  }) << QByteArray("One\t[shortcut]\nTwo\t[shortcut]\nSix\nTen\t[shortcut]\n");
  // Neither the applications folder nor the link changes here, and the target keeps its content;
  // only its permissions differ.
  QTest::newRow("a target made unreadable") << true << Change([](ListedEntriesTest* t) {
    return QFile::setPermissions(t->At(QStringLiteral("elsewhere/six.desktop")), {});
  }) << QByteArray("One\t[shortcut]\nTwo\t[shortcut]\nSix\nTen\n");
  QTest::newRow("the folder replaced by a link to another")
      << true << Change([](ListedEntriesTest* t) {
           // The real folder has to be moved away first, since Link() can remove an old link or
           // file but not a folder. The replacement holds an entry for Ten alone, so the other
           // three batches lose theirs.
           return QFile::rename(t->Apps(), t->At(QStringLiteral("data/applications.old"))) &&
                  Link(t->At(QStringLiteral("replacement")),
                       t->At(QStringLiteral("data/applications")));
         })
      << QByteArray("One\nTwo\nSix\nTen\t[shortcut]\n");
}

void ListedEntriesTest::everyChangeShowsOnTheNextList() {
  QFETCH(bool, old);
  QFETCH(std::function<bool(ListedEntriesTest*)>, change);
  QFETCH(QByteArray, listed);
  // Root reads a file whatever its permission bits say, so Six would keep its shortcut and the row
  // could not hold.
  if (::geteuid() == 0 && QTest::currentDataTag() == QByteArray("a target made unreadable"))
    QSKIP("permissions do not stop root");
  // The wait must come before the first List(), which writes the index. Without it the files and
  // the index are stamped close together, which is the case the row with old set to false is
  // after.
  if (old) WaitUntilFixtureIsOld();
  ProcessRun run = List();
  QCOMPARE(run.out, QByteArray(kListed));
  // Without an index from the first run, the second would simply read the folder afresh and the
  // row would show nothing about stale entries.
  QVERIFY(QFile::exists(Index()));
  QVERIFY(change(this));
  run = List();
  QCOMPARE(run.err, QByteArray());
  QCOMPARE(run.out, listed);
  // And once more, from the index that run wrote.
  QCOMPARE(List().out, listed);
}

void ListedEntriesTest::anUnchangedFolderLeavesTheIndexAsItIs() {
  // Entries that are too recent count as possibly changed, so the index would not vouch for them
  // and the second run might have cause to write it again.
  WaitUntilFixtureIsOld();
  QCOMPARE(List().out, QByteArray(kListed));
  struct stat written {};
  QCOMPARE(::stat(QFile::encodeName(Index()).constData(), &written), 0);
  QCOMPARE(written.st_mode & 0777, mode_t(0600));
  // The index must be the only thing in its folder, hidden files included, so nothing temporary
  // may be left behind by the writing.
  QCOMPARE(
      QFileInfo(Index()).dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
      QStringList{QStringLiteral("desktop-entries")});
  const QByteArray bytes = ReadFile(Index());
  QCOMPARE(List().out, QByteArray(kListed));
  struct stat after {};
  QCOMPARE(::stat(QFile::encodeName(Index()).constData(), &after), 0);
  // The same inode shows that the file was not replaced, even by one with equal bytes; the
  // comparison of the bytes then rules out a rewrite in place.
  QCOMPARE(after.st_ino, written.st_ino);
  QCOMPARE(ReadFile(Index()), bytes);
}

void ListedEntriesTest::anIndexThatCannotBeUsedIsPassedOver_data() {
  QTest::addColumn<std::function<bool(ListedEntriesTest*)>>("spoil");
  using Spoil = std::function<bool(ListedEntriesTest*)>;
  // An index that would list "Ten" for one.desktop, were it believed.
  QTest::newRow("damaged") << Spoil([](ListedEntriesTest* t) {
    // The index stores the name with two bytes to a character. The length of 6 is given because a
    // QByteArray made from a plain C string would end at the first zero byte.
    QByteArray bytes = ReadFile(t->Index());
    const qsizetype at = bytes.indexOf(QByteArray("O\0n\0e\0", 6));
    if (at < 0) return false;
    bytes.replace(at, 6, QByteArray("T\0e\0n\0", 6));
    return WriteFile(t->Index(), bytes);
  });
  QTest::newRow("cut short") << Spoil(
      [](ListedEntriesTest* t) { return WriteFile(t->Index(), ReadFile(t->Index()).chopped(20)); });
  // Opening a FIFO to read normally blocks until a writer appears, so a program that did not guard
  // against this would hang instead of listing.
  QTest::newRow("a FIFO") << Spoil([](ListedEntriesTest* t) {
    return QFile::remove(t->Index()) &&
           ::mkfifo(QFile::encodeName(t->Index()).constData(), 0600) == 0;
  });
  // The bytes behind the link are still a good index, so the link itself is the only thing wrong
  // with it.
  QTest::newRow("a link to a file elsewhere") << Spoil([](ListedEntriesTest* t) {
    return QFile::rename(t->Index(), t->At(QStringLiteral("elsewhere/index"))) &&
           Link(t->At(QStringLiteral("elsewhere/index")), t->Index());
  });
  QTest::newRow("writable by others") << Spoil([](ListedEntriesTest* t) {
    return ::chmod(QFile::encodeName(t->Index()).constData(), 0666) == 0;
  });
  // The index is removed while the folder is still writable; mode 0500 then keeps a new one from
  // being made.
  QTest::newRow("a folder that cannot be written") << Spoil([](ListedEntriesTest* t) {
    return QFile::remove(t->Index()) &&
           ::chmod(QFile::encodeName(t->At(QStringLiteral("cache/quorvenex"))).constData(), 0500) ==
               0;
  });
  // A regular file takes the name of the cache folder, so no folder can be created below it.
  QTest::newRow("no cache folder can be made") << Spoil([](ListedEntriesTest* t) {
    return QDir(t->At(QStringLiteral("cache"))).removeRecursively() &&
           WriteFile(t->At(QStringLiteral("cache")), "a file in the way\n");
  });
}

void ListedEntriesTest::anIndexThatCannotBeUsedIsPassedOver() {
  QFETCH(std::function<bool(ListedEntriesTest*)>, spoil);
  WaitUntilFixtureIsOld();
  QCOMPARE(List().out, QByteArray(kListed));
  QVERIFY(spoil(this));
  const QByteArray link_target = ReadFile(At(QStringLiteral("elsewhere/index")));
  // The first run meets the spoiled index, the second whatever the first left in its place. Both
  // must give the right list without an error message.
  for (int run = 0; run < 2; ++run) {
    const ProcessRun listed = List();
    QCOMPARE(listed.status, 0);
    QCOMPARE(listed.err, QByteArray());
    QCOMPARE(listed.out, QByteArray(kListed));
  }
  // A link is replaced, never written through.
  QCOMPARE(ReadFile(At(QStringLiteral("elsewhere/index"))), link_target);
  // Where it can be, the index is written anew, as a file of the user's alone.
  struct stat index {};
  // lstat looks at the index itself and not at what a link leads to, so a link left in place would
  // fail the S_ISREG check. Root can write despite mode 0500 and is held to the normal check.
  // Where a file blocks the cache folder, the second lstat fails and nothing more is checked.
  if (QTest::currentDataTag() == QByteArray("a folder that cannot be written") && ::geteuid() != 0)
    QCOMPARE(::lstat(QFile::encodeName(Index()).constData(), &index), -1);
  else if (::lstat(QFile::encodeName(At(QStringLiteral("cache/quorvenex"))).constData(), &index) ==
           0)
    QVERIFY(::lstat(QFile::encodeName(Index()).constData(), &index) == 0 &&
            S_ISREG(index.st_mode) && (index.st_mode & 0777) == 0600);
  ::chmod(QFile::encodeName(At(QStringLiteral("cache/quorvenex"))).constData(), 0700);
}

// The guiless main creates only a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(ListedEntriesTest)
#include "listed_entries_test.moc"
