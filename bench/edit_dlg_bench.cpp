// The Edit Batch dialog on a batch of the largest count (32767 items), with the settings file
// in a temporary folder: opening (construction, which reads the store and fills the list, and
// the first paint) and saving (OK after one item changed: the items staged and one commit of
// the file). Each phase blocks the event loop, so its time is how long the window stays
// frozen. The yardstick is a plain Qt dialog doing the same work in the plainest way: it reads
// the same file with QFile and fills the same list (rows with a picture, added at once); its
// OK writes the same file content, durably (temporary file, fsync, rename, fsync of the
// folder). The two alternate; prints the median and the worst of each phase, and the ratios
// of the medians.
// Usage: edit_dlg_bench [runs]   (offscreen unless QT_QPA_PLATFORM says otherwise)
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "median.h"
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
using quorvenex::bench::Median;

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
  QSize ScreenSize() override { return QSize(1280 * 15, 800 * 15); }
};

double Ms(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

void Report(const char* what, const std::vector<double>& ms) {
  std::printf("%-38s median %8.1f ms   worst %8.1f ms\n", what, Median(ms),
              *std::max_element(ms.begin(), ms.end()));
}

// The plain dialog: a list filled from the file's "ItemN=" lines; OK writes them back.
class PlainDialog : public QDialog {
 public:
  explicit PlainDialog(const QString& path) : path_(path) {
    setFixedSize(315, 291);
    list_ = new QTreeWidget(this);
    list_->setGeometry(0, 32, 229, 257);
    list_->setHeaderLabels({QStringLiteral("Batch Item")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    QPixmap picture(16, 16);
    picture.fill(Qt::darkCyan);
    const QIcon icon(picture);
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) std::exit(1);
    const QByteArray bytes = file.readAll();
    QList<QTreeWidgetItem*> rows;
    for (const QByteArray& line : bytes.split('\n')) {
      if (!line.startsWith("Item")) continue;
      auto* row =
          new QTreeWidgetItem(QStringList{QString::fromUtf8(line.mid(line.indexOf('=') + 1))});
      row->setIcon(0, icon);
      row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
      rows.append(row);
    }
    list_->addTopLevelItems(rows);
  }

  QTreeWidget* List() const { return list_; }

  void Ok() {
    QByteArray out = "[Big]\nNumItems=" + QByteArray::number(list_->topLevelItemCount()) + "\n";
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
      out += "Item" + QByteArray::number(i + 1) + '=' + list_->topLevelItem(i)->text(0).toUtf8() +
             '\n';
    }
    const QByteArray target = QFile::encodeName(path_);
    const QByteArray temp = target + ".tmp";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, out.constData(), static_cast<size_t>(out.size())) != out.size() ||
        ::fsync(fd) != 0 || ::close(fd) != 0 ||
        ::rename(temp.constData(), target.constData()) != 0) {
      std::exit(1);
    }
    const int folder = ::open(QFile::encodeName(path_.left(path_.lastIndexOf(u'/'))).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || ::fsync(folder) != 0) std::exit(1);
    ::close(folder);
    accept();
  }

 private:
  QString path_;
  QTreeWidget* list_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

  QTemporaryDir config_home;
  QTemporaryDir plain_home;
  if (!config_home.isValid() || !plain_home.isValid()) return 1;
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
  const QString plain_path = plain_home.filePath(QStringLiteral("settings.ini"));
  if (!QFile::copy(config_home.filePath(QStringLiteral("Quorvenex/settings.ini")), plain_path)) {
    return 1;
  }

  QuietServices services;
  std::vector<double> open_ms, shown_ms, save_ms;
  std::vector<double> plain_open_ms, plain_shown_ms, plain_save_ms;
  for (int run = 0; run < runs; ++run) {
    {
      QElapsedTimer timer;
      timer.start();
      PlainDialog plain(plain_path);
      plain_open_ms.push_back(Ms(timer));
      plain.show();
      if (!QTest::qWaitForWindowExposed(&plain)) return 1;
      QApplication::processEvents();
      plain_shown_ms.push_back(Ms(timer));
      if (plain.List()->topLevelItemCount() != count) return 1;
      plain.List()->topLevelItem(0)->setText(0, QStringLiteral("/usr/bin/run-%1").arg(run));
      timer.restart();
      plain.Ok();
      plain_save_ms.push_back(Ms(timer));
    }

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
  Report("plain dialog: open (read, fill)", plain_open_ms);
  Report("plain dialog: open until first paint", plain_shown_ms);
  Report("plain dialog: save (write the file)", plain_save_ms);
  std::printf("ratio open %.2f, open until first paint %.2f, save %.2f\n",
              Median(open_ms) / Median(plain_open_ms), Median(shown_ms) / Median(plain_shown_ms),
              Median(save_ms) / Median(plain_save_ms));
  return 0;
}
