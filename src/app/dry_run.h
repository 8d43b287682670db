#pragma once

#include <QString>

#include "platform/desktop_services.h"
#include "platform/forwarding_desktop_services.h"

namespace quorvenex {

class OutputChannel;
class SettingsStore;
struct CommandLineOutcome;

// The desktop services of a dry run: StartProgram works out what a command line would start
// (process_launcher::Plan and Check) and writes one line a start to `out`,
// the file that would run and its arguments, each quoted so that a shell reads it back
// (ShellQuoted), as "(cd FOLDER && …)" when the program would start in a folder not ours; it
// starts nothing. The notice of a start that could not be made writes
// "# cannot start: <reason>" there instead. Everything else goes to `others`.
class DryRunServices : public ForwardingDesktopServices {
 public:
  // `others` must outlive this object.
  DryRunServices(DesktopServices& others, OutputChannel& out)
      : ForwardingDesktopServices(others), out_(out) {}

  StartResult StartProgram(const QString& command_line) override;
  void ShowNotice(const QString& text, const QString& reason) override;

  // Nothing: no start reaches `others`, so none is there to hand the start-up tokens to.
  void AnnounceFinalStart() override {}

 private:
  void WriteLine(const QString& line);

  OutputChannel& out_;
};

// --dry-run: the start-up sequence's reads, then RunBatch with DryRunServices over `services`
// writing to `out_fd`. Nothing is started and nothing is written to the store. The outcome is
// the one a real run would have before it writes its settings back, or a write error
// (OutputChannel::Finish); a settings file that could not be read is told through `services`
// (RefuseUnreadableStore), and nothing is written to `out_fd`.
CommandLineOutcome DryRunBatch(SettingsStore& store, DesktopServices& services, const QString& name,
                               int out_fd);

// `word` as a POSIX shell reads it back: as it is when it holds only letters, digits and
// _@%+=:,./- ; else in '…' (a ' written '\''); one holding control characters (a line break,
// a tab) as $'…' with C escapes, which bash, zsh and ksh read.
QString ShellQuoted(const QString& word);

}  // namespace quorvenex
