#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "platform/desktop_files/batch_entry_files.h"
#include "platform/desktop_services.h"
#include "platform/launch/inherited_launch_tokens.h"

namespace quorvenex {

class LaunchFeedback;
class WindowedServices;

// DesktopServices of the running program. Starting programs, the program's folder and the
// batches' own entries need no display; messages, the chooser, F1 help and the screen size go to
// `windowed`, with a fallback where it gives no answer (or is null). Starts get the
// start-up feedback set with SetLaunchFeedback; without one, as in command-line mode, the
// tokens this process was started with go to the start announced as the last of a run.
class SystemDesktopServices : public DesktopServices {
 public:
  // `argv` holds `argc` arguments, the name the program was invoked as first, which the
  // batches' entries' Exec is made from. `windowed` may be null and must outlive this object.
  SystemDesktopServices(int argc, char** argv, WindowedServices* windowed);
  SystemDesktopServices(const SystemDesktopServices&) = delete;
  SystemDesktopServices& operator=(const SystemDesktopServices&) = delete;

  // Splits the command line and starts the program with process_launcher and the feedback.
  StartResult StartProgram(const QString& command_line) override;

  // Hands the inherited tokens to the next start, when no feedback of its own is set.
  void AnnounceFinalStart() override;

  // When no feedback of its own is set: an inherited DESKTOP_STARTUP_ID that no start took
  // is given back with a "remove" message on the X server at DISPLAY; an inherited
  // XDG_ACTIVATION_TOKEN is dropped.
  void EndRun() override;

  // Makes `feedback` announce every start from now on; the tokens this process was given go
  // to none then. Null goes back to handing them on. `feedback` must outlive its use here.
  void SetLaunchFeedback(LaunchFeedback* feedback);

  // The windowed message box; where none can be shown, one line "<title>: <text>" on
  // standard error (title "Quorvenex 1.0" when empty, line breaks as spaces), answering kOk
  // for a notice and kNo, the safe answer, for a question.
  MessageAnswer ShowMessage(const QString& text, MessageButtons buttons, MessageIcon icon,
                            const QString& title) override;

  // The windowed message box with `text`; where none can be shown, the line of ShowMessage
  // and then "quorvenex:   reason: <reason>" (line breaks as spaces) on standard error.
  void ShowNotice(const QString& text, const QString& reason) override;

  // The windowed chooser; nothing without one.
  std::optional<QString> ChooseFile(QObject* owner) override;

  // Starts ProgramDirectory()/quorvenex-help with `help_path` as its one argument, with the
  // feedback. Returns false when it cannot be started.
  bool OpenHelp(const QString& help_path) override;

  // Forwards to the windowed services; nothing to do without them.
  void SetHelpFile(const QString& help_path) override;

  // The folder of /proc/self/exe, symbolic links resolved.
  QString ProgramDirectory() override;

  // argv[1..] (of `argc` entries, the program's name first), each decoded from the locale's
  // encoding.
  static QStringList ArgumentsOf(int argc, char** argv);

  // The windowed screen size; empty without one (command-line mode places no windows).
  QSize ScreenSize() override;

  // The batches' entries in BatchEntryFiles::DefaultFolders(), as BatchEntryFiles finds,
  // writes and removes them; Exec runs BatchEntryFiles::ProgramForExec of
  // executable_file::Path() and the name the program was invoked as.
  QList<BatchEntry> BatchEntries() override;
  BatchEntryWrite WriteBatchEntry(BatchEntryKind kind, const QString& batch,
                                  const QString& path) override;
  QString RemoveBatchEntry(const QString& path) override;

 private:
  WindowedServices* windowed_;
  QString invoked_as_;  // argv[0]
  InheritedLaunchTokens inherited_tokens_;
  LaunchFeedback* feedback_ = &inherited_tokens_;
  QString program_directory_;                   // found on first use
  std::optional<BatchEntryFiles> entry_files_;  // made on first use

  BatchEntryFiles& EntryFiles();
};

}  // namespace quorvenex
