#include "ui/edit_dlg.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include "app/lifecycle.h"
#include "platform/desktop_services.h"
#include "store/batch_store.h"
#include "store/settings_store.h"
#include "ui/desktop/help_launch.h"
#include "ui/widgets/full_text_delegate.h"
#include "ui/widgets/image_list.h"
#include "ui/widgets/report_list.h"
#include "ui/widgets/text_fit.h"
#include "ui/widgets/window_geometry.h"

namespace quorvenex {
namespace {

// The client area and the list's column, in twips.
constexpr int kClientWidth = 4725;
constexpr int kClientHeight = 4365;
constexpr double kColumnWidth = 3349.984375;

QPushButton* NewButton(QWidget* parent, const char* name, const char* text, int top) {
  auto* button = new QPushButton(EditDlg::tr(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(TwipsRect(3480, top, 1215, 495));
  return button;
}

}  // namespace

EditDlg::EditDlg(SettingsStore& store, DesktopServices& services,
                 std::function<std::optional<QString>()> selected_batch, QWidget* parent)
    : QDialog(parent),
      store_(store),
      services_(services),
      selected_batch_(std::move(selected_batch)) {
  setObjectName(QStringLiteral("EditDlg"));
  setWindowTitle(tr("Edit Batch"));
  // Fixed dialog border: title, system menu and close box, no minimize or maximize. A window
  // with a parent stays out of the task bar.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setModal(true);
  setWindowIcon(parent != nullptr ? parent->window()->windowIcon() : QApplication::windowIcon());
  setFixedSize(Px(kClientWidth), Px(kClientHeight));

  CreateControls();
  FitLabel();

  // Load.
  CenterOnScreenAtLoad();
  ProcessBatchFiles();
}

void EditDlg::CreateControls() {
  // The row picture: one item, a sheet with a start arrow; silver pixels are transparent.
  row_pictures_ = new ImageList(this);
  row_pictures_->setObjectName(QStringLiteral("ImageList1"));
  row_pictures_->Add(QStringLiteral(":/quorvenex/icons/batch_item.xpm"));

  instructions_ = new QLabel(
      tr("This dialog lets you edit the current batch.  Click OK when you are finished."), this);
  instructions_->setObjectName(QStringLiteral("Label1"));
  instructions_->setWordWrap(true);
  instructions_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  instructions_->setGeometry(TwipsRect(0, 0, 3435, 435));

  item_list_ = new ReportList(tr("Batch Item"), this);
  item_list_->setObjectName(QStringLiteral("ListView1"));
  item_list_->setGeometry(TwipsRect(0, 480, 3435, 3855));
  item_list_->header()->setStretchLastSection(false);
  item_list_->setColumnWidth(0, static_cast<int>(PxF(kColumnWidth)));
  item_list_->SetRowPicture(row_pictures_->Picture(1));
  item_editor_ = new FullTextDelegate(item_list_);
  item_list_->setItemDelegate(item_editor_);

  cmd_ok_ = NewButton(this, "cmdOK", QT_TRANSLATE_NOOP("quorvenex::EditDlg", "&OK"), 60);
  cmd_cancel_ =
      NewButton(this, "cmdCancel", QT_TRANSLATE_NOOP("quorvenex::EditDlg", "&Cancel"), 600);
  cmd_add_ = NewButton(this, "cmdAdd", QT_TRANSLATE_NOOP("quorvenex::EditDlg", "&Add"), 1200);
  cmd_edit_ = NewButton(this, "cmdEdit", QT_TRANSLATE_NOOP("quorvenex::EditDlg", "&Edit"), 1740);
  cmd_remove_ =
      NewButton(this, "cmdRemove", QT_TRANSLATE_NOOP("quorvenex::EditDlg", "&Remove"), 2280);
  cmd_help_ = NewButton(this, "cmdHelp", QT_TRANSLATE_NOOP("quorvenex::EditDlg", "&Help"), 2880);
  cmd_ok_->setDefault(true);

  QWidget::setTabOrder(item_list_, cmd_ok_);
  QWidget::setTabOrder(cmd_ok_, cmd_cancel_);
  QWidget::setTabOrder(cmd_cancel_, cmd_add_);
  QWidget::setTabOrder(cmd_add_, cmd_edit_);
  QWidget::setTabOrder(cmd_edit_, cmd_remove_);
  QWidget::setTabOrder(cmd_remove_, cmd_help_);
  item_list_->setFocus();

  // Every command, by click or access key, ends an edit still open first, as Enter would: a
  // click ends it by taking the focus, an access key does not.
  for (QPushButton* command : {cmd_ok_, cmd_cancel_, cmd_add_, cmd_edit_, cmd_remove_, cmd_help_}) {
    connect(command, &QPushButton::clicked, this, [this] { item_editor_->FinishEdit(item_list_); });
  }
  connect(cmd_ok_, &QPushButton::clicked, this, &EditDlg::OkClick);
  connect(cmd_cancel_, &QPushButton::clicked, this, &EditDlg::reject);
  connect(cmd_add_, &QPushButton::clicked, this, &EditDlg::AddClick);
  connect(cmd_edit_, &QPushButton::clicked, this, &EditDlg::EditClick);
  connect(cmd_remove_, &QPushButton::clicked, this, &EditDlg::RemoveClick);
  connect(cmd_help_, &QPushButton::clicked, this, &EditDlg::HelpClick);
  connect(item_list_, &QTreeWidget::itemChanged, this, &EditDlg::ItemListRowChanged);
}

void EditDlg::FitLabel() { GrowLabelDownwards(instructions_, item_list_, Px(kControlGap)); }

void EditDlg::CenterOnScreenAtLoad() { CenterWindowOnScreen(this, services_); }

void EditDlg::ProcessBatchFiles() {
  const std::optional<QString> name = selected_batch_ ? selected_batch_() : std::nullopt;
  if (!name) return;
  store_.Reload();
  StoredList stored = batch_store::ReadBatchItems(store_, *name);
  const qsizetype room = batch_store::kMaxCount - item_list_->topLevelItemCount();
  if (stored.rows.size() > room) stored.rows.resize(room);
  // Built first and added at once: one model update however long the batch is.
  QList<QTreeWidgetItem*> rows;
  rows.reserve(stored.rows.size());
  for (const QString& item : stored.rows) rows.append(item_list_->NewRow(item));
  item_list_->AppendRows(rows);
  if (!loaded_batch_) {
    loaded_batch_ = name;
    items_ = ListEdits(std::move(stored));
  } else {
    for (const QString& item : stored.rows) items_.Append(item);  // loaded once more
  }
}

void EditDlg::OkClick() {
  // An in-place edit still open (OK by its accelerator) counts as typed.
  item_editor_->FinishEdit(item_list_);
  // Read now, not at load: the name the batch has as the dialog closes.
  const std::optional<QString> name = selected_batch_ ? selected_batch_() : std::nullopt;
  if (name) {
    if (loaded_batch_ && name->compare(*loaded_batch_, Qt::CaseInsensitive) == 0) {
      batch_store::SaveBatchItems(store_, *name, items_);
    } else {
      // Loaded from another section, or from none: the rows are written whole.
      batch_store::SaveBatchItems(store_, *name, item_list_->RowTexts());
    }
    CommitOrReport(store_, services_);
  }
  accept();
}

void EditDlg::AddClick() {
  if (item_list_->topLevelItemCount() >= batch_store::kMaxCount) return;
  const std::optional<QString> path = services_.ChooseFile(this);
  if (!path) return;
  item_list_->AppendRow(item_list_->NewRow(*path), ReportList::kSelectWhenFirst);
  items_.Append(*path);
}

void EditDlg::EditClick() {
  QTreeWidgetItem* row = item_list_->SelectedRow();
  if (row == nullptr) return;
  const std::optional<QString> path = services_.ChooseFile(this);
  if (!path) return;
  row->setText(0, *path);
}

void EditDlg::RemoveClick() {
  // With nothing selected there is nothing to ask about.
  QTreeWidgetItem* row = item_list_->SelectedRow();
  if (row == nullptr) return;
  const MessageAnswer answer =
      services_.ShowMessage(tr("Are you sure you want to remove this item?"),
                            MessageButtons::kYesNo, MessageIcon::kQuestion, tr("Remove Item"));
  if (answer == MessageAnswer::kNo) return;
  items_.Remove(item_list_->indexOfTopLevelItem(row));
  item_list_->RemoveRow(row);
}

void EditDlg::ItemListRowChanged(QTreeWidgetItem* row) {
  items_.Replace(item_list_->indexOfTopLevelItem(row), row->text(0));
}

void EditDlg::HelpClick() { OpenHelpOrReport(services_, HelpFilePath(services_)); }

}  // namespace quorvenex
