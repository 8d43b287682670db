// The lists of both windows: current and selected row kept one, in-place editing started and
// ended the way users expect, long texts. (What assistive technology hears is checked on a
// real display, in tests/ui/real_display: the offscreen platform has no accessibility bridge.)
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

#include "ui/widgets/label_edit_delegate.h"
#include "ui/widgets/report_list.h"
#include "window_test_support.h"

using quorvenex::LabelEditDelegate;
using quorvenex::ReportList;
using quorvenex::testing::ShowActive;

Q_DECLARE_METATYPE(std::optional<QString>)

class ReportListTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QWidget> window_;
  ReportList* list_ = nullptr;
  LabelEditDelegate* delegate_ = nullptr;
  QLineEdit* other_ = nullptr;

  // A shown, active window holding a list of `rows` rows ("row 0", …) and a line edit.
  bool Open(int rows, bool fill = true) {
    window_ = std::make_unique<QWidget>();
    window_->resize(300, 200);
    list_ = new ReportList(QStringLiteral("Batch Name"), window_.get());
    list_->setGeometry(0, 0, 200, 120);
    other_ = new QLineEdit(window_.get());
    other_->setGeometry(0, 150, 100, 20);
    delegate_ = new LabelEditDelegate(list_);
    delegate_->Attach(list_);
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < rows; ++i) items.append(list_->NewRow(QStringLiteral("row %1").arg(i)));
    if (fill) list_->AppendRows(items);
    list_->setFocus();
    return ShowActive(window_.get());
  }

  int Current() const { return list_->currentIndex().row(); }
  int Selected() const {
    const QTreeWidgetItem* row = list_->SelectedRow();
    return row ? list_->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(row)) : -1;
  }
  QLineEdit* Editor() const { return list_->findChild<QLineEdit*>(); }
  QModelIndex Index(int row) const { return list_->model()->index(row, 0); }

 private Q_SLOTS:
  void cleanup() { window_.reset(); }

  // Filled, the list selects its first row; from then on every key and click that moves the
  // current row selects it, and none leaves the current row unselected.
  void currentRowIsTheSelectedRow_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("row");
    QTest::newRow("filled") << QString() << 0;
    QTest::newRow("Down") << QStringLiteral("Down") << 1;
    QTest::newRow("Home after Down") << QStringLiteral("Down Home") << 0;
    QTest::newRow("End") << QStringLiteral("End") << 29;
    QTest::newRow("Page Down") << QStringLiteral("PageDown") << -2;  // some row further down
    QTest::newRow("Ctrl+Down, Ctrl+Space") << QStringLiteral("CtrlDown CtrlSpace") << 1;
    QTest::newRow("type-ahead") << QStringLiteral("type") << 12;
    QTest::newRow("Ctrl+click on the selected row") << QStringLiteral("CtrlClick") << 0;
    QTest::newRow("click below the rows") << QStringLiteral("ClickBelow") << 29;
  }

  void currentRowIsTheSelectedRow() {
    QFETCH(QString, action);
    QFETCH(int, row);
    QVERIFY(Open(30));
    for (const QString& step : action.split(u' ', Qt::SkipEmptyParts)) {
      if (step == QLatin1String("Down")) QTest::keyClick(list_, Qt::Key_Down);
      if (step == QLatin1String("Home")) QTest::keyClick(list_, Qt::Key_Home);
      if (step == QLatin1String("End")) QTest::keyClick(list_, Qt::Key_End);
      if (step == QLatin1String("PageDown")) QTest::keyClick(list_, Qt::Key_PageDown);
      if (step == QLatin1String("CtrlDown"))
        QTest::keyClick(list_, Qt::Key_Down, Qt::ControlModifier);
      if (step == QLatin1String("CtrlSpace"))
        QTest::keyClick(list_, Qt::Key_Space, Qt::ControlModifier);
      if (step == QLatin1String("type")) QTest::keyClicks(list_, QStringLiteral("row 12"));
      if (step == QLatin1String("CtrlClick")) {
        QTest::mouseClick(list_->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list_->LabelRect(Index(0)).center());
      }
      if (step == QLatin1String("ClickBelow")) {
        QTest::keyClick(list_, Qt::Key_End);
        QTest::mouseClick(list_->viewport(), Qt::LeftButton, {},
                          QPoint(5, list_->viewport()->height() - 2));
      }
    }
    if (row == -2) {
      QVERIFY(Current() > 1);
    } else {
      QCOMPARE(Current(), row);
    }
    QCOMPARE(Selected(), Current());
  }

  // After a row is removed, the row that took its place, or the new last row, is selected.
  void removedRowsPlaceIsSelected_data() {
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("selected");
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("middle") << 1 << 1;
    QTest::newRow("last") << 2 << 1;
  }

  void removedRowsPlaceIsSelected() {
    QFETCH(int, removed);
    QFETCH(int, selected);
    QVERIFY(Open(3));
    list_->setCurrentItem(list_->topLevelItem(removed));
    list_->RemoveRow(list_->topLevelItem(removed));
    QCOMPARE(Selected(), selected);
    QCOMPARE(Current(), selected);
    QCOMPARE(list_->topLevelItemCount(), 2);
  }

  void emptyListSelectsNothing() {
    QVERIFY(Open(0));
    QCOMPARE(Selected(), -1);
    QTest::keyClick(list_, Qt::Key_Down);
    QCOMPARE(Selected(), -1);
  }

  // A row appended to an empty list becomes the current one, so that keys act on it, selected
  // or not as asked; a second appended row leaves the current row where it is.
  void rowAppendedToAnEmptyListIsCurrent_data() {
    QTest::addColumn<ReportList::FirstRow>("first");
    QTest::newRow("selected") << ReportList::kSelectWhenFirst;
    QTest::newRow("unselected") << ReportList::kLeaveUnselected;
  }

  void rowAppendedToAnEmptyListIsCurrent() {
    QFETCH(ReportList::FirstRow, first);
    QVERIFY(Open(0));
    list_->AppendRow(list_->NewRow(QStringLiteral("new")), first);
    list_->AppendRow(list_->NewRow(QStringLiteral("next")), first);
    QCOMPARE(Current(), 0);
    QCOMPARE(Selected(), first == ReportList::kSelectWhenFirst ? 0 : -1);
    QTest::keyClick(list_, Qt::Key_Down);
    QCOMPARE(Selected(), 1);
  }

  // An appended row is scrolled into view, and the selection stays where it was.
  void appendedRowIsScrolledIntoView() {
    QVERIFY(Open(50));
    QTreeWidgetItem* row = list_->NewRow(QStringLiteral("new"));
    list_->AppendRow(row, ReportList::kSelectWhenFirst);
    QTRY_VERIFY(list_->viewport()->rect().contains(list_->visualItemRect(row)));
    QCOMPARE(Selected(), 0);
  }

  // Only a click on the selected row's text starts an edit; its picture and the blank part
  // of the row do not.
  void clickStartsEditOnlyOnTheLabel_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("edits");
    QTest::newRow("text") << QStringLiteral("text") << true;
    QTest::newRow("picture") << QStringLiteral("picture") << false;
    QTest::newRow("blank part") << QStringLiteral("blank") << false;
  }

  void clickStartsEditOnlyOnTheLabel() {
    QFETCH(QString, where);
    QFETCH(bool, edits);
    QVERIFY(Open(2));
    QPixmap picture(16, 16);
    picture.fill(Qt::blue);
    list_->topLevelItem(0)->setIcon(0, QIcon(picture));
    const QRect row = list_->visualItemRect(list_->topLevelItem(0));
    const QRect label = list_->LabelRect(Index(0));
    QVERIFY(label.left() > row.left() + 16);
    QVERIFY(label.right() < row.right() - 20);
    const QPoint at = where == QLatin1String("text") ? label.center()
                      : where == QLatin1String("picture")
                          ? QPoint(row.left() + 10, row.center().y())
                          : QPoint(row.right() - 5, row.center().y());
    QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, at);
    if (edits) {
      QTRY_VERIFY(Editor() != nullptr);
    } else {
      QTest::qWait(QApplication::doubleClickInterval() + 100);
      QVERIFY(Editor() == nullptr);
    }
  }

  // A double-click on the selected row's text runs (here: a handler that keeps a box open
  // for longer than the double-click time) and never starts an edit.
  void doubleClickNeverStartsAnEdit() {
    QVERIFY(Open(2));
    bool handled = false;
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [&] {
      QTest::qWait(QApplication::doubleClickInterval() + 200);
      handled = true;
    });
    const QPoint label = list_->LabelRect(Index(0)).center();
    QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, label);
    QTest::mouseDClick(list_->viewport(), Qt::LeftButton, {}, label);
    QVERIFY(handled);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QVERIFY(Editor() == nullptr);
  }

  // Every way of leaving the editor but Escape ends the edit with the typed text, once; none
  // opens an editor on another row.
  void editEndsOnceWithTheTypedText_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("taken");
    QTest::newRow("Enter") << QStringLiteral("Enter") << true;
    QTest::newRow("Tab") << QStringLiteral("Tab") << true;
    QTest::newRow("Shift+Tab") << QStringLiteral("Backtab") << true;
    QTest::newRow("focus elsewhere") << QStringLiteral("focus") << true;
    QTest::newRow("another row made current") << QStringLiteral("current") << true;
    QTest::newRow("FinishEdit") << QStringLiteral("finish") << true;
    QTest::newRow("Escape") << QStringLiteral("Escape") << false;
  }

  void editEndsOnceWithTheTypedText() {
    QFETCH(QString, how);
    QFETCH(bool, taken);
    QVERIFY(Open(3));
    QSignalSpy started(delegate_, &LabelEditDelegate::EditStarting);
    QSignalSpy finished(delegate_, &LabelEditDelegate::EditFinished);
    QTest::keyClick(list_, Qt::Key_F2);
    QLineEdit* editor = Editor();
    QVERIFY(editor != nullptr);
    QCOMPARE(editor->accessibleName(), QStringLiteral("Batch Name"));
    editor->setText(QStringLiteral("typed"));
    if (how == QLatin1String("Enter")) QTest::keyClick(editor, Qt::Key_Return);
    if (how == QLatin1String("Tab")) QTest::keyClick(editor, Qt::Key_Tab);
    if (how == QLatin1String("Backtab"))
      QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
    if (how == QLatin1String("focus")) other_->setFocus();
    if (how == QLatin1String("current")) list_->setCurrentItem(list_->topLevelItem(2));
    if (how == QLatin1String("finish")) delegate_->FinishEdit(list_);
    if (how == QLatin1String("Escape")) QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_COMPARE(finished.size(), 1);
    // Closed editors are destroyed later; the edit must not end a second time then.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(started.size(), 1);
    QCOMPARE(finished[0][0].value<QPersistentModelIndex>(), QPersistentModelIndex(Index(0)));
    QCOMPARE(finished[0][1].value<std::optional<QString>>(),
             taken ? std::optional<QString>(QStringLiteral("typed")) : std::nullopt);
    QVERIFY(Editor() == nullptr);
    QCOMPARE(list_->topLevelItem(0)->text(0), QStringLiteral("row 0"));  // the owner decides
  }

  // Texts too long for the column are cut in the middle on screen; the tooltip shows the
  // whole text, wrapped.
  void longTextsAreCutInTheMiddleWithTheirTooltip() {
    QVERIFY(Open(1));
    const QString item = QStringLiteral("/opt/tools/program ") + QString(300, u'x') +
                         QStringLiteral(" --last-argument");
    QTreeWidgetItem* row = list_->topLevelItem(0);
    row->setText(0, item);
    QCOMPARE(list_->textElideMode(), Qt::ElideMiddle);
    QString tip = row->data(0, Qt::ToolTipRole).toString();
    QVERIFY(Qt::mightBeRichText(tip));
    QVERIFY(tip.remove(QChar(0x200B)).contains(item));  // places to break left out
    // A list that holds its texts so is found by name.
    QCOMPARE(list_->accessibleName(), QStringLiteral("Batch Name"));
  }
};

QTEST_MAIN(ReportListTest)
#include "report_list_test.moc"
