#include "ui/desktop/file_chooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QWidget>

#include "platform/launch/desktop_entry.h"

namespace quorvenex {
namespace {

const QString& ChooserName() {
  static const QString name = QStringLiteral("CommonDialog1");
  return name;
}

// Both choices let every name through the dialog's own pattern test; "Programs" narrows the
// view further by the execute bit, which a name pattern cannot see, letting desktop entries
// (*.desktop) through as well. The details stay hidden, so the choices read "Programs" and
// "All Files".
const QString& ProgramsName() {
  static const QString name = QStringLiteral("Programs");
  return name;
}

const QString& ProgramsFilter() {
  static const QString filter = ProgramsName() + QStringLiteral(" (*)");
  return filter;
}

const QString& AllFilesFilter() {
  static const QString filter = QStringLiteral("All Files (*)");
  return filter;
}

const char kLastFileProperty[] = "quorvenexLastChosenFile";

// Shows folders and, while `programs_only` is set, only the files the user may execute and
// desktop entries, which start the application they describe.
class ExecutableFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  void SetProgramsOnly(bool programs_only) {
    if (programs_only_ == programs_only) return;
    programs_only_ = programs_only;
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override {
    if (!programs_only_) return true;
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr) return true;
    const QFileInfo info = files->fileInfo(files->index(source_row, 0, source_parent));
    return info.isDir() || info.isExecutable() ||
           DesktopEntry::HasDesktopEntryName(info.fileName());
  }

 private:
  bool programs_only_ = true;
};

QFileDialog* CreateChooser(QWidget* parent) {
  auto* dialog = new QFileDialog(parent);
  dialog->setObjectName(ChooserName());
  dialog->setWindowTitle(QStringLiteral("Choose Item"));
  // Qt's own dialog: a platform dialog would ignore the proxy model.
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setOption(QFileDialog::HideNameFilterDetails, true);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);

  auto* filter = new ExecutableFilter(dialog);
  dialog->setProxyModel(filter);
  dialog->setNameFilters({ProgramsFilter(), AllFilesFilter()});
  dialog->selectNameFilter(ProgramsFilter());
  // The user's choice arrives as shown, without its pattern.
  QObject::connect(dialog, &QFileDialog::filterSelected, filter, [filter](const QString& chosen) {
    filter->SetProgramsOnly(chosen == ProgramsName() || chosen == ProgramsFilter());
  });
  return dialog;
}

}  // namespace

std::optional<QString> FileChooser::Choose(QObject* owner) {
  auto* owner_widget = qobject_cast<QWidget*>(owner);
  // Guarded: the owner, and the chooser with it, may be destroyed while the chooser is up.
  QPointer<QFileDialog> dialog;
  if (owner_widget != nullptr) {
    dialog = owner_widget->findChild<QFileDialog*>(ChooserName(), Qt::FindDirectChildrenOnly);
    if (dialog == nullptr) dialog = CreateChooser(owner_widget);
  } else {
    // Nothing to hang the chooser on: this use gets a chooser of its own.
    dialog = CreateChooser(nullptr);
  }

  const QString last = dialog->property(kLastFileProperty).toString();
  if (!last.isEmpty()) dialog->selectFile(last);

  std::optional<QString> chosen;
  const int result = dialog->exec();
  if (dialog != nullptr && result == QDialog::Accepted) {
    const QStringList files = dialog->selectedFiles();
    if (!files.isEmpty() && !files.first().isEmpty()) {
      chosen = files.first();
      dialog->setProperty(kLastFileProperty, *chosen);
    }
  }
  if (owner_widget == nullptr) delete dialog.data();
  return chosen;
}

}  // namespace quorvenex
