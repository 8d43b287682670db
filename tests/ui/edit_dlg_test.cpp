#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <cerrno>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "fake_desktop_services.h"
#include "memory_store.h"
#include "store/batch_store.h"
#include "store/settings_store.h"
#include "test_files.h"
#include "ui/desktop/file_chooser.h"
#include "ui/edit_dlg.h"
#include "ui/widgets/report_list.h"
#include "window_test_support.h"

using quorvenex::EditDlg;
using quorvenex::MessageAnswer;
using quorvenex::MessageButtons;
using quorvenex::MessageIcon;
using namespace quorvenex::testing;

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

using Answers = QList<std::optional<QString>>;

const std::optional<QString> kCancel;

// The keys of `section` in the file as "key=value", in file order.
QStringList CommittedSection(const MemoryStore& store, const QString& section) {
  return store.CommittedSection(section);
}

// Whether the store holds staged changes: a commit of nothing writes nothing.
bool NothingStaged(MemoryStore& store) {
  const int before = store.Commits();
  return store.store.Commit().ok && store.Commits() == before;
}

QLineEdit* InPlaceEditor(QWidget* dlg) {
  QTreeWidget* list = List(dlg);
  return qobject_cast<QLineEdit*>(list->indexWidget(list->currentIndex()));
}

// Waits for the in-place editor of the current row; nullptr when none comes up in time.
QLineEdit* WaitForInPlaceEditor(QWidget* dlg) {
  return QTest::qWaitFor([dlg] { return InPlaceEditor(dlg) != nullptr; }) ? InPlaceEditor(dlg)
                                                                          : nullptr;
}

// Selects `row` and starts editing it in place with F2; returns the editor, or nullptr.
QLineEdit* EditRowInPlace(QWidget* dlg, int row) {
  SelectRow(dlg, row);
  QTest::keyClick(List(dlg), Qt::Key_F2);
  return WaitForInPlaceEditor(dlg);
}

// Answers ChooseFile with the real chooser, as the program does.
class RealChooserServices : public FakeDesktopServices {
 public:
  std::optional<QString> ChooseFile(QObject* owner) override {
    chooser_owners.append(owner);
    return quorvenex::file_chooser::Choose(owner);
  }
};

// Runs `act` on `owner`'s chooser once it is up (see WhenModalShows).
void WhenChooserShows(QWidget* owner, std::function<void(QFileDialog*)> act) {
  WhenModalShows(
      owner,
      [owner](QWidget* modal) -> QWidget* {
        return owner->findChild<QFileDialog*>(QStringLiteral("CommonDialog1")) == modal ? modal
                                                                                        : nullptr;
      },
      [act](QWidget* chooser) { act(static_cast<QFileDialog*>(chooser)); });
}

}  // namespace

class EditDlgTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<EditDlg> Open(QWidget* parent = nullptr) {
    return std::make_unique<EditDlg>(
        store_->store, services_, [this] { return selected_; }, parent);
  }

  std::unique_ptr<MemoryStore> store_;
  FakeDesktopServices services_;
  std::optional<QString> selected_;
  QTemporaryDir config_home_;

 private Q_SLOTS:
  void initTestCase() {
    // Qt's file dialog keeps its own settings under the user's configuration folder.
    QVERIFY(config_home_.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_home_.path()));
  }

  void init() {
    store_ = std::make_unique<MemoryStore>();
    services_ = FakeDesktopServices();
    selected_ = QStringLiteral("Work");
  }

  void window() {
    QWidget main_window;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    main_window.setWindowIcon(QIcon(red));
    services_.screen_size = QSize(1024 * 15, 768 * 15);
    auto dlg = Open(&main_window);

    QCOMPARE(dlg->windowTitle(), QStringLiteral("Edit Batch"));
    QCOMPARE(dlg->windowType(), Qt::Dialog);
    const Qt::WindowFlags flags = dlg->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(dlg->isModal());
    QCOMPARE(dlg->parentWidget(), &main_window);
    QCOMPARE(dlg->windowIcon().pixmap(16).toImage(), red.toImage());
    // 4725 x 4365 twips, fixed.
    QCOMPARE(dlg->minimumSize(), QSize(315, 291));
    QCOMPARE(dlg->maximumSize(), QSize(315, 291));
    // Centred at load: ((11520 - 4365) / 2, (15360 - 4725) / 2) twips.
    QCOMPARE(dlg->pos(), QPoint(5317 / 15, 3577 / 15));
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    QCOMPARE(dlg->size(), QSize(315, 291));
    // Once framed, centred again by its outer size.
    const QSize outer = dlg->frameGeometry().size() * 15;
    QTRY_COMPARE(dlg->pos(), QPoint(qRound((15360 - outer.width()) / 2 / 15.0),
                                    qRound((11520 - outer.height()) / 2 / 15.0)));
  }

  void controls_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("twips");
    QTest::newRow("Label1")
        << QStringLiteral(
               "This dialog lets you edit the current batch.  Click OK when you are finished.")
        << QRect(0, 0, 3435, 435);
    QTest::newRow("ListView1") << QStringLiteral("Batch Item") << QRect(0, 480, 3435, 3855);
    QTest::newRow("cmdOK") << QStringLiteral("&OK") << QRect(3480, 60, 1215, 495);
    QTest::newRow("cmdCancel") << QStringLiteral("&Cancel") << QRect(3480, 600, 1215, 495);
    QTest::newRow("cmdAdd") << QStringLiteral("&Add") << QRect(3480, 1200, 1215, 495);
    QTest::newRow("cmdEdit") << QStringLiteral("&Edit") << QRect(3480, 1740, 1215, 495);
    QTest::newRow("cmdRemove") << QStringLiteral("&Remove") << QRect(3480, 2280, 1215, 495);
    QTest::newRow("cmdHelp") << QStringLiteral("&Help") << QRect(3480, 2880, 1215, 495);
  }

  void controls() {
    QFETCH(QString, text);
    QFETCH(QRect, twips);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    const QRect expected(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15);
    auto dlg = Open();
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    QWidget* control = dlg->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    const QRect actual = control->geometry();
    auto* label = dlg->findChild<QLabel*>(QStringLiteral("Label1"));

    if (auto* button = qobject_cast<QPushButton*>(control)) {
      QCOMPARE(button->text(), text);
      QCOMPARE(actual, expected);
      // The text shows whole inside the button's frame.
      const QFontMetrics metrics(button->font());
      QVERIFY(metrics.horizontalAdvance(QString(text).remove(u'&')) + 8 <= actual.width());
      QVERIFY(metrics.height() + 8 <= actual.height());
    } else if (control == label) {
      QCOMPARE(label->text(), text);
      QVERIFY(label->wordWrap());
      QCOMPARE(actual.topLeft(), expected.topLeft());
      QCOMPARE(actual.width(), expected.width());
      // Taller than drawn only when the wrapped text needs it at this font.
      QCOMPARE(actual.height(), std::max(expected.height(), label->heightForWidth(actual.width())));
    } else {
      auto* list = qobject_cast<QTreeWidget*>(control);
      QVERIFY(list != nullptr);
      QCOMPARE(list->headerItem()->text(0), text);
      QCOMPARE(list->columnCount(), 1);
      QCOMPARE(list->columnWidth(0), 223);  // 3349.984375 twips
      QVERIFY(QFontMetrics(list->header()->font()).horizontalAdvance(text) < 223);
      QCOMPARE(actual.x(), expected.x());
      QCOMPARE(actual.width(), expected.width());
      QCOMPARE(actual.bottom(), expected.bottom());
      // Below the instructions, wherever they end.
      QCOMPARE(actual.top(), std::max(expected.top(), label->geometry().bottom() + 1 + 3));
    }
  }

  void tabOrderAndRoles() {
    auto dlg = Open();
    QStringList order;
    QWidget* widget = List(dlg.get());
    QVERIFY(widget->focusPolicy() & Qt::TabFocus);
    for (int i = 0; i < 100 && order.size() < 7; ++i) {
      if (!widget->objectName().isEmpty() && (widget->focusPolicy() & Qt::TabFocus)) {
        order.append(widget->objectName());
      }
      widget = widget->nextInFocusChain();
    }
    QCOMPARE(order, (QStringList{"ListView1", "cmdOK", "cmdCancel", "cmdAdd", "cmdEdit",
                                 "cmdRemove", "cmdHelp"}));
    QVERIFY(!(dlg->findChild<QLabel*>(QStringLiteral("Label1"))->focusPolicy() & Qt::TabFocus));
    QVERIFY(dlg->findChild<QPushButton*>(QStringLiteral("cmdOK"))->isDefault());
  }

  void listSettingsAndRowPicture() {
    store_->SeedItems(QStringLiteral("Work"), {QStringLiteral("/usr/bin/xterm")});
    auto dlg = Open();
    QTreeWidget* list = List(dlg.get());
    QVERIFY(!list->rootIsDecorated());
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(list->uniformRowHeights());
    QCOMPARE(list->editTriggers(),
             QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    QTreeWidgetItem* row = list->topLevelItem(0);
    QVERIFY(row->flags().testFlag(Qt::ItemIsEditable));
    const QImage picture = row->icon(0).pixmap(16).toImage();
    QCOMPARE(picture.size(), QSize(16, 16));
    // Silver is the mask colour: the corner is clear, the sheet's outline is not.
    QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(picture.pixel(2, 0)), 255);
  }

  void neverEditedBatch() {
    auto dlg = Open();
    QVERIFY(Rows(dlg.get()).isEmpty());
    Click(dlg.get(), "cmdOK");
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QCOMPARE(CommittedSection(*store_, QStringLiteral("Work")), QStringList{"NumItems=0"});
    QCOMPARE(store_->Commits(), 1);
    // Each opening reads the store as another process left it.
    store_->SeedItems(QStringLiteral("Work"), {QStringLiteral("/bin/theirs")});
    QCOMPARE(Rows(Open().get()), QStringList{"/bin/theirs"});
  }

  void noSelectedBatch() {
    store_->SeedItems(QString(), {QStringLiteral("/bin/a")});
    selected_.reset();
    services_.chosen_files = {QStringLiteral("/bin/b")};
    auto dlg = Open();
    QVERIFY(Rows(dlg.get()).isEmpty());
    Click(dlg.get(), "cmdAdd");
    Click(dlg.get(), "cmdOK");
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QCOMPARE(store_->Commits(), 0);
    QVERIFY(NothingStaged(*store_));
    QCOMPARE(CommittedSection(*store_, QString()), (QStringList{"NumItems=1", "Item1=/bin/a"}));
  }

  void closingWithoutOkWritesNothing_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("close box") << 2;
  }

  void closingWithoutOkWritesNothing() {
    QFETCH(int, how);
    store_->SeedItems(QStringLiteral("Work"), {QStringLiteral("/bin/old")});
    services_.chosen_files = {QStringLiteral("/bin/a"), QStringLiteral("/bin/b"),
                              QStringLiteral("/bin/c")};
    auto dlg = Open();
    QVERIFY(ShowActive(dlg.get()));
    for (int i = 0; i < 3; ++i) Click(dlg.get(), "cmdAdd");
    QCOMPARE(Rows(dlg.get()).size(), 4);
    if (how == 0) Click(dlg.get(), "cmdCancel");
    if (how == 1) QTest::keyClick(dlg.get(), Qt::Key_Escape);
    if (how == 2) QVERIFY(dlg->close());
    QVERIFY(!dlg->isVisible());
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    QCOMPARE(store_->Commits(), 0);
    QCOMPARE(CommittedSection(*store_, QStringLiteral("Work")),
             (QStringList{"NumItems=1", "Item1=/bin/old"}));
    QVERIFY(NothingStaged(*store_));
    // The next opening shows the stored items again.
    QCOMPARE(Rows(Open().get()), QStringList{"/bin/old"});
  }

  void add_data() {
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("chosen paths appended in order")
        << Answers{QStringLiteral("/usr/bin/xterm"), QStringLiteral("/opt/My Tools/run")}
        << QStringList{"/bin/old", "/usr/bin/xterm", "/opt/My Tools/run"};
    QTest::newRow("cancel adds nothing") << Answers{kCancel} << QStringList{"/bin/old"};
    QTest::newRow("cancel between two adds")
        << Answers{QStringLiteral("/bin/a"), kCancel, QStringLiteral("/bin/b")}
        << QStringList{"/bin/old", "/bin/a", "/bin/b"};
  }

  void add() {
    QFETCH(Answers, answers);
    QFETCH(QStringList, rows);
    store_->SeedItems(QStringLiteral("Work"), {QStringLiteral("/bin/old")});
    services_.chosen_files = answers;
    auto dlg = Open();
    for (qsizetype i = 0; i < answers.size(); ++i) Click(dlg.get(), "cmdAdd");
    QCOMPARE(Rows(dlg.get()), rows);
    QCOMPARE(services_.chooser_owners, QList<QObject*>(answers.size(), dlg.get()));
    QVERIFY(services_.messages.isEmpty());
    QCOMPARE(store_->Commits(), 0);
  }

  void fullListTakesNoMoreRows() {
    QStringList items;
    for (int n = 1; n <= quorvenex::batch_store::kMaxCount; ++n) {
      items.append(QStringLiteral("/usr/bin/Item%1").arg(n));
    }
    store_->SeedItems(QStringLiteral("Big"), items);
    services_.chosen_files = {QStringLiteral("/bin/a")};
    EditDlg dlg(store_->store, services_,
                [] { return std::optional<QString>(QStringLiteral("Big")); });
    QCOMPARE(List(&dlg)->topLevelItemCount(), quorvenex::batch_store::kMaxCount);
    Click(&dlg, "cmdAdd");
    dlg.ProcessBatchFiles();
    QCOMPARE(List(&dlg)->topLevelItemCount(), quorvenex::batch_store::kMaxCount);
    QVERIFY(services_.chooser_owners.isEmpty());
    QCOMPARE(List(&dlg)->topLevelItem(quorvenex::batch_store::kMaxCount - 1)->text(0),
             QStringLiteral("/usr/bin/Item32767"));
  }

  void edit_data() {
    QTest::addColumn<int>("selected_row");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("chooser_uses");
    QTest::newRow("no selected row: no chooser")
        << -1 << Answers{QStringLiteral("/bin/new")} << QStringList{"/bin/a", "/bin/b"} << 0;
    QTest::newRow("chosen path replaces the selected row")
        << 1 << Answers{QStringLiteral("/bin/new")} << QStringList{"/bin/a", "/bin/new"} << 1;
    QTest::newRow("cancel keeps the row")
        << 0 << Answers{kCancel} << QStringList{"/bin/a", "/bin/b"} << 1;
  }

  void edit() {
    QFETCH(int, selected_row);
    QFETCH(Answers, answers);
    QFETCH(QStringList, rows);
    QFETCH(int, chooser_uses);
    store_->SeedItems(QStringLiteral("Work"), {QStringLiteral("/bin/a"), QStringLiteral("/bin/b")});
    services_.chosen_files = answers;
    auto dlg = Open();
    if (selected_row >= 0) SelectRow(dlg.get(), selected_row);
    if (selected_row < 0) List(dlg.get())->selectionModel()->clear();
    Click(dlg.get(), "cmdEdit");
    QCOMPARE(Rows(dlg.get()), rows);
    QCOMPARE(services_.chooser_owners.size(), chooser_uses);
    QVERIFY(services_.messages.isEmpty());
    QCOMPARE(store_->Commits(), 0);
  }

  void inPlaceEdit_data() {
    QTest::addColumn<bool>("by_click");
    QTest::addColumn<QString>("typed");
    QTest::newRow("F2, emptied") << false << QString();
    QTest::newRow("click on the selected row, arguments")
        << true << QStringLiteral("/usr/bin/env  -i 'a b' \"c\" ; x=1 \\n");
  }

  void inPlaceEdit() {
    QFETCH(bool, by_click);
    QFETCH(QString, typed);
    store_->SeedItems(QStringLiteral("Work"), {QStringLiteral("/bin/a"), QStringLiteral("/bin/b"),
                                               QStringLiteral("/bin/c")});
    auto dlg = Open();
    QVERIFY(ShowActive(dlg.get()));
    QTreeWidget* list = List(dlg.get());
    SelectRow(dlg.get(), 1);
    if (by_click) {
      const QRect label =
          static_cast<quorvenex::ReportList*>(list)->LabelRect(list->model()->index(1, 0));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, label.center());
    } else {
      QTest::keyClick(list, Qt::Key_F2);
    }
    QLineEdit* editor = WaitForInPlaceEditor(dlg.get());
    QVERIFY(editor != nullptr);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(Rows(dlg.get()), (QStringList{"/bin/a", typed, "/bin/c"}));
    QVERIFY(dlg->isVisible());

    Click(dlg.get(), "cmdOK");
    QCOMPARE(CommittedSection(*store_, QStringLiteral("Work")),
             (QStringList{"NumItems=3", "Item1=/bin/a", "Item2=" + typed, "Item3=/bin/c"}));
    // An empty item is left out when the batch is opened again.
    QStringList reopened{"/bin/a", typed, "/bin/c"};
    reopened.removeAll(QString());
    QCOMPARE(Rows(Open().get()), reopened);
  }

  void longItemSurvivesInPlaceEdit() {
    // Longer than a line editor holds by default.
    const QString item = QStringLiteral("/bin/echo ") + QString(40000, u'a');
    store_->SeedItems(QStringLiteral("Work"), {item});
    auto dlg = Open();
    QVERIFY(ShowActive(dlg.get()));
    QLineEdit* editor = EditRowInPlace(dlg.get(), 0);
    QVERIFY(editor != nullptr);
    editor->end(false);
    QTest::keyClicks(editor, QStringLiteral("b"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(Rows(dlg.get()), QStringList{item + QStringLiteral("b")});
  }

  void keysDuringInPlaceEdit_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("closed");
    QTest::newRow("Escape drops the edit, not the dialog")
        << int(Qt::Key_Escape) << 0 << QStringLiteral("/bin/a") << false;
    QTest::newRow("Enter ends the edit, not the dialog")
        << int(Qt::Key_Return) << 0 << QStringLiteral("/bin/typed") << false;
    QTest::newRow("keypad Enter ends the edit, not the dialog")
        << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QStringLiteral("/bin/typed") << false;
    QTest::newRow("Alt+O saves what was typed")
        << int(Qt::Key_O) << int(Qt::AltModifier) << QStringLiteral("/bin/typed") << true;
  }

  void keysDuringInPlaceEdit() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, row);
    QFETCH(bool, closed);
    store_->SeedItems(QStringLiteral("Work"), {QStringLiteral("/bin/a")});
    auto dlg = Open();
    QVERIFY(ShowActive(dlg.get()));
    QLineEdit* editor = EditRowInPlace(dlg.get(), 0);
    QVERIFY(editor != nullptr);
    editor->setText(QStringLiteral("/bin/typed"));
    QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // A button pressed by its accelerator clicks a moment later.
    if (closed) {
      QTRY_VERIFY(!dlg->isVisible());
    } else {
      // A button pressed by its accelerator is down at once and clicks a moment later.
      for (const QPushButton* button : dlg->findChildren<QPushButton*>()) {
        QVERIFY2(!button->isDown(), qPrintable(button->objectName()));
      }
      QCoreApplication::processEvents();
      QVERIFY(dlg->isVisible());
    }
    QCOMPARE(Rows(dlg.get()), QStringList{row});
    if (closed) {
      QCOMPARE(CommittedSection(*store_, QStringLiteral("Work")),
               (QStringList{"NumItems=1", "Item1=" + row}));
    } else {
      QCOMPARE(store_->Commits(), 0);
    }
  }

  void shrunkListKeepsHigherKeys() {
    store_->SeedItems(QStringLiteral("Work"),
                      {QStringLiteral("/bin/1"), QStringLiteral("/bin/2"), QStringLiteral("/bin/3"),
                       QStringLiteral("/bin/4"), QStringLiteral("/bin/5")});
    auto dlg = Open();
    for (int i = 0; i < 3; ++i) {
      SelectRow(dlg.get(), 1);
      Click(dlg.get(), "cmdRemove");
    }
    QCOMPARE(Rows(dlg.get()), (QStringList{"/bin/1", "/bin/5"}));
    Click(dlg.get(), "cmdOK");
    QCOMPARE(store_->Commits(), 1);
    QCOMPARE(CommittedSection(*store_, QStringLiteral("Work")),
             (QStringList{"NumItems=2", "Item1=/bin/1", "Item2=/bin/5", "Item3=/bin/3",
                          "Item4=/bin/4", "Item5=/bin/5"}));
  }

  void remove_data() {
    QTest::addColumn<int>("selected_row");
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("questions");
    QTest::newRow("No keeps the row")
        << 0 << MessageAnswer::kNo << QStringList{"/bin/a", "/bin/b"} << 1;
    QTest::newRow("Yes removes the row") << 0 << MessageAnswer::kYes << QStringList{"/bin/b"} << 1;
    QTest::newRow("no selected row: no question")
        << -1 << MessageAnswer::kYes << QStringList{"/bin/a", "/bin/b"} << 0;
  }

  void remove() {
    QFETCH(int, selected_row);
    QFETCH(MessageAnswer, answer);
    QFETCH(QStringList, rows);
    QFETCH(int, questions);
    store_->SeedItems(QStringLiteral("Work"), {QStringLiteral("/bin/a"), QStringLiteral("/bin/b")});
    services_.answers = {answer};
    auto dlg = Open();
    if (selected_row >= 0) SelectRow(dlg.get(), selected_row);
    if (selected_row < 0) List(dlg.get())->selectionModel()->clear();
    Click(dlg.get(), "cmdRemove");
    QCOMPARE(Rows(dlg.get()), rows);
    QCOMPARE(services_.messages.size(), questions);
    if (questions > 0) {
      const auto& question = services_.messages.first();
      QCOMPARE(question.text, QStringLiteral("Are you sure you want to remove this item?"));
      QCOMPARE(question.title, QStringLiteral("Remove Item"));
      QCOMPARE(question.buttons, MessageButtons::kYesNo);
      QCOMPARE(question.icon, MessageIcon::kQuestion);
    }
    QCOMPARE(store_->Commits(), 0);
  }

  void okTakesTheNameAtClose() {
    store_->SeedItems(QStringLiteral("Work"), {QStringLiteral("/bin/a")});
    auto dlg = Open();
    selected_ = QStringLiteral("Play");
    Click(dlg.get(), "cmdOK");
    QCOMPARE(CommittedSection(*store_, QStringLiteral("Play")),
             (QStringList{"NumItems=1", "Item1=/bin/a"}));
    QCOMPARE(CommittedSection(*store_, QStringLiteral("Work")),
             (QStringList{"NumItems=1", "Item1=/bin/a"}));
  }

  void failedCommitIsReported() {
    store_->fs.FailChanges(EROFS);
    services_.chosen_files = {QStringLiteral("/bin/a")};
    auto dlg = Open();
    Click(dlg.get(), "cmdAdd");
    Click(dlg.get(), "cmdOK");
    QCOMPARE(store_->Commits(), 0);
    QCOMPARE(services_.messages.size(), 1);
    QCOMPARE(services_.messages.first().buttons, MessageButtons::kOk);
    QVERIFY(services_.messages.first().text.contains(store_->FilePath()));
    QVERIFY(services_.messages.first().text.contains(QStringLiteral("Read-only file system")));
    QVERIFY(services_.messages.first().text.endsWith(
        QStringLiteral("kept and saved again at the next save or when the window closes.")));
    // Kept staged for the next commit.
    QCOMPARE(store_->store.ReadValue(QStringLiteral("Quorvenex"), QStringLiteral("Work"),
                                     QStringLiteral("Item1"), QString()),
             QStringLiteral("/bin/a"));
    store_->fs.FailChanges(0);
    QVERIFY(store_->store.Commit().ok);
    QCOMPARE(CommittedSection(*store_, QStringLiteral("Work")),
             (QStringList{"NumItems=1", "Item1=/bin/a"}));
  }

  // A save whose file was renamed into place before the folder's sync failed is done: Add,
  // OK, then the window's own save at close leave the item there once.
  void saveWhoseFileIsInPlaceIsNotRepeated() {
    store_->fs.FailFolderSyncs(EIO);
    services_.chosen_files = {QStringLiteral("/bin/echo")};
    auto dlg = Open();
    Click(dlg.get(), "cmdAdd");
    Click(dlg.get(), "cmdOK");
    QCOMPARE(services_.messages.size(), 1);
    QVERIFY2(services_.messages.first().text.contains(QStringLiteral("A system crash could")),
             qPrintable(services_.messages.first().text));
    QCOMPARE(store_->Commits(), 1);
    // The window's next save has nothing of the editor's left to write.
    store_->fs.FailFolderSyncs(0);
    QVERIFY(store_->store.Commit().ok);
    QCOMPARE(store_->Commits(), 1);
    QCOMPARE(CommittedSection(*store_, QStringLiteral("Work")),
             (QStringList{"NumItems=1", "Item1=/bin/echo"}));
  }

  void help_data() {
    QTest::addColumn<bool>("viewer_fails");
    QTest::addColumn<QStringList>("notices");
    QTest::newRow("viewer starts") << false << QStringList{};
    QTest::newRow("viewer fails") << true << QStringList{"The help viewer could not be started."};
  }

  void help() {
    QFETCH(bool, viewer_fails);
    QFETCH(QStringList, notices);
    services_.help_viewer_fails = viewer_fails;
    auto dlg = Open();
    Click(dlg.get(), "cmdHelp");
    QCOMPARE(services_.opened_help, QStringList{"/opt/quorvenex/Quorvenex.hlp"});
    QStringList shown;
    for (const auto& message : services_.messages) {
      QCOMPARE(message.buttons, MessageButtons::kOk);
      QCOMPARE(message.icon, MessageIcon::kNone);
      QVERIFY(message.title.isEmpty());
      shown.append(message.text);
    }
    QCOMPARE(shown, notices);
  }

  void chooserStartsAtTheLastChosenFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("first tool"));
    QVERIFY(WriteFile(first, {}, kExecutableFile));

    RealChooserServices services;
    EditDlg dlg(store_->store, services, [this] { return selected_; });
    WhenChooserShows(&dlg, [&](QFileDialog* chooser) {
      QCOMPARE(chooser->parent(), &dlg);
      QCOMPARE(chooser->windowTitle(), QStringLiteral("Choose Item"));
      QCOMPARE(chooser->acceptMode(), QFileDialog::AcceptOpen);
      QCOMPARE(chooser->fileMode(), QFileDialog::ExistingFile);
      QVERIFY(chooser->testOption(QFileDialog::DontUseNativeDialog));
      QVERIFY(!chooser->testOption(QFileDialog::ReadOnly));
      QVERIFY(chooser->defaultSuffix().isEmpty());
      QCOMPARE(chooser->selectedNameFilter(), QStringLiteral("Programs"));
      // The user types the path. (selectFile leaves a focused name box alone.)
      auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name != nullptr);
      name->setText(first);
      static_cast<QDialog*>(chooser)->accept();
    });
    Click(&dlg, "cmdAdd");
    QCOMPARE(Rows(&dlg), QStringList{first});

    QStringList starting_selection;
    WhenChooserShows(&dlg, [&](QFileDialog* chooser) {
      starting_selection = chooser->selectedFiles();
      chooser->reject();
    });
    Click(&dlg, "cmdAdd");
    QCOMPARE(starting_selection, QStringList{first});
    QCOMPARE(Rows(&dlg), QStringList{first});
    QCOMPARE(dlg.findChildren<QFileDialog*>().size(), 1);
    QCOMPARE(services.chooser_owners.size(), 2);
  }

  void programsChoiceShowsExecutablesAndDesktopEntries() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // Like most desktop entries, editor.desktop is not executable.
    for (const char* name : {"program", "text.txt", "editor.desktop"}) {
      QFile file(dir.filePath(QString::fromLatin1(name)));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("program")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    RealChooserServices services;
    EditDlg dlg(store_->store, services, [this] { return selected_; });
    QStringList programs_view;
    QStringList all_files_view;
    WhenChooserShows(&dlg, [&](QFileDialog* chooser) {
      chooser->setDirectory(dir.path());
      QAbstractProxyModel* proxy = chooser->proxyModel();
      auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
      auto shown = [&] {
        QStringList names;
        const QModelIndex folder = proxy->mapFromSource(files->index(dir.path()));
        for (int i = 0; i < proxy->rowCount(folder); ++i) {
          names.append(proxy->index(i, 0, folder).data().toString());
        }
        names.sort();
        return names;
      };
      QVERIFY(QTest::qWaitFor([&] { return shown().size() == 3; }, 5000));
      programs_view = shown();
      // The user picks the other choice.
      auto* choices = chooser->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      QCOMPARE(choices->count(), 2);
      QCOMPARE(choices->itemText(0), QStringLiteral("Programs"));
      QCOMPARE(choices->itemText(1), QStringLiteral("All Files"));
      choices->setFocus();
      QTest::keyClick(choices, Qt::Key_Down);
      QVERIFY(QTest::qWaitFor([&] { return shown().size() == 4; }, 5000));
      all_files_view = shown();
      chooser->reject();
    });
    Click(&dlg, "cmdAdd");
    QCOMPARE(programs_view, (QStringList{"editor.desktop", "folder", "program"}));
    QCOMPARE(all_files_view, (QStringList{"editor.desktop", "folder", "program", "text.txt"}));
    QVERIFY(Rows(&dlg).isEmpty());
  }

  // The dialog comes up with the first item selected, so Edit and Remove act at once; after
  // Remove the item that took the removed one's place is selected.
  void firstItemSelectedAndKeptSelected() {
    store_->SeedItems(QStringLiteral("Work"), {QStringLiteral("/bin/a"), QStringLiteral("/bin/b"),
                                               QStringLiteral("/bin/c")});
    services_.chosen_files = {QStringLiteral("/bin/new")};
    auto dlg = Open();
    Click(dlg.get(), "cmdEdit");
    QCOMPARE(Rows(dlg.get()), (QStringList{"/bin/new", "/bin/b", "/bin/c"}));
    Click(dlg.get(), "cmdRemove");
    QCOMPARE(Rows(dlg.get()), (QStringList{"/bin/b", "/bin/c"}));
    QCOMPARE(List(dlg.get())->currentItem()->text(0), QStringLiteral("/bin/b"));
    QVERIFY(List(dlg.get())->currentItem()->isSelected());
    SelectRow(dlg.get(), 1);
    Click(dlg.get(), "cmdRemove");
    QCOMPARE(List(dlg.get())->selectedItems().value(0)->text(0), QStringLiteral("/bin/b"));
  }

  // Add in a long list scrolls the new item into view.
  void addedItemIsScrolledIntoView() {
    QStringList items;
    for (int i = 0; i < 60; ++i) items.append(QStringLiteral("/bin/%1").arg(i));
    store_->SeedItems(QStringLiteral("Work"), items);
    services_.chosen_files = {QStringLiteral("/bin/new")};
    auto dlg = Open();
    QVERIFY(ShowActive(dlg.get()));
    Click(dlg.get(), "cmdAdd");
    QTreeWidget* list = List(dlg.get());
    const auto shown = [list] {
      const QRect row = list->visualItemRect(list->topLevelItem(60));
      return row.top() >= 0 && row.bottom() < list->viewport()->height();
    };
    QTRY_VERIFY(shown());
  }

  // At a larger desktop font the dialog and every control grow by the ratio of the font's
  // height to the default's: captions fit, the instructions show whole, and the list shows as
  // many rows as at the default font.
  void growsWithTheDesktopFont_data() {
    QTest::addColumn<qreal>("scale");
    QTest::newRow("x1.5") << 1.5;
    QTest::newRow("x1.7") << 1.7;  // the offscreen screen, 800 wide, leaves room for no more
  }

  void growsWithTheDesktopFont() {
    QFETCH(qreal, scale);
    // Rows of the list in full view, once laid out on screen.
    const auto rows_shown = [](EditDlg* dlg) {
      dlg->show();
      if (!QTest::qWaitForWindowExposed(dlg)) return -1;
      QTreeWidget* list = List(dlg);
      return list->viewport()->height() / list->visualItemRect(list->topLevelItem(0)).height();
    };
    store_->SeedItems(QStringLiteral("Work"), {QStringLiteral("/bin/a")});
    auto designed = Open();
    const int designed_rows = rows_shown(designed.get());
    const QSize designed_size = designed->size();
    designed.reset();

    const QFont desktop = QApplication::font();
    QFont font = desktop;
    font.setPointSizeF(desktop.pointSizeF() * scale);
    QApplication::setFont(font);
    const auto restore = qScopeGuard([&] { QApplication::setFont(desktop); });
    auto dlg = Open();
    const double grown = QFontMetricsF(font).height() / QFontMetricsF(desktop).height();
    QVERIFY(std::abs(dlg->width() - designed_size.width() * grown) <= 2);
    QVERIFY(std::abs(dlg->height() - designed_size.height() * grown) <= 2);
    for (QPushButton* button : dlg->findChildren<QPushButton*>()) {
      QCOMPARE(button->font(), font);
      QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->text()));
      QVERIFY2(button->sizeHint().height() <= button->height(), qPrintable(button->text()));
    }
    auto* label = dlg->findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    QVERIFY(label->geometry().bottom() < List(dlg.get())->geometry().top());
    QVERIFY(rows_shown(dlg.get()) >= designed_rows);
    QVERIFY(dlg->rect().contains(List(dlg.get())->geometry()));
  }

  // The first use starts in the home folder; closing the chooser closes its completion list
  // (which would take the next key or click) and makes the dialog active again; and no use
  // leaves a file outside Quorvenex's settings folder (Qt would write QtProject.conf).
  void chooserStartsAtHomeAndLeavesNothingBehind() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString tool = home.filePath(QStringLiteral("tool one"));
    QVERIFY(WriteFile(tool, {}, kExecutableFile));
    QVERIFY(WriteFile(home.filePath(QStringLiteral("tool two")), {}, kExecutableFile));
    const QByteArray old_home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const auto restore = qScopeGuard([&] { qputenv("HOME", old_home); });

    RealChooserServices services;
    {
      EditDlg dlg(store_->store, services, [this] { return selected_; });
      QVERIFY(ShowActive(&dlg));
      QString first_folder;
      QWidget* popup = nullptr;
      WhenChooserShows(&dlg, [&](QFileDialog* chooser) {
        first_folder = chooser->directory().absolutePath();
        // Completion offers what the chooser has read of the folder: both tools, once read.
        auto* files = qobject_cast<QFileSystemModel*>(chooser->proxyModel()->sourceModel());
        QVERIFY(QTest::qWaitFor(
            [&] { return files->rowCount(files->index(QDir(home.path()).absolutePath())) == 2; },
            5000));
        // Size, Type and Date Modified show whole at the first size.
        auto* view = chooser->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view != nullptr);
        QTRY_VERIFY(view->model()->rowCount(view->rootIndex()) == 2);
        const auto whole = [view] {
          for (int row = 0; row < 2; ++row) {
            for (int column = 1; column <= 3; ++column) {
              const QString text =
                  view->model()->index(row, column, view->rootIndex()).data().toString();
              if (view->fontMetrics().horizontalAdvance(text) + 6 >
                  view->header()->sectionSize(column)) {
                return false;
              }
            }
          }
          return true;
        };
        QTRY_VERIFY(whole());
        auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name != nullptr);
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("tool"));
        QVERIFY(QTest::qWaitFor(
            [&] {
              popup = name->completer() ? name->completer()->popup() : nullptr;
              return popup != nullptr && popup->isVisible();
            },
            5000));
        name->setText(tool);
        static_cast<QDialog*>(chooser)->accept();
      });
      Click(&dlg, "cmdAdd");
      QCOMPARE(first_folder, QDir(home.path()).absolutePath());
      QCOMPARE(Rows(&dlg), QStringList{tool});
      QVERIFY(popup != nullptr);
      QVERIFY(!popup->isVisible());
      QVERIFY(QTest::qWaitForWindowActive(&dlg));
    }
    // Every file under the configuration and home folders, but Quorvenex's own folder and
    // the two tools.
    QStringList left;
    for (const QString& root : {config_home_.path(), home.path()}) {
      QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
      while (it.hasNext()) {
        const QString file = it.next();
        if (!file.startsWith(config_home_.filePath(QStringLiteral("Quorvenex/"))) &&
            !file.startsWith(home.filePath(QStringLiteral("tool ")))) {
          left.append(file);
        }
      }
    }
    QCOMPARE(left, QStringList());
  }
};

QTEST_MAIN(EditDlgTest)
#include "edit_dlg_test.moc"
