#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include "fake_desktop_services.h"
#include "memory_store.h"
#include "ui/edit_dlg.h"
#include "ui/quorvenex.h"
#include "window_test_support.h"

using quorvenex::EditDlg;
using quorvenex::Quorvenex;
using quorvenex::testing::Click;
using quorvenex::testing::FakeDesktopServices;
using quorvenex::testing::List;
using quorvenex::testing::MemoryStore;
using quorvenex::testing::Rows;

namespace {

// Runs `act` on the Edit Batch dialog once it is up (see WhenModalShows).
void WhenEditorShows(std::function<void(EditDlg*)> act, QObject* context) {
  quorvenex::testing::WhenModalShows<EditDlg>(context, std::move(act));
}

}  // namespace

class MainWindowEditorTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void modifyEditAndRun_data() {
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("started");
    QTest::newRow("OK: Run starts the edited items")
        << true << QStringList{"/usr/bin/replaced", "/bin/two --fast", "/usr/bin/added"};
    QTest::newRow("Cancel: Run starts the stored items")
        << false << QStringList{"/bin/one", "/bin/two"};
  }

  // Modify opens the dialog on the selected batch; its edits reach the store on OK only, and
  // Run reads them from there.
  void modifyEditAndRun() {
    QFETCH(bool, ok);
    QFETCH(QStringList, started);
    MemoryStore store;
    store.Seed(QStringLiteral("Program"), QStringLiteral("NumBatches"), QStringLiteral("2"));
    store.Seed(QStringLiteral("Program"), QStringLiteral("Batch1"), QStringLiteral("Play"));
    store.Seed(QStringLiteral("Program"), QStringLiteral("Batch2"), QStringLiteral("Work"));
    store.Seed(QStringLiteral("Work"), QStringLiteral("NumItems"), QStringLiteral("2"));
    store.Seed(QStringLiteral("Work"), QStringLiteral("Item1"), QStringLiteral("/bin/one"));
    store.Seed(QStringLiteral("Work"), QStringLiteral("Item2"), QStringLiteral("/bin/two"));
    FakeDesktopServices services;
    services.chosen_files = {QStringLiteral("/usr/bin/added"), QStringLiteral("/usr/bin/replaced")};

    Quorvenex window(store.store, services);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    List(&window)->setCurrentItem(List(&window)->topLevelItem(1));

    QStringList shown;
    bool edited = false;
    WhenEditorShows(
        [&](EditDlg* dlg) {
          QCOMPARE(dlg->parentWidget(), &window);
          QVERIFY(QTest::qWaitForWindowActive(dlg));
          shown = Rows(dlg);
          Click(dlg, "cmdAdd");
          List(dlg)->setCurrentItem(List(dlg)->topLevelItem(0));
          Click(dlg, "cmdEdit");
          // The second item gets arguments, typed in place.
          QTreeWidget* list = List(dlg);
          list->setCurrentItem(list->topLevelItem(1));
          QTest::keyClick(list, Qt::Key_F2);
          QTRY_VERIFY(list->indexWidget(list->currentIndex()) != nullptr);
          auto* editor = qobject_cast<QLineEdit*>(list->indexWidget(list->currentIndex()));
          QVERIFY(editor != nullptr);
          editor->end(false);
          QTest::keyClicks(editor, QStringLiteral(" --fast"));
          QTest::keyClick(editor, Qt::Key_Return);
          QTRY_COMPARE(list->topLevelItem(1)->text(0), QStringLiteral("/bin/two --fast"));
          edited = true;
          Click(dlg, ok ? "cmdOK" : "cmdCancel");
        },
        &window);
    Click(&window, "cmdModify");

    QCOMPARE(shown, (QStringList{"/bin/one", "/bin/two"}));
    QVERIFY(edited);
    QVERIFY(window.findChildren<EditDlg*>().isEmpty());
    QCOMPARE(store.Commits(), ok ? 1 : 0);
    QVERIFY(services.started.isEmpty());

    Click(&window, "cmdRun");
    QCOMPARE(services.started, started);
    QVERIFY(services.messages.isEmpty());
  }
};

QTEST_MAIN(MainWindowEditorTest)
#include "main_window_editor_test.moc"
