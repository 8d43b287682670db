#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "platform/desktop_services.h"

namespace quorvenex::testing {

// DesktopServices that records what the logic asked for and answers as told.
class FakeDesktopServices : public DesktopServices {
 public:
  struct Message {
    QString text;
    MessageButtons buttons;
    MessageIcon icon;
    QString title;
  };
  // One event in call order: "start:<command>" or "message:<text>".
  QStringList events;
  QStringList started;
  QList<Message> messages;
  QStringList opened_help;
  QString help_file;

  // Commands whose start fails.
  QSet<QString> failing;
  // Answers for confirmations, taken in order; kYes when none is left.
  QList<MessageAnswer> answers;
  // Answers for ChooseFile, taken in order; a cancel when none is left.
  QList<std::optional<QString>> chosen_files;
  QList<QObject*> chooser_owners;
  // Called from ShowMessage, for tests that look at the state while a box is up.
  std::function<void(const Message&)> on_message;
  // Called from StartProgram before it answers.
  std::function<void(const QString&)> on_start;
  bool help_viewer_fails = false;
  // The number of events there were when AnnounceFinalStart last came, or -1.
  qsizetype final_start_announced_at = -1;

  // The batches' desktop entries that BatchEntries finds; WriteBatchEntry and
  // RemoveBatchEntry change them. A new entry's path is "/shortcuts/<batch>.desktop" or
  // "/autostart/<batch>.desktop".
  QList<BatchEntry> batch_entries;
  // Entry files whose write or removal fails, with the reason "Permission denied".
  QSet<QString> failing_entries;

  QString program_directory = QStringLiteral("/opt/quorvenex");
  QSize screen_size{1024 * 15, 768 * 15};

  StartResult StartProgram(const QString& command_line) override;
  void AnnounceFinalStart() override { final_start_announced_at = events.size(); }
  MessageAnswer ShowMessage(const QString& text, MessageButtons buttons, MessageIcon icon,
                            const QString& title) override;
  std::optional<QString> ChooseFile(QObject* owner) override;
  bool OpenHelp(const QString& help_path) override;
  void SetHelpFile(const QString& help_path) override { help_file = help_path; }
  QString ProgramDirectory() override { return program_directory; }
  QSize ScreenSize() override { return screen_size; }
  QList<BatchEntry> BatchEntries() override { return batch_entries; }
  BatchEntryWrite WriteBatchEntry(BatchEntryKind kind, const QString& batch,
                                  const QString& path) override;
  QString RemoveBatchEntry(const QString& path) override;
};

}  // namespace quorvenex::testing
