#include "ui/quorvenex.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <initializer_list>

#include "app/batch_entries.h"
#include "app/lifecycle.h"
#include "platform/desktop_services.h"
#include "runner/batch_runner.h"
#include "store/batch_store.h"
#include "ui/desktop/help_launch.h"
#include "ui/edit_dlg.h"
#include "ui/widgets/app_icon.h"
#include "ui/widgets/font_scale.h"
#include "ui/widgets/image_list.h"
#include "ui/widgets/label_edit_delegate.h"
#include "ui/widgets/report_list.h"
#include "ui/widgets/text_fit.h"
#include "ui/widgets/window_geometry.h"
#include "ui/widgets/wrapping_check_box.h"

// The row picture, built in: read as an XPM array it needs no image format plug-in.
#include "ui/icons/batch.xpm"

namespace quorvenex {

namespace {

const char kInstructions[] = QT_TRANSLATE_NOOP(
    "quorvenex::Quorvenex",
    "Please choose a batch to load and click Run.  If you want to modify a batch, click "
    "Modify.");
const char kDeleteQuestion[] =
    QT_TRANSLATE_NOOP("quorvenex::Quorvenex", "Are you sure you want to delete this batch?");
const char kDeleteTitle[] = QT_TRANSLATE_NOOP("quorvenex::Quorvenex", "Delete Batch");
const char kInvalidNameNotice[] =
    QT_TRANSLATE_NOOP("quorvenex::Quorvenex", "Choose another name.  PROGRAM is an invalid name.");
const char kListFullNotice[] = QT_TRANSLATE_NOOP(
    "quorvenex::Quorvenex",
    "The list is full: it holds at most %1 batches.  Delete a batch to make room.");

}  // namespace

Quorvenex::Quorvenex(SettingsStore& store, DesktopServices& services, QWidget* parent)
    : QDialog(parent), store_(store), services_(services) {
  BuildControls();
  FormLoad();
}

Quorvenex::~Quorvenex() = default;

void Quorvenex::BuildControls() {
  setObjectName(QStringLiteral("Quorvenex"));
  setWindowTitle(QString::fromLatin1(kApplicationTitle));
  setWindowIcon(AppIcon());
  // A normal top-level window with a fixed border: minimize and close, no maximize.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(Px(6585), Px(4095));

  row_pictures_ = new ImageList(this);
  row_pictures_->setObjectName(QStringLiteral("ImageList1"));
  row_pictures_->Add(QImage(batch_xpm));

  instructions_ = new QLabel(tr(kInstructions), this);
  instructions_->setObjectName(QStringLiteral("Label1"));
  instructions_->setWordWrap(true);
  instructions_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  instructions_->setGeometry(TwipsRect(60, 60, 5235, 435));

  batch_list_ = new ReportList(tr("Batch Name"), this);
  batch_list_->setObjectName(QStringLiteral("ListView1"));
  batch_list_->setGeometry(TwipsRect(60, 540, 5235, 3495));
  batch_list_->header()->setSectionsMovable(false);
  batch_list_->SetRowPicture(row_pictures_->Picture(1));
  label_editor_ = new LabelEditDelegate(batch_list_);
  label_editor_->Attach(batch_list_);

  const auto button = [this](const char* name, const char* text, QRect geometry) {
    auto* b = new QPushButton(tr(text), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    return b;
  };
  cmd_close_ = button("cmdClose", QT_TR_NOOP("&Close"), TwipsRect(5340, 60, 1215, 495));
  cmd_run_ = button("cmdRun", QT_TR_NOOP("&Run"), TwipsRect(5340, 660, 1215, 495));
  cmd_modify_ = button("cmdModify", QT_TR_NOOP("&Modify"), TwipsRect(5340, 1200, 1215, 495));
  cmd_new_ = button("cmdNew", QT_TR_NOOP("&New"), TwipsRect(5340, 1800, 1215, 495));
  cmd_delete_ = button("cmdDelete", QT_TR_NOOP("&Delete"), TwipsRect(5340, 2340, 1215, 495));
  cmd_help_ = button("cmdHelp", QT_TR_NOOP("&Help"), TwipsRect(5340, 2940, 1215, 495));
  cmd_run_->setDefault(true);

  chk_minrun_ = new WrappingCheckBox(tr("&Minimize on run"), this);
  chk_minrun_->setObjectName(QStringLiteral("chkMinrun"));
  chk_minrun_->setGeometry(TwipsRect(5340, 3600, 1215, 435));
  chk_minrun_->setChecked(true);  // as designed; the stored choice replaces it at load

  FitTexts();

  setTabOrder(batch_list_, cmd_close_);
  setTabOrder(cmd_close_, cmd_run_);
  setTabOrder(cmd_run_, cmd_modify_);
  setTabOrder(cmd_modify_, cmd_new_);
  setTabOrder(cmd_new_, cmd_delete_);
  setTabOrder(cmd_delete_, cmd_help_);
  setTabOrder(cmd_help_, chk_minrun_);

  // Every command, by click or access key, ends a rename still open first, as Enter would:
  // a click ends it by taking the focus, an access key does not.
  for (QPushButton* command :
       {cmd_close_, cmd_run_, cmd_modify_, cmd_new_, cmd_delete_, cmd_help_}) {
    connect(command, &QPushButton::clicked, this,
            [this] { label_editor_->FinishEdit(batch_list_); });
  }
  connect(cmd_close_, &QPushButton::clicked, this, &Quorvenex::CmdCloseClick);
  connect(cmd_run_, &QPushButton::clicked, this, &Quorvenex::CmdRunClick);
  connect(cmd_modify_, &QPushButton::clicked, this, &Quorvenex::CmdModifyClick);
  connect(cmd_new_, &QPushButton::clicked, this, &Quorvenex::CmdNewClick);
  connect(cmd_delete_, &QPushButton::clicked, this, &Quorvenex::CmdDeleteClick);
  connect(cmd_help_, &QPushButton::clicked, this, &Quorvenex::CmdHelpClick);
  connect(batch_list_, &QTreeWidget::itemDoubleClicked, this, &Quorvenex::BatchListDoubleClick);
  connect(label_editor_, &LabelEditDelegate::EditStarting, this,
          &Quorvenex::BatchListBeforeLabelEdit);
  connect(label_editor_, &LabelEditDelegate::EditFinished, this,
          &Quorvenex::BatchListAfterLabelEdit);
}

void Quorvenex::FitTexts() {
  // A word of the check box wider than the column (a long word in some languages) widens the
  // column, its buttons and the window with it, as far as the screen allows, so that no word
  // breaks.
  const int wider = std::min(chk_minrun_->WidthForWords() - chk_minrun_->width(),
                             AvailableClientWidth() - width());
  if (wider > 0) {
    for (QWidget* control : std::initializer_list<QWidget*>{
             cmd_close_, cmd_run_, cmd_modify_, cmd_new_, cmd_delete_, cmd_help_, chk_minrun_}) {
      control->resize(control->width() + wider, control->height());
    }
    setFixedSize(width() + wider, height());
  }
  GrowLabelDownwards(instructions_, batch_list_, Px(kControlGap));
  // The check box takes the room below Help first; what it still lacks, the window grows.
  const int missing = GrowUpwards(chk_minrun_, chk_minrun_->HeightForText(),
                                  cmd_help_->geometry().bottom() + 1 + Px(kControlGap));
  if (missing > 0) {
    chk_minrun_->resize(chk_minrun_->width(), chk_minrun_->height() + missing);
    // The list keeps its bottom level with the check box's, leaving no empty strip below it.
    batch_list_->resize(batch_list_->width(), batch_list_->height() + missing);
    setFixedSize(width(), height() + missing);
  }
}

void Quorvenex::FormLoad() {
  CenterWindowOnScreen(this, services_);

  services_.SetHelpFile(HelpFilePath(services_));

  startup_ = StartUp(store_);
  chk_minrun_->setChecked(startup_.minimize_on_run);
  const QStringList& names = startup_.batch_list.Base().rows;
  QList<QTreeWidgetItem*> rows;
  rows.reserve(names.size());
  for (const QString& name : names) rows.append(batch_list_->NewRow(name));
  batch_list_->AppendRows(rows);

  batch_list_->setFocus();
  // The list shows empty: say why, or it would pass for the stored one. Once the event loop
  // runs, so that the notice comes over the window, which by then takes signals and requests
  // to raise it.
  if (const std::optional<ReadFailure> failure = startup_.read_failure) {
    QMetaObject::invokeMethod(
        this,
        [this, failure] {
          if (unloaded_) return;
          ShowUnreadableStoreNotice(services_, *failure);
        },
        Qt::QueuedConnection);
  }
}

void Quorvenex::FormUnload() {
  if (unloaded_) return;
  unloaded_ = true;
  // A rename still open ends as Enter would end it, before the list is saved.
  label_editor_->FinishEdit(batch_list_);
  ShutDown(store_, services_, startup_, chk_minrun_->isChecked());
}

void Quorvenex::closeEvent(QCloseEvent* event) {
  FormUnload();
  event->accept();
}

void Quorvenex::reject() { cmd_close_->click(); }

void Quorvenex::CloseOnRequest() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && modal != this && modal->close()) {
    // Its handler is still on the stack; close once that has returned.
    QMetaObject::invokeMethod(this, &Quorvenex::CloseOnRequest, Qt::QueuedConnection);
    return;
  }
  close();
}

void Quorvenex::SaveCheckpoint() {
  if (unloaded_) return;
  quorvenex::SaveCheckpoint(store_, services_, startup_, chk_minrun_->isChecked());
}

void Quorvenex::UnloadWithoutDisplay() { FormUnload(); }

std::optional<QString> Quorvenex::SelectedBatch() const {
  if (const QTreeWidgetItem* item = batch_list_->SelectedRow()) return item->text(0);
  return std::nullopt;
}

QStringList Quorvenex::BatchNames() const { return batch_list_->RowTexts(); }

void Quorvenex::CmdCloseClick() { close(); }

void Quorvenex::CmdRunClick() {
  const std::optional<QString> name = SelectedBatch();
  if (!name) return;
  if (chk_minrun_->isChecked()) showMinimized();
  RunBatch(store_, services_, *name);
}

void Quorvenex::BatchListDoubleClick() {
  if (const std::optional<QString> name = SelectedBatch()) RunBatch(store_, services_, *name);
}

void Quorvenex::CmdModifyClick() {
  if (!batch_list_->SelectedRow()) return;
  EditDlg dlg(
      store_, services_, [this] { return SelectedBatch(); }, this);
  dlg.exec();
}

void Quorvenex::CmdNewClick() {
  // A longer list would lose its last rows: stored counts stop at kMaxCount.
  if (batch_list_->topLevelItemCount() >= batch_store::kMaxCount) {
    services_.ShowMessage(tr(kListFullNotice).arg(batch_store::kMaxCount), MessageButtons::kOk,
                          MessageIcon::kNone, QString());
    return;
  }
  const QString name = QString::fromLatin1(batch_store::kUntitledBatch);
  batch_list_->AppendRow(batch_list_->NewRow(name), ReportList::kLeaveUnselected);
  startup_.batch_list.Append(name);
}

void Quorvenex::CmdDeleteClick() {
  // The question is about the row the user sees.
  if (QTreeWidgetItem* selected = batch_list_->SelectedRow()) {
    batch_list_->scrollToItem(selected);
  }
  const MessageAnswer answer = services_.ShowMessage(tr(kDeleteQuestion), MessageButtons::kYesNo,
                                                     MessageIcon::kQuestion, tr(kDeleteTitle));
  if (answer == MessageAnswer::kNo) return;
  QTreeWidgetItem* item = batch_list_->SelectedRow();
  if (!item) return;
  // A batch never edited has no section; that is no failure here. A removed section is made
  // durable at once, the list of names only at shutdown.
  if (batch_store::DeleteBatch(store_, item->text(0))) CommitOrReport(store_, services_);
  RemoveBatchEntries(services_, BatchNames(), item->text(0));
  startup_.batch_list.Remove(batch_list_->indexOfTopLevelItem(item));
  batch_list_->RemoveRow(item);
}

void Quorvenex::CmdHelpClick() { OpenHelpOrReport(services_, HelpFilePath(services_)); }

void Quorvenex::BatchListBeforeLabelEdit() {
  // Enter ends the edit instead of running the batch.
  cmd_run_->setDefault(false);
}

void Quorvenex::BatchListAfterLabelEdit(const QPersistentModelIndex& index,
                                        const std::optional<QString>& new_text) {
  if (new_text && new_text->toUpper() == QLatin1String("PROGRAM")) {
    // The name of the settings section; the row keeps its text.
    services_.ShowMessage(tr(kInvalidNameNotice), MessageButtons::kOk, MessageIcon::kNone,
                          QString());
    cmd_run_->setDefault(true);
    return;
  }
  cmd_run_->setDefault(true);
  if (new_text && index.isValid()) {
    RenameBatchEntries(services_, BatchNames(), index.data().toString(), *new_text);
    batch_list_->model()->setData(index, *new_text, Qt::EditRole);
    startup_.batch_list.Replace(index.row(), *new_text);
  }
}

}  // namespace quorvenex
