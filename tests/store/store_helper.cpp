// A second process for the store tests. Usage:
//   quorvenex_store_helper <config home> <application> <command>...
// Commands, run in order:
//   set <section> <key> <value>      stages a write
//   remove <section>                 stages a section removal
//   commit                           commits
//   burst <section> <prefix> <count> writes <prefix>1.. one key per commit
// Exits with 0, or 1 after printing the reason of the first failed commit.
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

#include "store/file_settings_store.h"

namespace {

bool Committed(quorvenex::FileSettingsStore& store) {
  const quorvenex::CommitResult result = store.Commit();
  if (!result.ok) std::fprintf(stderr, "%s\n", qPrintable(result.Message()));
  return result.ok;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() < 3) return 2;
  quorvenex::FileSettingsStore store(args[1]);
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
        if (!Committed(store)) return 1;
      }
      i += 4;
    } else {
      std::fprintf(stderr, "bad command %s\n", qPrintable(command));
      return 2;
    }
  }
  return 0;
}
