#include "ui/desktop/file_chooser.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QStyle>
#include <QTreeView>
#include <QWidget>

#include <algorithm>

#include "l10n/translations.h"
#include "platform/desktop_entry/desktop_entry.h"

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
// In the language loaded when they are asked for.
QString ProgramsName() { return l10n::Translate("FileChooser", "Programs"); }

QString ProgramsFilter() { return ProgramsName() + QStringLiteral(" (*)"); }

QString AllFilesFilter() {
  return l10n::Translate("FileChooser", "All Files") + QStringLiteral(" (*)");
}

const char kLastFileProperty[] = "quorvenexLastChosenFile";

// The chooser's first width: room for a name of this many average characters beside the other
// columns, but no more than this share of the screen's width.
constexpr int kNameRoomCharacters = 30;
constexpr int kWidestScreenPercent = 90;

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

// Qt's file dialog keeps the folders it visited and its column widths in the user's
// QtProject.conf, read when a dialog is made and written when it is destroyed, with no way to
// turn that off. Pointed at a folder that cannot exist, it reads nothing and writes nowhere,
// so that everything the program remembers stays in its own settings file.
void ForgetDialogState() {
  static const bool forgotten = [] {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    return true;
  }();
  Q_UNUSED(forgotten);
}

// Closes the completion list of the name box, which stays up (and takes the next key or
// click) when the chooser is accepted with Enter while it shows.
void CloseCompletion(QFileDialog* dialog) {
  for (const QCompleter* completer : dialog->findChildren<QCompleter*>()) {
    if (completer->popup() != nullptr) completer->popup()->hide();
  }
}

// The details view shows Size, Type and Date Modified whole, the name taking the room left;
// the chooser starts wide enough for a name beside them, as far as the screen allows.
void ShowColumnsWhole(QFileDialog* dialog) {
  auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  if (view == nullptr) return;
  QHeaderView* header = view->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int column = 1; column < header->count(); ++column) {
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
  // The widest texts the columns commonly hold, and room for a name.
  const QFontMetrics metrics(view->font());
  const QString date = QLocale::system().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58, 58)),
                                                  QLocale::ShortFormat);
  const int columns = metrics.horizontalAdvance(QStringLiteral("1023.99 KiB")) +
                      metrics.horizontalAdvance(QStringLiteral("Python script")) +
                      metrics.horizontalAdvance(date) + 3 * 2 * metrics.averageCharWidth();
  const int name = kNameRoomCharacters * metrics.averageCharWidth();
  // Beside the view: the places on its left, its scroll bar, the margins.
  const QWidget* places = dialog->findChild<QWidget*>(QStringLiteral("sidebar"));
  const int outside = (places != nullptr ? places->sizeHint().width() : 0) +
                      dialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                      6 * dialog->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
  int width = std::max(dialog->width(), outside + name + columns);
  if (const QScreen* screen = dialog->screen()) {
    width = std::min(width, screen->availableGeometry().width() * kWidestScreenPercent / 100);
  }
  dialog->resize(width, dialog->height());
}

QFileDialog* CreateChooser(QWidget* parent) {
  ForgetDialogState();
  auto* dialog = new QFileDialog(parent);
  dialog->setObjectName(ChooserName());
  dialog->setWindowTitle(l10n::Translate("FileChooser", "Choose Item"));
  // Qt's own dialog: a platform dialog would ignore the proxy model.
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setOption(QFileDialog::HideNameFilterDetails, true);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  // Not the working folder, which for a program started from the desktop is arbitrary.
  dialog->setDirectory(QDir::homePath());
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog] { CloseCompletion(dialog); });
  ShowColumnsWhole(dialog);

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

namespace file_chooser {

std::optional<QString> Choose(QObject* owner) {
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
  if (owner_widget == nullptr) {
    delete dialog.data();
  } else if (QWidget* window = owner_widget->window(); window->isVisible()) {
    // The window below takes the keyboard again, its focus where it was.
    window->activateWindow();
  }
  return chosen;
}

}  // namespace file_chooser

}  // namespace quorvenex
