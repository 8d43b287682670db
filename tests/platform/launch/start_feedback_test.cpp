// Start-up tokens in a started program's environment: with a feedback, each start's own and
// never the one we were started with; without one, as in command-line mode, ours goes to
// the last start of a run only.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "platform/launch/launch_feedback.h"
#include "platform/system/system_desktop_services.h"
#include "probe_record.h"
#include "test_files.h"

using quorvenex::LaunchFeedback;
using quorvenex::LaunchInfo;
using quorvenex::SystemDesktopServices;
using namespace quorvenex::testing;

namespace {

const QString kProbe = QStringLiteral(QUORVENEX_PROBE);
const QString kStartupId = QStringLiteral("DESKTOP_STARTUP_ID");
const QString kActivationToken = QStringLiteral("XDG_ACTIVATION_TOKEN");

// Hands out "own-<n>" ids and records what it was told.
class FakeFeedback : public LaunchFeedback {
 public:
  QList<LaunchInfo> announced;
  QList<bool> finished;

  QList<QByteArray> Announce(const LaunchInfo& info) override {
    announced.append(info);
    return {"DESKTOP_STARTUP_ID=own-" + QByteArray::number(announced.size())};
  }
  void Finish(bool started) override { finished.append(started); }
};

void SetInheritedTokens() {
  qputenv("DESKTOP_STARTUP_ID", "launcher-1-box-quorvenex-1_TIME99");
  qputenv("XDG_ACTIVATION_TOKEN", "token-from-launcher");
}

}  // namespace

class StartFeedbackTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();
  void withoutFeedbackTheLastStartGetsOurTokens();
  void feedbackGivesEachStartItsOwn();
  void commandLineRunHandsOurTokenToTheLastItem();

 private:
  // Starts the probe through `services` and returns what it recorded.
  ProbeRecord StartProbe(SystemDesktopServices& services, const QString& command_suffix = {});

  std::unique_ptr<QTemporaryDir> dir_;
  int starts_ = 0;
};

void StartFeedbackTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
}

void StartFeedbackTest::cleanup() {
  qunsetenv("DESKTOP_STARTUP_ID");
  qunsetenv("XDG_ACTIVATION_TOKEN");
}

ProbeRecord StartFeedbackTest::StartProbe(SystemDesktopServices& services,
                                          const QString& command_suffix) {
  const QString out = dir_->filePath(QStringLiteral("record%1").arg(++starts_));
  qputenv("QUORVENEX_PROBE_RECORD", out.toLocal8Bit());
  const quorvenex::StartResult result = services.StartProgram(kProbe + command_suffix);
  qunsetenv("QUORVENEX_PROBE_RECORD");
  if (result.started != 1) {
    qWarning("%s", qPrintable(result.failures.join(QLatin1Char('\n'))));
    return {};
  }
  if (!WaitForFile(out)) return {};
  return ReadProbeRecord(out);
}

void StartFeedbackTest::withoutFeedbackTheLastStartGetsOurTokens() {
  SetInheritedTokens();
  SystemDesktopServices services(0, nullptr, nullptr);
  const ProbeRecord first = StartProbe(services);
  QVERIFY(first.read);
  // Taken from our environment, so that nothing started later inherits them.
  QVERIFY(!qEnvironmentVariableIsSet("DESKTOP_STARTUP_ID"));
  QVERIFY(!qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
  const ProbeRecord second = StartProbe(services);
  services.AnnounceFinalStart();
  const ProbeRecord last = StartProbe(services);
  const ProbeRecord after = StartProbe(services);

  for (const ProbeRecord* record : {&first, &second, &after}) {
    QVERIFY(record->read);
    QVERIFY(!record->fields.contains(kStartupId));
    QVERIFY(!record->fields.contains(kActivationToken));
  }
  QVERIFY(last.read);
  QCOMPARE(last.fields.value(kStartupId), QStringLiteral("launcher-1-box-quorvenex-1_TIME99"));
  QCOMPARE(last.fields.value(kActivationToken), QStringLiteral("token-from-launcher"));
}

void StartFeedbackTest::feedbackGivesEachStartItsOwn() {
  QVERIFY(WriteFile(dir_->filePath(QStringLiteral("Recorder.desktop")),
                    "[Desktop Entry]\nType=Application\nName=The Recorder\nIcon=rec-icon\n"
                    "StartupWMClass=Rec\nExec=" +
                        kProbe.toUtf8() + " %f\n",
                    kPlainFile));
  SetInheritedTokens();
  FakeFeedback feedback;
  SystemDesktopServices services(0, nullptr, nullptr);
  services.SetLaunchFeedback(&feedback);

  const ProbeRecord first = StartProbe(services, QStringLiteral(" x"));
  services.AnnounceFinalStart();  // no effect: the feedback makes the tokens
  const QString entry = dir_->filePath(QStringLiteral("Recorder.desktop"));
  const QString out = dir_->filePath(QStringLiteral("entry-record"));
  qputenv("QUORVENEX_PROBE_RECORD", out.toLocal8Bit());
  QCOMPARE(services.StartProgram(entry + QStringLiteral(" /srv/doc.txt")).started, 1);
  qunsetenv("QUORVENEX_PROBE_RECORD");
  QCOMPARE(services.StartProgram(dir_->filePath(QStringLiteral("missing"))).started, 0);
  QVERIFY(WaitForFile(out));
  const ProbeRecord second = ReadProbeRecord(out);

  QVERIFY(first.read);
  QCOMPARE(first.fields.value(kStartupId), QStringLiteral("own-1"));
  QVERIFY(!first.fields.contains(kActivationToken));
  QCOMPARE(second.argv, (QStringList{kProbe, "/srv/doc.txt"}));
  QCOMPARE(second.fields.value(kStartupId), QStringLiteral("own-2"));
  QVERIFY(!second.fields.contains(kActivationToken));

  QCOMPARE(feedback.finished, (QList<bool>{true, true, false}));
  QCOMPARE(feedback.announced.size(), 3);
  QCOMPARE(feedback.announced[0].executable, kProbe);
  QCOMPARE(feedback.announced[0].name, QFileInfo(kProbe).fileName());
  QCOMPARE(feedback.announced[1].executable, kProbe);
  QCOMPARE(feedback.announced[1].name, QStringLiteral("The Recorder"));
  QCOMPARE(feedback.announced[1].icon, QStringLiteral("rec-icon"));
  QCOMPARE(feedback.announced[1].wm_class, QStringLiteral("Rec"));
}

void StartFeedbackTest::commandLineRunHandsOurTokenToTheLastItem() {
  // The real program in command-line mode, no display: the last item started gets the
  // token, though an empty item follows it.
  const QString recorder = dir_->filePath(QStringLiteral("rec.sh"));
  QVERIFY(
      WriteFile(recorder,
                "#!/bin/sh\n"
                "out=\"$(dirname \"$0\")/out-$1\"\n"
                "printf '%s\\n' \"${DESKTOP_STARTUP_ID-none}\" \"${XDG_ACTIVATION_TOKEN-none}\" "
                "> \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n",
                kExecutableFile));
  QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("config/Quorvenex")));
  QVERIFY(WriteFile(dir_->filePath(QStringLiteral("config/Quorvenex/settings.ini")),
                    "[Program]\nNumBatches=1\nBatch1=Work\n[Work]\nNumItems=4\nItem1=" +
                        recorder.toUtf8() + " first\nItem2=" + recorder.toUtf8() +
                        " second\nItem3=" + recorder.toUtf8() + " last\nItem4=\n",
                    kPlainFile));

  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_->filePath(QStringLiteral("config")));
  env.insert(kStartupId, QStringLiteral("launcher-1-box-quorvenex-1_TIME99"));
  env.insert(kActivationToken, QStringLiteral("token-from-launcher"));
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  process.setProcessEnvironment(env);
  process.start(qEnvironmentVariable("QUORVENEX_BIN_DIR") + QStringLiteral("/quorvenex"),
                {QStringLiteral("Work")});
  QVERIFY(process.waitForFinished(30000));
  QCOMPARE(process.exitCode(), 0);

  auto read = [&](const char* name) {
    const QString path = dir_->filePath(QStringLiteral("out-") + QLatin1String(name));
    QFile file(path);
    return WaitForFile(path) && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                               : QByteArray("unread");
  };
  QCOMPARE(read("first"), QByteArray("none\nnone\n"));
  QCOMPARE(read("second"), QByteArray("none\nnone\n"));
  QCOMPARE(read("last"), QByteArray("launcher-1-box-quorvenex-1_TIME99\ntoken-from-launcher\n"));
}

QTEST_GUILESS_MAIN(StartFeedbackTest)
#include "start_feedback_test.moc"
