// Start-up of the main window, from process start to the window shown and painted, with a
// settings file of 1 and of 32767 batches, against a bare Qt window with the same controls
// and the same rows, read from the same file with nothing but a split of its lines. Each
// start is a fresh process; the figures are medians of wall time and peak resident memory.
//
//   window_startup_bench [RUNS]
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise (for instance, run it
// under xvfb-run with QT_QPA_PLATFORM=xcb).

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "median.h"
#include "platform/system/system_desktop_services.h"
#include "platform/user_folders.h"
#include "store/file_settings_store.h"
#include "ui/desktop/qt_windowed_services.h"
#include "ui/quorvenex.h"

namespace {

using quorvenex::bench::Median;

// The batch names of the settings file that WriteSettings writes: the values of its
// "BatchN=" lines, read and split as plainly as can be.
QStringList ReadBatchNames(const QString& config_home) {
  QFile file(config_home + QStringLiteral("/Quorvenex/settings.ini"));
  if (!file.open(QIODevice::ReadOnly)) std::_Exit(5);
  const QByteArray text = file.readAll();
  QStringList names;
  qsizetype at = 0;
  while (at < text.size()) {
    qsizetype end = text.indexOf('\n', at);
    if (end < 0) end = text.size();
    const QByteArrayView line(text.constData() + at, end - at);
    if (line.startsWith("Batch")) {
      const qsizetype equals = line.indexOf('=');
      if (equals > 0) names.append(QString::fromUtf8(line.sliced(equals + 1)));
    }
    at = end + 1;
  }
  return names;
}

// The bare window: the same controls at the same places, the rows those of `names`, nothing
// else done.
void BuildBareWindow(QDialog& window, const QStringList& names) {
  window.setWindowTitle(QStringLiteral("Quorvenex 1.0"));
  window.setFixedSize(439, 273);
  auto* label = new QLabel(
      QStringLiteral("Please choose a batch to load and click Run.  If you want to modify a "
                     "batch, click Modify."),
      &window);
  label->setWordWrap(true);
  label->setGeometry(4, 4, 349, 29);
  auto* list = new QTreeWidget(&window);
  list->setGeometry(4, 36, 349, 233);
  list->setHeaderLabels({QStringLiteral("Batch Name")});
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  QPixmap picture(16, 16);
  picture.fill(Qt::darkCyan);
  const QIcon icon(picture);
  QList<QTreeWidgetItem*> items;
  items.reserve(names.size());
  for (const QString& name : names) {
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setIcon(0, icon);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
    items.append(item);
  }
  list->addTopLevelItems(items);
  const char* texts[] = {"&Close", "&Run", "&Modify", "&New", "&Delete", "&Help"};
  const int tops[] = {4, 44, 80, 120, 156, 196};
  for (int i = 0; i < 6; ++i) {
    auto* button = new QPushButton(QString::fromLatin1(texts[i]), &window);
    button->setGeometry(356, tops[i], 81, 33);
  }
  auto* check = new QCheckBox(QStringLiteral("&Minimize on run"), &window);
  check->setGeometry(356, 240, 81, 29);
  list->setFocus();
}

// Shows `window`, waits until it is exposed and painted, then reports on `report_fd`.
void ShowAndReport(QWidget& window, int report_fd) {
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) std::_Exit(3);
  QCoreApplication::processEvents();
  const char done = 'x';
  if (::write(report_fd, &done, 1) != 1) std::_Exit(4);
}

// One start in this process: "quorvenex" or "bare". Never returns.
[[noreturn]] void Child(const std::string& kind, int rows, int report_fd, int argc, char** argv) {
  QApplication app(argc, argv);
  if (kind == "bare") {
    QDialog window;
    const QStringList names = ReadBatchNames(qEnvironmentVariable("XDG_CONFIG_HOME"));
    if (names.size() != rows) std::_Exit(6);
    BuildBareWindow(window, names);
    ShowAndReport(window, report_fd);
  } else {
    quorvenex::QtWindowedServices windowed;
    quorvenex::SystemDesktopServices services(argc, argv, &windowed);
    quorvenex::FileSettingsStore store(quorvenex::user_folders::ConfigHome());
    quorvenex::Quorvenex window(store, services);
    ShowAndReport(window, report_fd);
  }
  // Teardown is not part of start-up.
  std::_Exit(0);
}

struct Sample {
  double seconds = 0;
  long peak_kb = 0;
};

Sample Run(const char* self, const std::string& kind, int rows, const QString& config_home) {
  int report[2];
  if (::pipe(report) != 0) std::exit(1);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_home));
    const std::string fd = std::to_string(report[1]);
    const std::string count = std::to_string(rows);
    ::execl(self, self, "--child", kind.c_str(), count.c_str(), fd.c_str(),
            static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  ::close(report[1]);
  char done = 0;
  const bool shown = ::read(report[0], &done, 1) == 1;
  const auto end = std::chrono::steady_clock::now();
  ::close(report[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  if (!shown || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s with %d rows failed (status %d)\n", kind.c_str(), rows, status);
    std::exit(1);
  }
  return Sample{std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

void WriteSettings(const QString& config_home, int batches) {
  QDir().mkpath(config_home + QStringLiteral("/Quorvenex"));
  QFile file(config_home + QStringLiteral("/Quorvenex/settings.ini"));
  if (!file.open(QIODevice::WriteOnly)) std::exit(1);
  QByteArray text = "[Program]\nMinRun=1\nNumBatches=" + QByteArray::number(batches) + "\n";
  for (int n = 1; n <= batches; ++n) {
    text += "Batch" + QByteArray::number(n) + "=Batch " + QByteArray::number(n) + "\n";
  }
  text += "[Batch 1]\nNumItems=1\nItem1=/usr/bin/true\n";
  file.write(text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--child") {
    char* qt_argv[] = {argv[0], nullptr};
    Child(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), 1, qt_argv);
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::printf("platform %s, %d runs each, medians\n", qgetenv("QT_QPA_PLATFORM").constData(), runs);

  for (const int batches : {1, 32767}) {
    QTemporaryDir config_home;
    WriteSettings(config_home.path(), batches);
    std::vector<double> times[2];
    std::vector<long> peaks[2];
    const std::string kinds[2] = {"bare", "quorvenex"};
    // Interleaved, so that drift in the machine's load affects both alike.
    for (int i = 0; i < runs; ++i) {
      for (int k = 0; k < 2; ++k) {
        const Sample sample = Run(argv[0], kinds[k], batches, config_home.path());
        times[k].push_back(sample.seconds);
        peaks[k].push_back(sample.peak_kb);
      }
    }
    const double bare_ms = Median(times[0]) * 1000;
    const double ours_ms = Median(times[1]) * 1000;
    const long bare_kb = Median(peaks[0]);
    const long ours_kb = Median(peaks[1]);
    std::printf(
        "%5d batches: bare %7.1f ms %7ld KB | Quorvenex %7.1f ms %7ld KB | "
        "ratio time %.3f, memory %.3f\n",
        batches, bare_ms, bare_kb, ours_ms, ours_kb, ours_ms / bare_ms,
        double(ours_kb) / double(bare_kb));
  }
  return 0;
}
