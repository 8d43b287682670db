#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

#include "l10n/translations.h"

class QObject;

namespace quorvenex {

// The application title: the main window's caption, and the title of every message box shown
// without one of its own.
inline constexpr char kApplicationTitle[] = "Quorvenex 1.0";

enum class MessageButtons { kOk, kYesNo };
enum class MessageIcon { kNone, kQuestion };
// Callers test only for kNo. Nothing relies on the values: they are never stored, and the
// window module passes answers by its own encoding.
enum class MessageAnswer { kOk = 1, kYes = 6, kNo = 7 };

// Outcome of DesktopServices::StartProgram: how many processes started, and why each start
// that failed did. A command line stands for one start, except a desktop entry that takes one
// file at a time and is given several: one start per file.
struct StartResult {
  int started = 0;
  QStringList failures;  // one reason per failed start, in order

  StartResult& operator+=(const StartResult& other) {
    started += other.started;
    failures += other.failures;
    return *this;
  }
};

// Where a batch's own desktop entry puts the batch: in the desktop's menu (and so its docks
// and search), or among the programs every login starts.
enum class BatchEntryKind { kShortcut, kAutostart };

// A desktop entry file of a batch's own, recognised by its X-Quorvenex-Batch key.
struct BatchEntry {
  BatchEntryKind kind = BatchEntryKind::kShortcut;
  QString batch;  // the key's value: the name of the batch it runs
  QString path;   // the file
};

// What DesktopServices::WriteBatchEntry did.
struct BatchEntryWrite {
  QString path;   // the file written, or that could not be
  QString error;  // why it could not; empty when it was written
};

// The operations the logic takes from the desktop: starting programs, messages and notices,
// the file chooser, help, the program's folder, the screen and the batches' own desktop
// entries. Services that change only a few of these derive from ForwardingDesktopServices.
// The logic reaches these only through this interface, and the stored settings only
// through SettingsStore, so tests can substitute fakes. A few parts use the system directly,
// and their tests give them real files and descriptors: the dry run works out what a start
// would run from the files and the working folder (process_launcher::Plan) and writes it to
// an OutputChannel, the help file is looked for on disk, and command-line mode prints with
// WriteAll.
class DesktopServices {
 public:
  virtual ~DesktopServices() = default;

  // Starts a new, independent process from a command line: the program is the leading part
  // of the text, whatever follows its arguments. Returns as soon as the process exists,
  // without waiting for it. A start fails, with its reason in the result, when the program
  // does not exist, is a directory, is not executable or cannot be executed.
  virtual StartResult StartProgram(const QString& command_line) = 0;

  // Says that the next StartProgram is the last of the current run, so that a start-up token
  // the desktop gave this process goes to that program alone. Does nothing by default.
  virtual void AnnounceFinalStart() {}

  // Says that the current run is over: a start-up token the desktop gave this process that no
  // program took is given back, so that the desktop stops waiting for it. Does nothing by
  // default.
  virtual void EndRun() {}

  // Shows a modal message box and returns the button pressed. An empty `title` stands for
  // the application title "Quorvenex 1.0". A notice is kOk with kNone; a confirmation is
  // kYesNo with kQuestion and Yes as the default button. Where no display can be opened
  // the text goes to standard error as one line and kOk comes back.
  virtual MessageAnswer ShowMessage(const QString& text, MessageButtons buttons, MessageIcon icon,
                                    const QString& title) = 0;

  // Shows a notice: an OK button, no icon, the application title. `reason` says why, for
  // diagnostics only: where the notice goes to standard error, a line
  // "quorvenex:   reason: <reason>" follows it; a message box shows `text` alone. By default
  // ShowMessage with the notice.
  virtual void ShowNotice(const QString& text, [[maybe_unused]] const QString& reason) {
    ShowMessage(text, MessageButtons::kOk, MessageIcon::kNone, QString());
  }

  // Shows the modal file-open chooser owned by `owner` (titled "Choose Item"; one chooser
  // per owner, living as long as the owner, starting at the last file it returned). Returns
  // the full path of the chosen file, or nothing when the user cancelled or it failed.
  virtual std::optional<QString> ChooseFile(QObject* owner) = 0;

  // Starts the help viewer on `help_path` as StartProgram would. Returns false when the
  // viewer could not be started.
  virtual bool OpenHelp(const QString& help_path) = 0;

  // Makes `help_path` the file that F1 opens in every window of the program.
  virtual void SetHelpFile(const QString& help_path) = 0;

  // The folder holding the program file, symbolic links resolved, without a trailing
  // separator.
  virtual QString ProgramDirectory() = 0;

  // The screen's width and height in twips; an empty size where no window can be shown.
  virtual QSize ScreenSize() = 0;

  // Every batch's own desktop entry: the files holding an X-Quorvenex-Batch key in the folder
  // of each kind (shortcuts where the desktop finds its menu's entries, autostart entries
  // where it finds what each login starts), ordered by kind, then by file name. Never
  // guessed from file names. None by default.
  virtual QList<BatchEntry> BatchEntries() { return {}; }

  // Makes the entry at `path`, one BatchEntries found, the entry of `kind` for the batch
  // `batch`: only the keys the program owns change (Name, Exec, X-Quorvenex-Batch), so that
  // the user's own edits stay. With an empty `path`, writes a new entry of `kind`, under a
  // file name of its own made from the batch's name: Name the batch's name, Exec this program
  // with "--" and the name, the Quorvenex icon, filed under Utilities. Every write replaces
  // the file atomically. Fails, with the reason, when it cannot be written, also for a name
  // that no desktop entry can hold; by default always.
  virtual BatchEntryWrite WriteBatchEntry([[maybe_unused]] BatchEntryKind kind,
                                          [[maybe_unused]] const QString& batch,
                                          const QString& path) {
    return BatchEntryWrite{path,
                           l10n::Translate("DesktopEntries", "desktop entries are not available")};
  }

  // Removes the entry file at `path` (a link, not what it points to). Returns why it could
  // not, or nothing when it is gone; by default it cannot.
  virtual QString RemoveBatchEntry([[maybe_unused]] const QString& path) {
    return l10n::Translate("DesktopEntries", "desktop entries are not available");
  }
};

}  // namespace quorvenex
