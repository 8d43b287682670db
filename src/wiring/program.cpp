#include "wiring/program.h"

#include <signal.h>
#include <unistd.h>

#include "app/batch_entries.h"
#include "app/command_line_mode.h"
#include "app/command_line_options.h"
#include "app/dry_run.h"
#include "app/lifecycle.h"
#include "app/output_channel.h"
#include "l10n/translations.h"
#include "platform/desktop_files/batch_entry_files.h"
#include "platform/executable_file.h"
#include "platform/launch/child_reaper.h"
#include "platform/module/gui_module.h"
#include "platform/system/system_desktop_services.h"
#include "platform/user_folders.h"
#include "platform/write_all.h"
#include "store/batch_store.h"
#include "store/file_settings_store.h"

namespace quorvenex {

namespace {

void Print(int fd, const QString& text) { WriteAll(fd, text.toLocal8Bit()); }

// The status of `outcome`, its diagnostic written to standard error.
int Report(const CommandLineOutcome& outcome) {
  if (!outcome.diagnostic.isEmpty()) Print(STDERR_FILENO, outcome.diagnostic + QLatin1Char('\n'));
  return outcome.status;
}

}  // namespace

int Main(int argc, char** argv) {
  l10n::LoadTranslations(executable_file::Directory());
  // A closed output (`quorvenex Work | head -1`) fails the writes to it, which then go
  // unread, instead of ending the run; the programs the run starts get the default back.
  ::signal(SIGPIPE, SIG_IGN);
  const CommandLineRequest request =
      ParseCommandLine(SystemDesktopServices::ArgumentsOf(argc, argv));
  using Action = CommandLineRequest::Action;
  switch (request.action) {
    case Action::kUsageError:
      Print(STDERR_FILENO, UsageErrorText(request.error));
      return kExitUsageError;
    case Action::kVersion:
      return Report(PrintOutcome(STDOUT_FILENO, VersionText().toLocal8Bit()));
    case Action::kHelp: {
      const FileSettingsStore store(user_folders::ConfigHome());
      const BatchEntryFiles::Folders folders = BatchEntryFiles::DefaultFolders();
      return Report(
          PrintOutcome(STDOUT_FILENO,
                       UsageText(store.SettingsPath(QString::fromLatin1(batch_store::kApplication)),
                                 folders.shortcuts, folders.autostart)
                           .toLocal8Bit()));
    }
    case Action::kWindow:
    case Action::kRun:
    case Action::kDryRun:
    case Action::kList:
    case Action::kComplete:
    case Action::kShortcut:
    case Action::kAutostart:
      break;
  }

  GuiModule gui;
  if (request.action == Action::kWindow) return gui.RunMainWindow(argc, argv);
  FileSettingsStore store(user_folders::ConfigHome());
  if (request.action == Action::kList) {
    const StartupState state = StartUp(store);
    const QStringList& names = state.batch_list.Base().rows;
    SystemDesktopServices services(argc, argv, nullptr);
    // An empty list would pass for the stored one.
    if (state.read_failure) return Report(RefuseUnreadableStore(services, *state.read_failure));
    return Report(PrintOutcome(
        STDOUT_FILENO,
        BatchListText(names, names.isEmpty() ? QList<BatchEntry>() : services.BatchEntries(),
                      request.null ? QChar(u'\0') : QChar(u'\n'))
            .toLocal8Bit()));
  }
  if (request.action == Action::kComplete) {
    // A name that starts with '-' would be read as an option before "--".
    const bool dash_allowed =
        request.options_ended || !request.batch_name.isEmpty() || !request.word.isEmpty();
    QByteArray words;
    for (const QString& word :
         NextNameWords(StartUp(store).batch_list.Base().rows, request.batch_name, request.word)) {
      if (!dash_allowed && word.startsWith(QLatin1Char('-'))) continue;
      words += CompletionQuoted(word, request.quote).toLocal8Bit() + '\n';
    }
    return Report(PrintOutcome(STDOUT_FILENO, words));
  }

  CommandLineOutcome outcome;
  if (request.action == Action::kShortcut || request.action == Action::kAutostart) {
    SystemDesktopServices services(argc, argv, nullptr);
    const StartupState state = StartUp(store);
    outcome =
        state.read_failure
            ? RefuseUnreadableStore(services, *state.read_failure)
            : ChangeBatchEntry(services, state.batch_list.Base().rows,
                               request.action == Action::kShortcut ? BatchEntryKind::kShortcut
                                                                   : BatchEntryKind::kAutostart,
                               request.batch_name, request.remove, STDOUT_FILENO);
  } else if (request.action == Action::kDryRun) {
    // Notices of a dry run go to standard error, never to a window.
    SystemDesktopServices services(argc, argv, nullptr);
    outcome = DryRunBatch(store, services, request.batch_name, STDOUT_FILENO);
  } else {
    // The run never waits for a program it starts; reaping them would only cost it time.
    ChildReaper::Instance().LetSystemReap();
    SystemDesktopServices services(argc, argv, &gui);
    outcome = RunCommandLine(store, services, request.batch_name);
  }
  return Report(outcome);
}

}  // namespace quorvenex
