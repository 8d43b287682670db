#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "store/list_edits.h"

class QLabel;
class QPushButton;
class QTreeWidgetItem;

namespace quorvenex {

class DesktopServices;
class FullTextDelegate;
class ImageList;
class ReportList;
class SettingsStore;

// The modal Edit Batch dialog: shows, adds, replaces, removes and edits the items of the
// batch selected in the main window, and writes them back on OK.
class EditDlg : public QDialog {
  Q_OBJECT

 public:
  // `selected_batch` answers the text of the main window's selected row, or nothing when no
  // row is selected. Construction is the dialog's load: it centres itself and fills its list
  // through ProcessBatchFiles.
  EditDlg(SettingsStore& store, DesktopServices& services,
          std::function<std::optional<QString>()> selected_batch, QWidget* parent = nullptr);

  // Appends the selected batch's stored items (empty ones left out) to the list, after
  // bringing the store up to date. Appends nothing when no batch is selected; the list never
  // grows past batch_store::kMaxCount rows.
  void ProcessBatchFiles();

 private:
  void CreateControls();
  // Gives the instructions (Label1) the height their wrapped text needs at the current font;
  // the list below gives up that room, so the client area keeps its size.
  void FitLabel();
  void CenterOnScreenAtLoad();

  // One handler per button's click.
  void OkClick();
  void AddClick();
  void EditClick();
  void RemoveClick();
  void HelpClick();
  // A row's text changed, by Edit or in place.
  void ItemListRowChanged(QTreeWidgetItem* row);

  SettingsStore& store_;
  DesktopServices& services_;
  std::function<std::optional<QString>()> selected_batch_;
  // The batch the items were loaded from, and what was done to them since, for OK.
  std::optional<QString> loaded_batch_;
  ListEdits items_;

  ImageList* row_pictures_ = nullptr;
  QLabel* instructions_ = nullptr;
  ReportList* item_list_ = nullptr;
  FullTextDelegate* item_editor_ = nullptr;  // the list's in-place editor
  QPushButton* cmd_ok_ = nullptr;
  QPushButton* cmd_cancel_ = nullptr;
  QPushButton* cmd_add_ = nullptr;
  QPushButton* cmd_edit_ = nullptr;
  QPushButton* cmd_remove_ = nullptr;
  QPushButton* cmd_help_ = nullptr;
};

}  // namespace quorvenex
