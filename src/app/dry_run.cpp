/*
 * Runs a batch through the usual RunBatch, but with services whose StartProgram prints a shell
 * line for each program instead of starting it. DryRunBatch reads the start-up state first,
 * refuses if the settings could not be read, and otherwise lets the counts and failures that
 * StartProgram returns pass through RunOutcome to the exit status. All lines go through one
 * OutputChannel, which Finish flushes at the end.
 */
#include "app/dry_run.h"

#include <QDir>
#include <QRegularExpression>

#include "app/command_line_mode.h"
#include "app/lifecycle.h"
#include "app/output_channel.h"
#include "platform/launch/process_launcher.h"
#include "platform/native_text.h"
#include "runner/batch_runner.h"

namespace quorvenex {

namespace {

bool IsControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }

}  // namespace

StartResult DryRunServices::StartProgram(const QString& command_line) {
  StartResult result;
  for (const PlannedStart& planned : process_launcher::Plan(command_line)) {
    // Check is asked only about a start that Plan could work out. Either kind of error is recorded
    // and the loop goes on, so one bad start does not hide the others of the same command line.
    const QString error =
        planned.error.isEmpty() ? process_launcher::Check(planned.options) : planned.error;
    if (!error.isEmpty()) {
      result.failures.append(error);
      continue;
    }
    ++result.started;
    // The first word is the file that would run, not argv[0], which mid(1) leaves out.
    QStringList words{ShellQuoted(planned.options.File())};
    for (const QString& argument : planned.options.argv.mid(1)) words.append(ShellQuoted(argument));
    QString line = words.join(QLatin1Char(' '));
    const QString& folder = planned.options.working_folder;
    if (!folder.isEmpty() && folder != QDir::currentPath()) {
      line = QStringLiteral("(cd ") + ShellQuoted(folder) + QStringLiteral(" && ") + line +
             QLatin1Char(')');
    }
    WriteLine(line);
  }
  return result;
}

void DryRunServices::ShowNotice(const QString&, const QString& reason) {
  QString shown = reason;
  // A line break in the reason would end the shell comment and leave the rest as a command line of
  // its own, so control characters become spaces.
  for (QChar& c : shown) {
    if (IsControl(c)) c = QLatin1Char(' ');
  }
  WriteLine(QStringLiteral("# cannot start: ") + shown);
}

void DryRunServices::WriteLine(const QString& line) {
  // The bytes as the start would pass them, so that the shell reads back the same.
  out_.Write(EncodeNative(line + QLatin1Char('\n')));
}

CommandLineOutcome DryRunBatch(SettingsStore& store, DesktopServices& services, const QString& name,
                               int out_fd) {
  const StartupState state = StartUpToRun(store, name);
  // Told on standard error, as a run tells it: nothing the batch would start can be known.
  if (state.read_failure) return RefuseUnreadableStore(services, *state.read_failure);
  OutputChannel out(out_fd);
  DryRunServices dry_run(services, out);
  return out.Finish(RunOutcome(RunBatch(store, dry_run, name), state, name));
}

QString ShellQuoted(const QString& word) {
  static const QRegularExpression kPlain(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
  if (kPlain.match(word).hasMatch()) return word;
  // Inside single quotes only ' needs care: it's becomes 'it'\''s'. An empty word comes this way
  // too and gives ''.
  if (!std::any_of(word.cbegin(), word.cend(), IsControl)) {
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
  }
  QString quoted = QStringLiteral("$'");
  for (const QChar c : word) {
    switch (c.unicode()) {
      case '\\':
        quoted += QStringLiteral("\\\\");
        break;
      case '\'':
        quoted += QStringLiteral("\\'");
        break;
      case '\n':
        quoted += QStringLiteral("\\n");
        break;
      case '\t':
        quoted += QStringLiteral("\\t");
        break;
      case '\r':
        quoted += QStringLiteral("\\r");
        break;
      default:
        // Two digits with a leading zero keep the next character apart: a 7 followed by the digit
        // 1 gives \x071, whereas \x71 would read as q.
        quoted += IsControl(c) ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                               : QString(c);
        break;
    }
  }
  return quoted + QLatin1Char('\'');
}

}  // namespace quorvenex
