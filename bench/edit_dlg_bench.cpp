// The Edit Batch dialog on a batch of the largest count (32767 items), with the settings file
// in a temporary folder: opening (construction, which reads the store and fills the list, and
// the first paint) and saving (OK: every key staged and one commit of the file). Each phase
// blocks the event loop, so its time is how long the window stays frozen. Prints the median
// and the worst of each.
// Usage: edit_dlg_bench [runs]   (offscreen unless QT_QPA_PLATFORM says otherwise)
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/desktop_services.h"
#include "store/batch_store.h"
#include "store/file_settings_store.h"
#include "ui/edit_dlg.h"

namespace {

using quorvenex::DesktopServices;
using quorvenex::MessageAnswer;
using quorvenex::MessageButtons;
using quorvenex::MessageIcon;
using quorvenex::StartResult;

// Answers everything at once; a message box would be a failure of the run.
class QuietServices : public DesktopServices {
 public:
  StartResult StartProgram(const QString&) override { return {}; }
  MessageAnswer ShowMessage(const QString& text, MessageButtons, MessageIcon,
                            const QString&) override {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
    std::exit(1);
  }
  std::optional<QString> ChooseFile(QObject*) override { return std::nullopt; }
  bool OpenHelp(const QString&) override { return true; }
  void SetHelpFile(const QString&) override {}
  QString ProgramDirectory() override { return QStringLiteral("/tmp"); }
  QString CommandArguments() override { return QString(); }
  QSize ScreenSize() override { return QSize(1280 * 15, 800 * 15); }
};

double Ms(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

void Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-34s median %8.1f ms   worst %8.1f ms\n", what, ms[ms.size() / 2], ms.back());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

  QTemporaryDir config_home;
  if (!config_home.isValid()) return 1;
  const QString batch = QStringLiteral("Big");
  const int count = quorvenex::batch_store::kMaxCount;
  {
    quorvenex::FileSettingsStore store(config_home.path());
    QStringList items;
    items.reserve(count);
    for (int n = 1; n <= count; ++n) {
      items.append(QStringLiteral("/usr/local/bin/tool-%1 --job %1").arg(n));
    }
    quorvenex::batch_store::SaveBatchItems(store, batch, items);
    if (!store.Commit().ok) return 1;
  }

  QuietServices services;
  std::vector<double> open_ms, shown_ms, save_ms;
  for (int run = 0; run < runs; ++run) {
    // A store of its own per run, as at program start: opening includes reading the file.
    quorvenex::FileSettingsStore store(config_home.path());
    QElapsedTimer timer;
    timer.start();
    quorvenex::EditDlg dlg(store, services, [&] { return std::optional<QString>(batch); });
    open_ms.push_back(Ms(timer));
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg)) return 1;
    QApplication::processEvents();
    shown_ms.push_back(Ms(timer));
    QTreeWidget* list = dlg.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    const int rows = list->topLevelItemCount();
    if (rows != count) {
      std::fprintf(stderr, "%d rows instead of %d\n", rows, count);
      return 1;
    }

    // One item changed, so that OK really rewrites the file.
    list->topLevelItem(0)->setText(0, QStringLiteral("/usr/bin/run-%1").arg(run));
    timer.restart();
    dlg.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    save_ms.push_back(Ms(timer));
  }

  std::printf("Edit Batch, %d items, %d runs (%s)\n", count, runs,
              qPrintable(QGuiApplication::platformName()));
  Report("open (read store, fill list)", open_ms);
  Report("open until first paint", shown_ms);
  Report("save (OK: stage, commit)", save_ms);
  return 0;
}
