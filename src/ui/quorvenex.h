#pragma once

#include <QDialog>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>

#include <optional>

#include "app/lifecycle.h"

class QCloseEvent;
class QLabel;
class QPushButton;

namespace quorvenex {

class DesktopServices;
class ImageList;
class ReportList;
class LabelEditDelegate;
class SettingsStore;
class WrappingCheckBox;

// The main window: the batch list and every command on batches (run, edit through the Edit
// Batch dialog, create, rename in place, delete, help, close). It behaves as a dialog does:
// Enter presses the default button (Run), Escape the cancel button (Close). Closing it by
// any means runs the shutdown sequence once.
class Quorvenex : public QDialog {
  Q_OBJECT

 public:
  // Construction is the window's load, the start-up sequence: centres the window on the
  // screen, sets the help file, restores "Minimize on run" and the batch list from `store`.
  // The caller shows the window; the keyboard focus starts in the list. Both references
  // must outlive the window.
  Quorvenex(SettingsStore& store, DesktopServices& services, QWidget* parent = nullptr);
  ~Quorvenex() override;

  // The selected row's text, or nothing when no row is selected.
  std::optional<QString> SelectedBatch() const;

  // Every row's text, top row first.
  QStringList BatchNames() const;

  // Closes the window on a request from outside (a termination signal, the end of the
  // desktop session): a message box or dialog open over it is closed first, as its close box
  // would, and once its handler has returned the window closes and saves.
  void CloseOnRequest();

  // Saves the list and "Minimize on run" while the window stays open, as the desktop
  // session's checkpoints ask; a rename still being typed is left open and saved later.
  // Does nothing once the shutdown sequence ran.
  void SaveCheckpoint();

  // Runs the shutdown sequence, unless it already ran, when the display connection is gone
  // and the process is about to end: nothing is drawn or closed any more.
  void UnloadWithoutDisplay();

 protected:
  // The window's unload: runs the shutdown sequence, unless it already ran, and closes.
  void closeEvent(QCloseEvent* event) override;
  // Escape: presses the cancel button, Close.
  void reject() override;

 private:
  void BuildControls();
  // Texts that do not fit their designed boxes at the desktop's font wrap onto more lines,
  // their boxes growing (and the window, where nothing else can give up room).
  void FitTexts();
  void FormLoad();
  void FormUnload();

  void CmdCloseClick();
  void CmdRunClick();
  void CmdModifyClick();
  void CmdNewClick();
  void CmdDeleteClick();
  void CmdHelpClick();
  void BatchListDoubleClick();
  void BatchListBeforeLabelEdit();
  void BatchListAfterLabelEdit(const QPersistentModelIndex& index,
                               const std::optional<QString>& new_text);

  SettingsStore& store_;
  DesktopServices& services_;
  // What start-up read, with the list's New, rename and Delete recorded for the shutdown.
  StartupState startup_;
  bool unloaded_ = false;

  QLabel* instructions_ = nullptr;
  ReportList* batch_list_ = nullptr;
  QPushButton* cmd_close_ = nullptr;
  QPushButton* cmd_run_ = nullptr;
  QPushButton* cmd_modify_ = nullptr;
  QPushButton* cmd_new_ = nullptr;
  QPushButton* cmd_delete_ = nullptr;
  QPushButton* cmd_help_ = nullptr;
  WrappingCheckBox* chk_minrun_ = nullptr;
  ImageList* row_pictures_ = nullptr;
  LabelEditDelegate* label_editor_ = nullptr;
};

}  // namespace quorvenex
