#include "fake_desktop_services.h"

namespace quorvenex::testing {

StartResult FakeDesktopServices::StartProgram(const QString& command_line) {
  if (on_start) on_start(command_line);
  events.append(QStringLiteral("start:") + command_line);
  if (failing.contains(command_line)) {
    return StartResult{0, {QStringLiteral("No such file or directory")}};
  }
  started.append(command_line);
  return StartResult{1, {}};
}

MessageAnswer FakeDesktopServices::ShowMessage(const QString& text, MessageButtons buttons,
                                               MessageIcon icon, const QString& title) {
  const Message message{text, buttons, icon, title};
  events.append(QStringLiteral("message:") + text);
  messages.append(message);
  if (on_message) on_message(message);
  if (buttons == MessageButtons::kOk) return MessageAnswer::kOk;
  return answers.isEmpty() ? MessageAnswer::kYes : answers.takeFirst();
}

std::optional<QString> FakeDesktopServices::ChooseFile(QObject* owner) {
  chooser_owners.append(owner);
  return chosen_files.isEmpty() ? std::nullopt : chosen_files.takeFirst();
}

bool FakeDesktopServices::OpenHelp(const QString& help_path) {
  opened_help.append(help_path);
  return !help_viewer_fails;
}

BatchEntryWrite FakeDesktopServices::WriteBatchEntry(BatchEntryKind kind, const QString& batch,
                                                     const QString& path) {
  const QString written =
      !path.isEmpty() ? path
                      : QStringLiteral("/%1/%2.desktop")
                            .arg(kind == BatchEntryKind::kShortcut ? QStringLiteral("shortcuts")
                                                                   : QStringLiteral("autostart"),
                                 batch);
  if (failing_entries.contains(written)) {
    return BatchEntryWrite{written, QStringLiteral("Permission denied")};
  }
  for (BatchEntry& entry : batch_entries) {
    if (entry.path == written) {
      entry.batch = batch;
      return BatchEntryWrite{written, QString()};
    }
  }
  batch_entries.append(BatchEntry{kind, batch, written});
  return BatchEntryWrite{written, QString()};
}

QString FakeDesktopServices::RemoveBatchEntry(const QString& path) {
  if (failing_entries.contains(path)) return QStringLiteral("Permission denied");
  batch_entries.removeIf([&](const BatchEntry& entry) { return entry.path == path; });
  return QString();
}

}  // namespace quorvenex::testing
