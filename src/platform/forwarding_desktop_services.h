#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <optional>

#include "platform/desktop_services.h"

class QObject;

namespace quorvenex {

// DesktopServices that hand every operation to `target`, each as it is called, with its
// contract unchanged. A class that changes a few operations of other services derives from
// this and overrides only those, so that an operation added to DesktopServices reaches the
// target without a change there.
class ForwardingDesktopServices : public DesktopServices {
 public:
  // `target` must outlive this object.
  explicit ForwardingDesktopServices(DesktopServices& target) : target_(target) {}

  StartResult StartProgram(const QString& command_line) override {
    return target_.StartProgram(command_line);
  }
  void AnnounceFinalStart() override { target_.AnnounceFinalStart(); }
  void EndRun() override { target_.EndRun(); }
  MessageAnswer ShowMessage(const QString& text, MessageButtons buttons, MessageIcon icon,
                            const QString& title) override {
    return target_.ShowMessage(text, buttons, icon, title);
  }
  void ShowNotice(const QString& text, const QString& reason) override {
    target_.ShowNotice(text, reason);
  }
  std::optional<QString> ChooseFile(QObject* owner) override { return target_.ChooseFile(owner); }
  bool OpenHelp(const QString& help_path) override { return target_.OpenHelp(help_path); }
  void SetHelpFile(const QString& help_path) override { target_.SetHelpFile(help_path); }
  QString ProgramDirectory() override { return target_.ProgramDirectory(); }
  QSize ScreenSize() override { return target_.ScreenSize(); }
  QList<BatchEntry> BatchEntries() override { return target_.BatchEntries(); }
  BatchEntryWrite WriteBatchEntry(BatchEntryKind kind, const QString& batch,
                                  const QString& path) override {
    return target_.WriteBatchEntry(kind, batch, path);
  }
  QString RemoveBatchEntry(const QString& path) override { return target_.RemoveBatchEntry(path); }

 private:
  DesktopServices& target_;
};

}  // namespace quorvenex
