#include "platform/system/system_desktop_services.h"

#include <unistd.h>

#include "l10n/translations.h"
#include "platform/display/x11_startup_remove.h"
#include "platform/executable_file.h"
#include "platform/launch/process_launcher.h"
#include "platform/windowed_services.h"
#include "platform/write_all.h"

namespace quorvenex {

namespace {

// `text` as one line of standard error: line breaks become spaces, and a line feed ends it.
QString OneLine(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return text + QLatin1Char('\n');
}

// A message box's text as its line on standard error, "<title>: <text>", the application
// title standing in for an empty `title`.
QString StandardErrorLine(const QString& title, const QString& text) {
  const QString shown_title = title.isEmpty() ? QString::fromLatin1(kApplicationTitle) : title;
  return shown_title + QStringLiteral(": ") + OneLine(text);
}

}  // namespace

SystemDesktopServices::SystemDesktopServices(int argc, char** argv, WindowedServices* windowed)
    : windowed_(windowed),
      invoked_as_(argc > 0 && argv != nullptr && argv[0] != nullptr
                      ? QString::fromLocal8Bit(argv[0])
                      : QString()) {}

QStringList SystemDesktopServices::ArgumentsOf(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    arguments.append(QString::fromLocal8Bit(argv[i]));
  }
  return arguments;
}

StartResult SystemDesktopServices::StartProgram(const QString& command_line) {
  return process_launcher::StartCommandLine(command_line, feedback_);
}

void SystemDesktopServices::AnnounceFinalStart() {
  if (feedback_ == &inherited_tokens_) inherited_tokens_.HandOnAtNextStart();
}

void SystemDesktopServices::EndRun() {
  if (feedback_ != &inherited_tokens_) return;
  const QByteArray prefix = QByteArrayLiteral("DESKTOP_STARTUP_ID=");
  for (const QByteArray& token : inherited_tokens_.TakeUnused()) {
    // An activation token has nothing to give back: it only expires.
    if (token.startsWith(prefix)) SendStartupRemove(qgetenv("DISPLAY"), token.mid(prefix.size()));
  }
}

void SystemDesktopServices::SetLaunchFeedback(LaunchFeedback* feedback) {
  feedback_ = feedback != nullptr ? feedback : &inherited_tokens_;
}

MessageAnswer SystemDesktopServices::ShowMessage(const QString& text, MessageButtons buttons,
                                                 MessageIcon icon, const QString& title) {
  if (windowed_ != nullptr) {
    if (const std::optional<MessageAnswer> answer =
            windowed_->ShowMessage(text, buttons, icon, title)) {
      return *answer;
    }
  }
  WriteAll(STDERR_FILENO, StandardErrorLine(title, text).toLocal8Bit());
  return buttons == MessageButtons::kYesNo ? MessageAnswer::kNo : MessageAnswer::kOk;
}

void SystemDesktopServices::ShowNotice(const QString& text, const QString& reason) {
  if (windowed_ != nullptr &&
      windowed_->ShowMessage(text, MessageButtons::kOk, MessageIcon::kNone, QString())) {
    return;
  }
  // Both lines in one write, so that no other output comes between them.
  WriteAll(STDERR_FILENO, (StandardErrorLine(QString(), text) + QStringLiteral("quorvenex:   ") +
                           l10n::Translate("Notices", "reason: %1").arg(OneLine(reason)))
                              .toLocal8Bit());
}

std::optional<QString> SystemDesktopServices::ChooseFile(QObject* owner) {
  if (windowed_ == nullptr) return std::nullopt;
  return windowed_->ChooseFile(owner);
}

bool SystemDesktopServices::OpenHelp(const QString& help_path) {
  const QString viewer = ProgramDirectory() + QStringLiteral("/quorvenex-help");
  return process_launcher::Start(StartOptions({viewer, help_path}).Feedback(feedback_))
      .failures.isEmpty();
}

void SystemDesktopServices::SetHelpFile(const QString& help_path) {
  if (windowed_ != nullptr) windowed_->SetHelpFile(help_path);
}

QString SystemDesktopServices::ProgramDirectory() {
  if (program_directory_.isEmpty()) program_directory_ = executable_file::Directory();
  return program_directory_;
}

BatchEntryFiles& SystemDesktopServices::EntryFiles() {
  if (!entry_files_) {
    entry_files_.emplace(BatchEntryFiles::DefaultFolders(),
                         BatchEntryFiles::ProgramForExec(executable_file::Path(), invoked_as_));
  }
  return *entry_files_;
}

QList<BatchEntry> SystemDesktopServices::BatchEntries() { return EntryFiles().Find(); }

BatchEntryWrite SystemDesktopServices::WriteBatchEntry(BatchEntryKind kind, const QString& batch,
                                                       const QString& path) {
  return EntryFiles().Write(kind, batch, path);
}

QString SystemDesktopServices::RemoveBatchEntry(const QString& path) {
  return EntryFiles().Remove(path);
}

QSize SystemDesktopServices::ScreenSize() {
  if (windowed_ != nullptr) {
    if (const std::optional<QSize> size = windowed_->ScreenSize()) return *size;
  }
  return QSize();
}

}  // namespace quorvenex
