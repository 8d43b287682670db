// Services over a forwarding base: every operation they do not override reaches the target
// with its arguments, and its answer comes back; the target's own notice is used, not the
// base's default.
#include <QTest>

#include "fake_desktop_services.h"
#include "platform/forwarding_desktop_services.h"

using namespace quorvenex;
using quorvenex::testing::FakeDesktopServices;

namespace {

// Also records notices with their reasons and the end of a run.
class Target : public FakeDesktopServices {
 public:
  QStringList notices;
  bool ended = false;

  void ShowNotice(const QString& text, const QString& reason) override {
    notices.append(text + u'|' + reason);
  }
  void EndRun() override { ended = true; }
};

}  // namespace

class ForwardingDesktopServicesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void forwardsEveryOperation() {
    Target target;
    target.failing.insert(QStringLiteral("broken"));
    target.answers = {MessageAnswer::kNo};
    target.chosen_files = {QStringLiteral("/chosen")};
    target.help_viewer_fails = true;
    target.program_directory = QStringLiteral("/opt/here");
    target.screen_size = QSize(300, 200);
    target.failing_entries.insert(QStringLiteral("/shortcuts/Locked.desktop"));
    ForwardingDesktopServices services(target);

    QCOMPARE(services.StartProgram(QStringLiteral("tool a")).started, 1);
    QCOMPARE(services.StartProgram(QStringLiteral("broken")).failures.size(), 1);
    services.AnnounceFinalStart();
    QCOMPARE(target.final_start_announced_at, 2);
    services.EndRun();
    QVERIFY(target.ended);

    QCOMPARE(services.ShowMessage(QStringLiteral("Sure?"), MessageButtons::kYesNo,
                                  MessageIcon::kQuestion, QStringLiteral("Title")),
             MessageAnswer::kNo);
    QCOMPARE(target.messages.size(), 1);
    QCOMPARE(target.messages[0].text, QStringLiteral("Sure?"));
    QCOMPARE(target.messages[0].icon, MessageIcon::kQuestion);
    QCOMPARE(target.messages[0].title, QStringLiteral("Title"));
    services.ShowNotice(QStringLiteral("Gone"), QStringLiteral("why"));
    QCOMPARE(target.notices, QStringList{QStringLiteral("Gone|why")});
    QCOMPARE(target.messages.size(), 1);

    QObject owner;
    QCOMPARE(services.ChooseFile(&owner), std::optional<QString>(QStringLiteral("/chosen")));
    QCOMPARE(target.chooser_owners, QList<QObject*>{&owner});
    QVERIFY(!services.OpenHelp(QStringLiteral("/help.hlp")));
    services.SetHelpFile(QStringLiteral("/f1.hlp"));
    QCOMPARE(target.opened_help, QStringList{QStringLiteral("/help.hlp")});
    QCOMPARE(target.help_file, QStringLiteral("/f1.hlp"));
    QCOMPARE(services.ProgramDirectory(), QStringLiteral("/opt/here"));
    QCOMPARE(services.ScreenSize(), QSize(300, 200));

    const BatchEntryWrite written =
        services.WriteBatchEntry(BatchEntryKind::kAutostart, QStringLiteral("Work"), QString());
    QCOMPARE(written.path, QStringLiteral("/autostart/Work.desktop"));
    QCOMPARE(written.error, QString());
    QCOMPARE(
        services.WriteBatchEntry(BatchEntryKind::kShortcut, QStringLiteral("Locked"), QString())
            .error,
        QStringLiteral("Permission denied"));
    QCOMPARE(services.BatchEntries().size(), 1);
    QCOMPARE(services.BatchEntries()[0].batch, QStringLiteral("Work"));
    QCOMPARE(services.RemoveBatchEntry(written.path), QString());
    QVERIFY(target.batch_entries.isEmpty());
  }
};

QTEST_GUILESS_MAIN(ForwardingDesktopServicesTest)
#include "forwarding_desktop_services_test.moc"
