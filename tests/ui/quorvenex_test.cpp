#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "fake_desktop_services.h"
#include "memory_store.h"
#include "ui/desktop/help_launch.h"
#include "ui/desktop/qt_windowed_services.h"
#include "ui/edit_dlg.h"
#include "ui/quorvenex.h"
#include "ui/widgets/image_list.h"
#include "ui/widgets/report_list.h"
#include "ui/widgets/wrapping_check_box.h"
#include "window_test_support.h"
#include "wiring/window_lifetime.h"

using quorvenex::EditDlg;
using quorvenex::ImageList;
using quorvenex::MessageAnswer;
using quorvenex::MessageButtons;
using quorvenex::MessageIcon;
using quorvenex::Quorvenex;
using quorvenex::testing::ClosingModals;
using quorvenex::testing::FakeDesktopServices;
using quorvenex::testing::MemoryStore;

namespace {

const QString kHelpPath = QStringLiteral("/opt/quorvenex/Quorvenex.hlp");
const QString kInvalidName = QStringLiteral("Choose another name.  PROGRAM is an invalid name.");

// FakeDesktopServices that also hands the help file to real windowed services, as the
// program's services do, so that F1 goes through the real filter.
class WiredServices : public FakeDesktopServices {
 public:
  quorvenex::QtWindowedServices windowed;
  WiredServices() {
    windowed.SetHelpOpener(
        [this](const QString& path) { quorvenex::OpenHelpOrReport(*this, path); });
  }
  void SetHelpFile(const QString& help_path) override {
    FakeDesktopServices::SetHelpFile(help_path);
    windowed.SetHelpFile(help_path);
  }
};

}  // namespace

class QuorvenexTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<MemoryStore> store_;
  WiredServices* services_ = nullptr;
  std::unique_ptr<WiredServices> services_holder_;
  std::unique_ptr<Quorvenex> window_;
  std::unique_ptr<quorvenex::WindowLifetime> lifetime_;

  // The stored list: "NumBatches" and "Batch1" onwards, and "MinRun".
  void SeedList(const QStringList& names, const QString& min_run = QStringLiteral("0")) {
    store_->Seed(QStringLiteral("Program"), QStringLiteral("MinRun"), min_run);
    store_->Seed(QStringLiteral("Program"), QStringLiteral("NumBatches"),
                 QString::number(names.size()));
    for (int n = 1; n <= names.size(); ++n) {
      store_->Seed(QStringLiteral("Program"), QStringLiteral("Batch%1").arg(n), names[n - 1]);
    }
  }

  void SeedBatch(const QString& name, const QStringList& items) { store_->SeedItems(name, items); }

  // Loads and shows the window, active, as the program does.
  bool Open() {
    lifetime_.reset();
    window_ = std::make_unique<Quorvenex>(store_->store, *services_);
    // Wired as the program wires it, so that signals and the session end reach it.
    lifetime_ = std::make_unique<quorvenex::WindowLifetime>(*window_);
    return quorvenex::testing::ShowActive(window_.get());
  }

  template <typename T>
  T* Child(const char* name) {
    return window_->findChild<T*>(QLatin1String(name));
  }
  QTreeWidget* List() { return quorvenex::testing::List(window_.get()); }
  QPushButton* Button(const char* name) { return Child<QPushButton>(name); }
  QCheckBox* MinRun() { return Child<QCheckBox>("chkMinrun"); }

  void Select(int row) { quorvenex::testing::SelectRow(window_.get(), row); }

  QStringList Rows() { return window_->BatchNames(); }

  std::optional<QString> Committed(const QString& key) {
    return store_->Committed(QStringLiteral("Program"), key);
  }

  // Starts an in-place edit of the current row with F2 and returns its editor.
  QLineEdit* StartEdit() {
    QTest::keyClick(List(), Qt::Key_F2);
    return List()->findChild<QLineEdit*>();
  }

 private Q_SLOTS:
  void init() {
    store_ = std::make_unique<MemoryStore>();
    services_holder_ = std::make_unique<WiredServices>();
    services_ = services_holder_.get();
  }

  void cleanup() {
    lifetime_.reset();
    window_.reset();
    services_holder_.reset();
    store_.reset();
  }

  // Start-up: centred, help file set, "Minimize on run" and the list restored, focus in the
  // list.
  void startUp() {
    SeedList({QStringLiteral("Work"), QStringLiteral("Games")}, QStringLiteral("1"));
    store_->Seed(QStringLiteral("Program"), QStringLiteral("NumBatches"), QStringLiteral("3"));
    QVERIFY(Open());

    QCOMPARE(services_->help_file, kHelpPath);
    QVERIFY(MinRun()->isChecked());
    QCOMPARE(Rows(), (QStringList{QStringLiteral("Work"), QStringLiteral("Games"),
                                  QStringLiteral("Untitled Batch")}));
    // The list selects its first row when filled.
    QCOMPARE(window_->SelectedBatch(), QStringLiteral("Work"));
    QCOMPARE(List()->currentItem(), List()->topLevelItem(0));
    QCOMPARE(QApplication::focusWidget(), List());
    // Centred by its outer size (the offscreen platform draws a thin frame) on a 1024 x 768
    // pixel screen: ((15360 - width) / 2, (11520 - height) / 2) twips.
    const QSize outer = window_->frameGeometry().size() * 15;
    QTRY_COMPARE(window_->pos(), QPoint(qRound((15360 - outer.width()) / 2 / 15.0),
                                        qRound((11520 - outer.height()) / 2 / 15.0)));
  }

  // A first start: the box designed ticked comes up clear, the list empty; closing writes
  // the defaults back.
  void firstStart() {
    QVERIFY(Open());
    QVERIFY(!MinRun()->isChecked());
    QCOMPARE(List()->topLevelItemCount(), 0);
    window_->close();
    QCOMPARE(Committed(QStringLiteral("MinRun")), QStringLiteral("0"));
    QCOMPARE(Committed(QStringLiteral("NumBatches")), QStringLiteral("0"));
    QVERIFY(services_->messages.isEmpty());  // a missing file is a first start, not a fault
  }

  // A settings file that cannot be read: the empty list comes with a notice naming the file
  // and the reason, and closing writes nothing over the file and says nothing untrue.
  void unreadableStoreSaysWhyAndKeepsTheFile() {
    SeedList({QStringLiteral("Work")});
    const QByteArray path = QFile::encodeName(store_->FilePath());
    const std::optional<QByteArray> before = store_->fs.FileBytes(path);
    QVERIFY(store_->fs.FailReads(path, EACCES));
    QVERIFY(Open());
    QCOMPARE(List()->topLevelItemCount(), 0);
    QTRY_COMPARE(services_->messages.size(), 1);
    const QString text = services_->messages.first().text;
    QVERIFY2(text.startsWith(QStringLiteral("The settings could not be read from ") +
                             store_->FilePath() + QStringLiteral(":  Permission denied.")),
             qPrintable(text));
    QCOMPARE(services_->messages.first().buttons, MessageButtons::kOk);
    window_->close();
    QCOMPARE(services_->messages.size(), 1);
    QCOMPARE(store_->Commits(), 0);
    QCOMPARE(store_->fs.FileBytes(path), before);
  }

  void window() {
    QVERIFY(Open());
    QCOMPARE(window_->windowTitle(), QStringLiteral("Quorvenex 1.0"));
    QCOMPARE(window_->windowType(), Qt::Window);
    const Qt::WindowFlags flags = window_->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!window_->windowIcon().isNull());
    // 6585 x 4095 twips, fixed.
    QCOMPARE(window_->minimumSize(), QSize(439, 273));
    QCOMPARE(window_->maximumSize(), QSize(439, 273));
    QCOMPARE(window_->size(), QSize(439, 273));

    QStringList order;
    QWidget* w = List();
    do {
      if (w->parentWidget() == window_.get() && w->focusPolicy() != Qt::NoFocus) {
        order.append(w->objectName());
      }
      w = w->nextInFocusChain();
    } while (w != List() && order.size() < 20);
    QCOMPARE(order, (QStringList{"ListView1", "cmdClose", "cmdRun", "cmdModify", "cmdNew",
                                 "cmdDelete", "cmdHelp", "chkMinrun"}));
    QVERIFY(Button("cmdRun")->isDefault());

    QTreeWidget* list = List();
    QCOMPARE(list->columnCount(), 1);
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("Batch Name"));
    QVERIFY(!list->isHeaderHidden());
    QVERIFY(!list->rootIsDecorated());
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);

    // ImageList1: one 16 x 16 picture, silver transparent, the rest opaque; every row,
    // loaded or new, shows it.
    auto* images = window_->findChild<ImageList*>(QStringLiteral("ImageList1"));
    QVERIFY(images);
    QCOMPARE(images->Count(), 1);
    const QImage picture =
        images->Picture(1).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(picture.size(), QSize(16, 16));
    QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);     // silver in the source
    QCOMPARE(qAlpha(picture.pixel(1, 15)), 255);  // the outline
    Button("cmdNew")->click();
    QCOMPARE(list->topLevelItem(0)->icon(0).cacheKey(), images->Picture(1).cacheKey());
  }

  // Every control at its place (twips / 15), with its text, showing whole.
  void controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("twips");
    const auto row = [](const char* name, const char* text, int l, int t, int w, int h) {
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(text)
                          << QRect(l, t, w, h);
    };
    row("Label1",
        "Please choose a batch to load and click Run.  If you want to modify a batch, click "
        "Modify.",
        60, 60, 5235, 435);
    row("ListView1", "", 60, 540, 5235, 3495);
    row("cmdClose", "&Close", 5340, 60, 1215, 495);
    row("cmdRun", "&Run", 5340, 660, 1215, 495);
    row("cmdModify", "&Modify", 5340, 1200, 1215, 495);
    row("cmdNew", "&New", 5340, 1800, 1215, 495);
    row("cmdDelete", "&Delete", 5340, 2340, 1215, 495);
    row("cmdHelp", "&Help", 5340, 2940, 1215, 495);
    row("chkMinrun", "&Minimize on run", 5340, 3600, 1215, 435);
  }

  void controls() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, twips);
    QVERIFY(Open());
    auto* widget = window_->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(),
             QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
    QVERIFY(widget->isVisible());

    if (auto* label = qobject_cast<QLabel*>(widget)) {
      QCOMPARE(label->text(), text);
      const QRect area = label->contentsRect();
      const QRect needed = label->fontMetrics().boundingRect(
          area, static_cast<int>(label->alignment()) | Qt::TextWordWrap, text);
      QVERIFY2(area.contains(needed), qPrintable(name + QStringLiteral(" is cut")));
    } else if (auto* box = qobject_cast<quorvenex::WrappingCheckBox*>(widget)) {
      QCOMPARE(box->text(), text);
      QVERIFY2(box->TextFits(), "the check box text is cut");
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
      QCOMPARE(button->text(), text);
      QVERIFY2(button->sizeHint().width() <= button->width(), "the button text is cut");
    }
  }

  // Run and Enter: minimized before the first program starts when the box is ticked, and
  // left so; every item started in order.
  void run_data() {
    QTest::addColumn<bool>("min_run");
    QTest::addColumn<bool>("by_enter");
    QTest::newRow("Run") << false << false;
    QTest::newRow("Run, minimize on run") << true << false;
    QTest::newRow("Enter, minimize on run") << true << true;
  }

  void run() {
    QFETCH(bool, min_run);
    QFETCH(bool, by_enter);
    SeedList({QStringLiteral("Work"), QStringLiteral("Games")},
             min_run ? QStringLiteral("1") : QStringLiteral("0"));
    SeedBatch(QStringLiteral("Games"),
              {QStringLiteral("/usr/games/a"), QString(), QStringLiteral("/usr/games/b")});
    QList<bool> minimized_at_start;
    services_->on_start = [&](const QString&) {
      minimized_at_start.append(window_->isMinimized());
    };
    QVERIFY(Open());
    Select(1);
    if (by_enter) {
      QTest::keyClick(List(), Qt::Key_Return);
    } else {
      Button("cmdRun")->click();
    }
    QCOMPARE(services_->started,
             (QStringList{QStringLiteral("/usr/games/a"), QStringLiteral("/usr/games/b")}));
    QCOMPARE(minimized_at_start, (QList<bool>{min_run, min_run}));
    QCOMPARE(window_->isMinimized(), min_run);
  }

  // A store others could change still shows its list, but Run starts nothing and says why.
  void untrustedStoreRunsNothing() {
    SeedList({QStringLiteral("Work")});
    SeedBatch(QStringLiteral("Work"), {QStringLiteral("/usr/bin/mail")});
    const QString folder = QFileInfo(store_->FilePath()).path();
    QVERIFY(store_->fs.SetMode(QFile::encodeName(folder), 0777));
    QVERIFY(Open());
    QCOMPARE(Rows(), QStringList{QStringLiteral("Work")});
    Select(0);
    Button("cmdRun")->click();
    QVERIFY(services_->started.isEmpty());
    QCOMPARE(services_->messages.size(), 1);
    QVERIFY2(services_->messages[0].text.contains(store_->FilePath()) &&
                 services_->messages[0].text.contains(
                     folder + QStringLiteral(" can be changed by every user")),
             qPrintable(services_->messages[0].text));
  }

  void doubleClickNeverMinimizes() {
    SeedList({QStringLiteral("Work")}, QStringLiteral("1"));
    SeedBatch(QStringLiteral("Work"), {QStringLiteral("/usr/bin/mail")});
    bool minimized = true;
    services_->on_start = [&](const QString&) { minimized = window_->isMinimized(); };
    QVERIFY(Open());
    const QPoint label = List()->visualItemRect(List()->topLevelItem(0)).center();
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, label);
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, label);
    QCOMPARE(services_->started, QStringList{QStringLiteral("/usr/bin/mail")});
    QVERIFY(!minimized);
    QVERIFY(!window_->isMinimized());
    QVERIFY(!List()->findChild<QLineEdit*>());  // no edit started either
  }

  // With no row selected Run, Enter, Modify and Delete change nothing; Delete still asks.
  void noSelectedRow() {
    SeedList({QStringLiteral("Work")}, QStringLiteral("1"));
    SeedBatch(QStringLiteral("Work"), {QStringLiteral("/usr/bin/mail")});
    QVERIFY(Open());
    List()->selectionModel()->clear();  // no current row, no selected row
    const QStringList opened = ClosingModals([&] {
      Button("cmdRun")->click();
      QTest::keyClick(List(), Qt::Key_Return);
      Button("cmdModify")->click();
      Button("cmdDelete")->click();
      // Every handler has run by now; a box would have been opened inside its click.
      QCoreApplication::processEvents();
    });
    QCOMPARE(opened, QStringList());
    QVERIFY(services_->started.isEmpty());
    QVERIFY(!window_->isMinimized());
    QCOMPARE(services_->messages.size(), 1);
    QCOMPARE(services_->messages[0].text,
             QStringLiteral("Are you sure you want to delete this batch?"));
    QCOMPARE(Rows(), QStringList{QStringLiteral("Work")});
    QCOMPARE(store_->Commits(), 0);
    QVERIFY(store_->HasCommittedSection(QStringLiteral("Work")));
  }

  void modifyOpensEditorOnSelectedBatch() {
    SeedList({QStringLiteral("Work"), QStringLiteral("Games")});
    QVERIFY(Open());
    Select(1);
    QWidget* parent = nullptr;
    const QStringList opened = ClosingModals([&] {
      QTimer::singleShot(0, [&] {
        if (auto* dlg = qobject_cast<EditDlg*>(QApplication::activeModalWidget())) {
          parent = dlg->parentWidget();
        }
      });
      Button("cmdModify")->click();
    });
    QCOMPARE(opened, QStringList{QStringLiteral("quorvenex::EditDlg")});
    QCOMPARE(parent, window_.get());
  }

  // New appends "Untitled Batch", unselected, without an edit and without writing.
  void newAppendsUntitledBatch() {
    SeedList({QStringLiteral("Work")});
    QVERIFY(Open());
    Select(0);
    Button("cmdNew")->click();
    Button("cmdNew")->click();
    QCOMPARE(Rows(), (QStringList{QStringLiteral("Work"), QStringLiteral("Untitled Batch"),
                                  QStringLiteral("Untitled Batch")}));
    QCOMPARE(window_->SelectedBatch(), QStringLiteral("Work"));
    QVERIFY(!List()->findChild<QLineEdit*>());
    QCOMPARE(store_->Commits(), 0);
    QVERIFY(store_->store.Commit().ok);  // nothing was staged either
    QCOMPARE(store_->Commits(), 0);
  }

  // A full list takes no further row: the stored count could not hold it.
  void newOnFullList() {
    QVERIFY(Open());
    for (int n = 0; n <= 32767; ++n) Button("cmdNew")->click();
    QCOMPARE(List()->topLevelItemCount(), 32767);
    QCOMPARE(services_->messages.size(), 1);
    QCOMPARE(services_->messages[0].buttons, MessageButtons::kOk);
    QCOMPARE(services_->messages[0].text,
             QStringLiteral("The list is full: it holds at most 32767 batches.  Delete a batch to "
                            "make room."));
  }

  void deleteBatch_data() {
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<bool>("edited");  // the batch has a section of its own
    QTest::newRow("yes, edited batch") << MessageAnswer::kYes << true;
    QTest::newRow("yes, never edited") << MessageAnswer::kYes << false;
    QTest::newRow("no") << MessageAnswer::kNo << true;
  }

  void deleteBatch() {
    QFETCH(MessageAnswer, answer);
    QFETCH(bool, edited);
    SeedList({QStringLiteral("Work"), QStringLiteral("Games"), QStringLiteral("Mail")});
    if (edited) SeedBatch(QStringLiteral("Games"), {QStringLiteral("/usr/games/a")});
    services_->answers = {answer};
    QVERIFY(Open());
    Select(1);
    Button("cmdDelete")->click();

    QCOMPARE(services_->messages.size(), 1);  // the question, and nothing else
    const FakeDesktopServices::Message& question = services_->messages[0];
    QCOMPARE(question.text, QStringLiteral("Are you sure you want to delete this batch?"));
    QCOMPARE(question.title, QStringLiteral("Delete Batch"));
    QCOMPARE(question.buttons, MessageButtons::kYesNo);
    QCOMPARE(question.icon, MessageIcon::kQuestion);

    if (answer == MessageAnswer::kNo) {
      QCOMPARE(Rows().size(), 3);
      QVERIFY(store_->HasCommittedSection(QStringLiteral("Games")));
      QCOMPARE(store_->Commits(), 0);
      return;
    }
    QCOMPARE(Rows(), (QStringList{QStringLiteral("Work"), QStringLiteral("Mail")}));
    QVERIFY(!store_->HasCommittedSection(QStringLiteral("Games")));
    // The removed section is durable at once; the list of names only at shutdown.
    QCOMPARE(store_->Commits(), edited ? 1 : 0);
    QCOMPARE(Committed(QStringLiteral("NumBatches")), QStringLiteral("3"));

    // Shutdown writes the shorter list and leaves the highest key behind.
    window_->close();
    QCOMPARE(Committed(QStringLiteral("NumBatches")), QStringLiteral("2"));
    QCOMPARE(Committed(QStringLiteral("Batch1")), QStringLiteral("Work"));
    QCOMPARE(Committed(QStringLiteral("Batch2")), QStringLiteral("Mail"));
    QCOMPARE(Committed(QStringLiteral("Batch3")), QStringLiteral("Mail"));
  }

  // However the window closes, the shutdown sequence runs once: "MinRun" and the list in
  // one commit.
  void shutdown_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Close") << QStringLiteral("Close");
    QTest::newRow("Escape") << QStringLiteral("Escape");
    QTest::newRow("close box") << QStringLiteral("close box");
    QTest::newRow("SIGTERM") << QStringLiteral("SIGTERM");
    QTest::newRow("SIGINT") << QStringLiteral("SIGINT");
    QTest::newRow("SIGHUP") << QStringLiteral("SIGHUP");
  }

  void shutdown() {
    QFETCH(QString, how);
    SeedList({QStringLiteral("Work")});
    QVERIFY(Open());
    Button("cmdNew")->click();
    QTest::mouseClick(MinRun(), Qt::LeftButton, {}, QPoint(MinRun()->width() - 2, 5));
    QVERIFY(MinRun()->isChecked());

    if (how == QLatin1String("Close")) {
      QTest::keyClick(window_.get(), Qt::Key_C, Qt::AltModifier);
    } else if (how == QLatin1String("Escape")) {
      QTest::keyClick(List(), Qt::Key_Escape);
    } else if (how == QLatin1String("close box")) {
      window_->close();
    } else {
      ::raise(how == QLatin1String("SIGTERM")  ? SIGTERM
              : how == QLatin1String("SIGINT") ? SIGINT
                                               : SIGHUP);
    }
    QTRY_VERIFY(!window_->isVisible());
    QCOMPARE(store_->Commits(), 1);
    QCOMPARE(Committed(QStringLiteral("MinRun")), QStringLiteral("1"));
    QCOMPARE(Committed(QStringLiteral("NumBatches")), QStringLiteral("2"));
    QCOMPARE(Committed(QStringLiteral("Batch1")), QStringLiteral("Work"));
    QCOMPARE(Committed(QStringLiteral("Batch2")), QStringLiteral("Untitled Batch"));

    window_->close();
    QCOMPARE(store_->Commits(), 1);
  }

  // A termination signal while a box is open over the window closes the box first, so its
  // handler returns, then the window.
  void signalClosesOpenBoxFirst() {
    SeedList({QStringLiteral("Work")});
    QVERIFY(Open());
    Button("cmdNew")->click();  // something for the shutdown to save
    QMessageBox box(QMessageBox::Question, QStringLiteral("Delete Batch"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No, window_.get());
    QTimer::singleShot(50, [] { ::raise(SIGTERM); });
    QCOMPARE(box.exec(), int(QMessageBox::No));
    QCOMPARE(store_->Commits(), 0);  // the window waits for the box's handler
    QTRY_VERIFY(!window_->isVisible());
    QCOMPARE(store_->Commits(), 1);
  }

  // In-place rename: PROGRAM in any case refused with the notice, everything else taken.
  // Enter ends the edit without running, and Run is the default again afterwards.
  void rename_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("by_click");
    QTest::newRow("program") << QStringLiteral("program") << false << false;
    QTest::newRow("Program") << QStringLiteral("Program") << false << false;
    QTest::newRow("PROGRAM, by click") << QStringLiteral("PROGRAM") << false << true;
    QTest::newRow("Programs") << QStringLiteral("Programs") << true << false;
    QTest::newRow("Program Files, by click") << QStringLiteral("Program Files") << true << true;
    QTest::newRow("empty") << QString() << true << false;
    QTest::newRow("duplicate") << QStringLiteral("Mail") << true << false;
  }

  void rename() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(bool, by_click);
    SeedList({QStringLiteral("Work"), QStringLiteral("Mail")});
    SeedBatch(QStringLiteral("Work"), {QStringLiteral("/usr/bin/mail")});
    QVERIFY(Open());
    Select(0);

    QLineEdit* editor = nullptr;
    if (by_click) {
      // A click on the label of the row already selected.
      const QPoint label = static_cast<quorvenex::ReportList*>(List())
                               ->LabelRect(List()->model()->index(0, 0))
                               .center();
      QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, label);
      QTRY_VERIFY((editor = List()->findChild<QLineEdit*>()) != nullptr);
    } else {
      editor = StartEdit();
    }
    QVERIFY(editor);
    QVERIFY(!Button("cmdRun")->isDefault());
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!List()->findChild<QLineEdit*>());

    QCOMPARE(Rows()[0], accepted ? text : QStringLiteral("Work"));
    QCOMPARE(Rows()[1], QStringLiteral("Mail"));
    if (accepted) {
      QVERIFY(services_->messages.isEmpty());
    } else {
      QCOMPARE(services_->messages.size(), 1);
      QCOMPARE(services_->messages[0].text, kInvalidName);
      QCOMPARE(services_->messages[0].buttons, MessageButtons::kOk);
      QCOMPARE(services_->messages[0].icon, MessageIcon::kNone);
      QCOMPARE(services_->messages[0].title, QString());
    }
    QVERIFY(services_->started.isEmpty());
    QVERIFY(Button("cmdRun")->isDefault());
    QVERIFY(window_->isVisible());
    QCOMPARE(store_->Commits(), 0);

    // Enter runs the selected batch again (under its old name when refused).
    QTest::keyClick(List(), Qt::Key_Return);
    QCOMPARE(services_->started, accepted ? QStringList() : QStringList{"/usr/bin/mail"});
  }

  // Escape cancels an edit: the old text stays, Run is the default again, the window stays.
  void escapeCancelsEdit() {
    SeedList({QStringLiteral("Work")});
    QVERIFY(Open());
    Select(0);
    QLineEdit* editor = StartEdit();
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("Other"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!List()->findChild<QLineEdit*>());
    QCoreApplication::processEvents();
    QVERIFY(window_->isVisible());
    QCOMPARE(Rows(), QStringList{QStringLiteral("Work")});
    QVERIFY(Button("cmdRun")->isDefault());
    QVERIFY(services_->messages.isEmpty());
    QCOMPARE(store_->Commits(), 0);
  }

  // Alt+M belongs to Modify and to the check box: each press moves to the next of the two,
  // pressing neither.
  void sharedAcceleratorReachesBoth() {
    SeedList({QStringLiteral("Work")});
    QVERIFY(Open());
    Select(0);
    QSet<QString> reached;
    bool pressed = false;
    const QStringList opened = ClosingModals([&] {
      for (int i = 0; i < 2; ++i) {
        QTest::keyClick(window_.get(), Qt::Key_M, Qt::AltModifier);
        if (QWidget* focus = QApplication::focusWidget()) reached.insert(focus->objectName());
        // A button pressed by its accelerator is down at once and clicks a moment later.
        pressed = pressed || Button("cmdModify")->isDown() || MinRun()->isDown();
      }
      QCoreApplication::processEvents();
    });
    QVERIFY(!pressed);
    QCOMPARE(reached, (QSet<QString>{QStringLiteral("cmdModify"), QStringLiteral("chkMinrun")}));
    QCOMPARE(opened, QStringList());
    QVERIFY(!MinRun()->isChecked());
  }

  // Help and F1 open the help file next to the program; a viewer that cannot start is told.
  void help_data() {
    QTest::addColumn<bool>("by_f1");
    QTest::addColumn<bool>("viewer_fails");
    QTest::newRow("Help") << false << false;
    QTest::newRow("F1") << true << false;
    QTest::newRow("Help, no viewer") << false << true;
    QTest::newRow("F1, no viewer") << true << true;
  }

  void help() {
    QFETCH(bool, by_f1);
    QFETCH(bool, viewer_fails);
    services_->help_viewer_fails = viewer_fails;
    SeedList({QStringLiteral("Work")});
    QVERIFY(Open());
    if (by_f1) {
      QTest::keyClick(List(), Qt::Key_F1);
    } else {
      Button("cmdHelp")->click();
    }
    QCOMPARE(services_->opened_help, QStringList{kHelpPath});
    if (viewer_fails) {
      QCOMPARE(services_->messages.size(), 1);
      QCOMPARE(services_->messages[0].text,
               QStringLiteral("The help viewer could not be started."));
    } else {
      QVERIFY(services_->messages.isEmpty());
    }
  }

  // The list comes up with its first row selected, so Enter runs it and Down moves to the
  // second row.
  void startUpSelectionRunsWithEnter() {
    SeedList({QStringLiteral("Work"), QStringLiteral("Games")});
    SeedBatch(QStringLiteral("Work"), {QStringLiteral("/usr/bin/mail")});
    SeedBatch(QStringLiteral("Games"), {QStringLiteral("/usr/games/a")});
    QVERIFY(Open());
    QTest::keyClick(List(), Qt::Key_Return);
    QCOMPARE(services_->started, QStringList{QStringLiteral("/usr/bin/mail")});
    QTest::keyClick(List(), Qt::Key_Down);
    QCOMPARE(window_->SelectedBatch(), QStringLiteral("Games"));
    QTest::keyClick(List(), Qt::Key_Return);
    QCOMPARE(services_->started,
             (QStringList{QStringLiteral("/usr/bin/mail"), QStringLiteral("/usr/games/a")}));
  }

  // A rename ends through the same handler however it is left but by Escape: the name is
  // taken (PROGRAM refused with the notice), Run is the default again, no other edit opens.
  // Closing the window ends the edit first, then saves.
  void renameEndsHoweverItIsLeft_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Tab") << QStringLiteral("Tab") << QStringLiteral("Renamed") << false;
    QTest::newRow("Shift+Tab") << QStringLiteral("Backtab") << QStringLiteral("Renamed") << false;
    QTest::newRow("Tab, PROGRAM") << QStringLiteral("Tab") << QStringLiteral("PROGRAM") << false;
    QTest::newRow("click on Modify")
        << QStringLiteral("click") << QStringLiteral("Renamed") << false;
    QTest::newRow("Alt+C") << QStringLiteral("Alt+C") << QStringLiteral("Renamed") << true;
    // Every command by its access key ends the rename before it acts.
    QTest::newRow("Alt+R") << QStringLiteral("Alt+R") << QStringLiteral("Renamed") << false;
    QTest::newRow("Alt+N") << QStringLiteral("Alt+N") << QStringLiteral("Renamed") << false;
    QTest::newRow("Alt+D") << QStringLiteral("Alt+D") << QStringLiteral("Renamed") << false;
    QTest::newRow("close box") << QStringLiteral("close box") << QStringLiteral("Renamed") << true;
    QTest::newRow("SIGTERM") << QStringLiteral("SIGTERM") << QStringLiteral("Renamed") << true;
    QTest::newRow("SIGTERM, PROGRAM")
        << QStringLiteral("SIGTERM") << QStringLiteral("program") << true;
  }

  void renameEndsHoweverItIsLeft() {
    QFETCH(QString, how);
    QFETCH(QString, typed);
    QFETCH(bool, closes);
    SeedList({QStringLiteral("Work"), QStringLiteral("Mail")});
    SeedBatch(QStringLiteral("Renamed"), {QStringLiteral("/usr/bin/renamed")});
    services_->answers = {MessageAnswer::kNo};  // Delete's question
    QVERIFY(Open());
    QLineEdit* editor = StartEdit();
    QVERIFY(editor);
    editor->setText(typed);
    QStringList asked_about;  // the rows when Delete asks
    services_->on_message = [&](const FakeDesktopServices::Message&) { asked_about = Rows(); };
    for (const char* key : {"Alt+R", "Alt+N", "Alt+D"}) {
      if (how == QLatin1String(key)) {
        QTest::keySequence(editor, QKeySequence(QString::fromLatin1(key)));
      }
    }
    if (how == QLatin1String("Tab")) QTest::keyClick(editor, Qt::Key_Tab);
    if (how == QLatin1String("Backtab")) {
      QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
    }
    if (how == QLatin1String("click")) {
      // Modify opens the editor on the renamed batch; it is closed at once.
      ClosingModals([&] { QTest::mouseClick(Button("cmdModify"), Qt::LeftButton); });
    }
    if (how == QLatin1String("Alt+C")) QTest::keyClick(editor, Qt::Key_C, Qt::AltModifier);
    if (how == QLatin1String("close box")) window_->close();
    if (how == QLatin1String("SIGTERM")) ::raise(SIGTERM);
    const bool refused = typed.toUpper() == QLatin1String("PROGRAM");
    const QString name = refused ? QStringLiteral("Work") : typed;
    QTRY_VERIFY(!List()->findChild<QLineEdit*>());
    QTRY_COMPARE(Rows()[0], name);
    QCOMPARE(Rows()[1], QStringLiteral("Mail"));
    const bool asks = how == QLatin1String("Alt+D");
    QCOMPARE(services_->messages.size(), (refused ? 1 : 0) + (asks ? 1 : 0));
    if (refused) QCOMPARE(services_->messages[0].text, kInvalidName);
    if (asks) QCOMPARE(asked_about, (QStringList{name, QStringLiteral("Mail")}));
    QCOMPARE(services_->started, how == QLatin1String("Alt+R")
                                     ? QStringList{QStringLiteral("/usr/bin/renamed")}
                                     : QStringList());
    QCOMPARE(Rows().size(), how == QLatin1String("Alt+N") ? 3 : 2);
    QVERIFY(Button("cmdRun")->isDefault());
    if (closes) {
      QTRY_VERIFY(!window_->isVisible());
      QCOMPARE(Committed(QStringLiteral("Batch1")), name);
    } else {
      QCOMPARE(store_->Commits(), 0);
      QVERIFY(window_->isVisible());
    }
  }

  // After Delete the row that took the deleted row's place is selected.
  void deleteSelectsTheNextRow() {
    SeedList({QStringLiteral("Work"), QStringLiteral("Games"), QStringLiteral("Mail")});
    QVERIFY(Open());
    Select(1);
    Button("cmdDelete")->click();
    QCOMPARE(window_->SelectedBatch(), QStringLiteral("Mail"));
    Button("cmdDelete")->click();
    QCOMPARE(window_->SelectedBatch(), QStringLiteral("Work"));
    QCOMPARE(Rows(), QStringList{QStringLiteral("Work")});
  }

  // New in an empty list makes its row the current one, unselected: F2 renames it.
  void newRowInAnEmptyListIsCurrent() {
    QVERIFY(Open());
    Button("cmdNew")->click();
    QCOMPARE(List()->currentItem(), List()->topLevelItem(0));
    QCOMPARE(window_->SelectedBatch(), std::nullopt);
    QLineEdit* editor = StartEdit();
    QVERIFY(editor);
    editor->setText(QStringLiteral("Work"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(Rows(), QStringList{QStringLiteral("Work")});
  }

  // Delete asks about a row in view: the selected row is scrolled into view first.
  void deleteAsksAboutARowInView() {
    QStringList names;
    for (int i = 0; i < 60; ++i) names.append(QStringLiteral("Batch %1").arg(i));
    SeedList(names);
    QVERIFY(Open());
    Button("cmdNew")->click();  // scrolls to the end, Batch 0 staying selected
    QTreeWidgetItem* row = List()->topLevelItem(60);
    QTRY_VERIFY(List()->viewport()->rect().contains(List()->visualItemRect(row)));
    bool in_view = false;
    services_->answers = {MessageAnswer::kNo};
    services_->on_message = [&](const FakeDesktopServices::Message&) {
      in_view =
          List()->viewport()->rect().contains(List()->visualItemRect(List()->topLevelItem(0)));
    };
    Button("cmdDelete")->click();
    QVERIFY(in_view);
  }

  // New in a long list scrolls its row into view; the selection stays.
  void newRowIsScrolledIntoView() {
    QStringList names;
    for (int i = 0; i < 60; ++i) names.append(QStringLiteral("Batch %1").arg(i));
    SeedList(names);
    QVERIFY(Open());
    Button("cmdNew")->click();
    QTreeWidgetItem* row = List()->topLevelItem(60);
    QTRY_VERIFY(List()->viewport()->rect().contains(List()->visualItemRect(row)));
    QCOMPARE(window_->SelectedBatch(), QStringLiteral("Batch 0"));
  }

  // At the default font and at a large one, the instructions and the check box keep the
  // desktop's font and show whole: their boxes grow, nothing overlaps, all stays inside the
  // window.
  void textsShowWholeAtTheDesktopFont_data() {
    QTest::addColumn<qreal>("scale");
    QTest::newRow("default font") << 1.0;
    QTest::newRow("large font") << 1.8;
    QTest::newRow("larger font") << 2.2;
  }

  void textsShowWholeAtTheDesktopFont() {
    QFETCH(qreal, scale);
    const QFont desktop = QApplication::font();
    QFont font = desktop;
    font.setPointSizeF(desktop.pointSizeF() * scale);
    QApplication::setFont(font);
    const auto restore = qScopeGuard([&] { QApplication::setFont(desktop); });
    QVERIFY(Open());
    auto* label = Child<QLabel>("Label1");
    auto* box = Child<quorvenex::WrappingCheckBox>("chkMinrun");
    QCOMPARE(label->font(), font);
    QCOMPARE(box->font(), font);
    const QRect needed = label->fontMetrics().boundingRect(
        label->contentsRect(), static_cast<int>(label->alignment()) | Qt::TextWordWrap,
        label->text());
    QVERIFY2(label->contentsRect().contains(needed), "Label1 is cut");
    QVERIFY2(box->TextFits(), "the check box text is cut");
    QVERIFY(label->geometry().bottom() < List()->geometry().top());
    QVERIFY(Button("cmdHelp")->geometry().bottom() < box->geometry().top());
    QVERIFY(window_->rect().contains(box->geometry()));
    QVERIFY(window_->rect().contains(List()->geometry()));
    if (scale > 1) {
      // Too small as designed at this font.
      QVERIFY(label->height() > 435 / 15);
      QVERIFY(box->height() > 435 / 15);
    }
    // Captions fit, the check box breaks its text between words only, and the list reaches
    // down as far as the check box.
    for (QPushButton* button : window_->findChildren<QPushButton*>()) {
      QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->text()));
      QVERIFY2(button->sizeHint().height() <= button->height(), qPrintable(button->text()));
    }
    QVERIFY(box->fontMetrics().horizontalAdvance(QStringLiteral("Minimize")) <=
            box->TextRect().width());
    QCOMPARE(List()->geometry().bottom(), box->geometry().bottom());
  }

  // However large the desktop's font, the window fits the screen's available area.
  void windowFitsTheScreenAtAHugeFont() {
    const QFont desktop = QApplication::font();
    QFont font = desktop;
    font.setPointSizeF(desktop.pointSizeF() * 4);
    QApplication::setFont(font);
    const auto restore = qScopeGuard([&] { QApplication::setFont(desktop); });
    QVERIFY(Open());
    const QRect available = window_->screen()->availableGeometry();
    QVERIFY(window_->width() <= available.width() && window_->height() <= available.height());
    QVERIFY(window_->width() > available.width() * 9 / 10);  // grown as far as it can
  }

  // When the display goes away Qt says so and ends the process without a signal; the
  // shutdown sequence runs as it says so, an open rename included, and boxes go to standard
  // error from then on.
  void displayLossSavesTheList_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("other_thread");
    QTest::newRow("X11") << QStringLiteral(
                                "The X11 connection broke (error 1). Did the X11 server die?")
                         << false;
    QTest::newRow("X11, I/O error")
        << QStringLiteral("The X11 connection broke: I/O error (code 1)") << false;
    QTest::newRow("Wayland, from the display's thread")
        << QStringLiteral("The Wayland connection broke. Did the Wayland compositor die?") << true;
  }

  void displayLossSavesTheList() {
    QFETCH(QString, message);
    QFETCH(bool, other_thread);
    SeedList({QStringLiteral("Work")});
    QVERIFY(Open());
    lifetime_.reset();
    lifetime_ = std::make_unique<quorvenex::WindowLifetime>(*window_, &services_->windowed);
    Button("cmdNew")->click();
    QTest::keyClick(List(), Qt::Key_End);
    QLineEdit* editor = StartEdit();
    QVERIFY(editor);
    editor->setText(QStringLiteral("Typed"));
    qWarning("unrelated");
    QCOMPARE(store_->Commits(), 0);
    if (other_thread) {
      std::thread display([&] { qWarning("%s", qPrintable(message)); });
      QTRY_COMPARE(store_->Commits(), 1);
      display.join();
    } else {
      qWarning("%s", qPrintable(message));
      QCOMPARE(store_->Commits(), 1);
    }
    QCOMPARE(Committed(QStringLiteral("NumBatches")), QStringLiteral("2"));
    QCOMPARE(Committed(QStringLiteral("Batch2")), QStringLiteral("Typed"));
    QCOMPARE(services_->windowed.ShowMessage(QStringLiteral("?"), MessageButtons::kOk,
                                             MessageIcon::kNone, QString()),
             std::nullopt);
    window_->close();
    QCOMPARE(store_->Commits(), 1);
  }
};

QTEST_MAIN(QuorvenexTest)
#include "quorvenex_test.moc"
