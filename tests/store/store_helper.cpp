// A second process for the store tests. Usage:
//   quorvenex_store_helper <config home> <application> <command>...
// Commands, run in order:
//   set <section> <key> <value>      stages a write
//   remove <section>                 stages a section removal
//   commit                           commits
//   burst <section> <prefix> <count> writes <prefix>1.. one key per commit, a commit that
//                                    found the file locked made again
//   generations <first> <sections> <keys>
//                                    until killed, commits generation <first>, <first>+1, ..:
//                                    keys Item1..Item<keys> of sections Part1..Part<sections>,
//                                    every value the generation number; prints "started <n>"
//                                    before and "committed <n>" after each commit
//   stall-commit                     commits, but stops for good (printing "stalled") when
//                                    about to write the temporary file, holding the lock
//   list-burst <prefix> <count>      appends batches <prefix>1.. to the batch list as a window
//                                    does (a row appended, replayed onto the stored list at the
//                                    commit), one a commit; with each, appends item <prefix><n>
//                                    to batch "Shared" as the editor does; a commit that
//                                    found the file locked made again
//   list-generations <first>         until killed, appends batch Gen<first>, Gen<first>+1, ..
//                                    one a commit; prints "started <n>" before and
//                                    "committed <n>" after each commit
// Exits with 0, or 1 after printing the reason of the first failed commit.
#include <QCoreApplication>
#include <QSet>
#include <QStringList>

#include <cstdio>

#include <unistd.h>

#include "files/posix_file_system.h"
#include "store/batch_store.h"
#include "store/file_settings_store.h"

namespace {

// The real calls, except that once armed, the first write to a temporary file never returns.
class StallingFileSystem : public quorvenex::PosixFileSystem {
 public:
  void Arm() { armed_ = true; }

  int Open(const QByteArray& path, int flags, mode_t mode) override {
    const int fd = PosixFileSystem::Open(path, flags, mode);
    if (fd >= 0 && path.contains(".tmp-")) temporaries_.insert(fd);
    return fd;
  }
  int Close(int fd) override {
    temporaries_.remove(fd);
    return PosixFileSystem::Close(fd);
  }
  ssize_t Write(int fd, const void* buffer, size_t size) override {
    if (armed_ && temporaries_.contains(fd)) {
      std::printf("stalled\n");
      std::fflush(stdout);
      for (;;) ::pause();
    }
    return PosixFileSystem::Write(fd, buffer, size);
  }

 private:
  bool armed_ = false;
  QSet<int> temporaries_;
};

bool Committed(quorvenex::FileSettingsStore& store) {
  const quorvenex::CommitResult result = store.Commit();
  if (!result.ok) std::fprintf(stderr, "%s\n", qPrintable(result.Message(false)));
  return result.ok;
}

// Commits as a window does over several saves: a commit that found the lock held past the
// bound keeps its changes and is made again. How many writers the bursts run beside each
// other, and how slow the disk's syncs are, decide how long one waits; the bound itself is
// tested with a stopped holder.
bool CommittedWhenLockFrees(quorvenex::FileSettingsStore& store) {
  for (;;) {
    const quorvenex::CommitResult result = store.Commit();
    if (result.ok) return true;
    if (result.reason != QLatin1String(quorvenex::FileSettingsStore::kLockedReason)) {
      std::fprintf(stderr, "%s\n", qPrintable(result.Message(false)));
      return false;
    }
  }
}

void Announce(const char* what, qint64 generation) {
  std::printf("%s %lld\n", what, static_cast<long long>(generation));
  std::fflush(stdout);
}

// Appends `name` to the batch list as a window's New does, saved as at its shutdown.
void AppendBatch(quorvenex::FileSettingsStore& store, const QString& name) {
  store.Reload();
  quorvenex::ListEdits list(quorvenex::batch_store::ReadBatchList(store));
  list.Append(name);
  quorvenex::batch_store::SaveBatchList(store, list);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() < 3) return 2;
  StallingFileSystem file_system;
  quorvenex::FileSettingsStore store(args[1], &file_system);
  const QString& application = args[2];
  for (qsizetype i = 3; i < args.size();) {
    const QString& command = args[i];
    if (command == QLatin1String("set") && i + 3 < args.size()) {
      store.WriteValue(application, args[i + 1], args[i + 2], args[i + 3]);
      i += 4;
    } else if (command == QLatin1String("remove") && i + 1 < args.size()) {
      store.RemoveSection(application, args[i + 1]);
      i += 2;
    } else if (command == QLatin1String("commit")) {
      if (!Committed(store)) return 1;
      i += 1;
    } else if (command == QLatin1String("burst") && i + 3 < args.size()) {
      const int count = args[i + 3].toInt();
      for (int n = 1; n <= count; ++n) {
        store.WriteValue(application, args[i + 1], args[i + 2] + QString::number(n),
                         QString::number(n));
        if (!CommittedWhenLockFrees(store)) return 1;
      }
      i += 4;
    } else if (command == QLatin1String("generations") && i + 3 < args.size()) {
      const int sections = args[i + 2].toInt();
      const int keys = args[i + 3].toInt();
      for (qint64 generation = args[i + 1].toLongLong();; ++generation) {
        Announce("started", generation);
        const QString value = QString::number(generation);
        for (int s = 1; s <= sections; ++s) {
          const QString section = QStringLiteral("Part%1").arg(s);
          for (int k = 1; k <= keys; ++k) {
            store.WriteValue(application, section, QStringLiteral("Item%1").arg(k), value);
          }
        }
        if (!Committed(store)) return 1;
        Announce("committed", generation);
      }
    } else if (command == QLatin1String("list-burst") && i + 2 < args.size()) {
      const int count = args[i + 2].toInt();
      const QString shared = QStringLiteral("Shared");
      for (int n = 1; n <= count; ++n) {
        const QString name = args[i + 1] + QString::number(n);
        AppendBatch(store, name);
        quorvenex::ListEdits items(quorvenex::batch_store::ReadBatchItems(store, shared));
        items.Append(name);
        quorvenex::batch_store::SaveBatchItems(store, shared, items);
        if (!CommittedWhenLockFrees(store)) return 1;
      }
      i += 3;
    } else if (command == QLatin1String("list-generations") && i + 1 < args.size()) {
      for (qint64 generation = args[i + 1].toLongLong();; ++generation) {
        Announce("started", generation);
        AppendBatch(store, QStringLiteral("Gen") + QString::number(generation));
        if (!Committed(store)) return 1;
        Announce("committed", generation);
      }
    } else if (command == QLatin1String("stall-commit")) {
      file_system.Arm();
      Committed(store);
      return 1;  // not reached
    } else {
      std::fprintf(stderr, "bad command %s\n", qPrintable(command));
      return 2;
    }
  }
  return 0;
}
