// The desktop services of the running program: the fallbacks without a display, what is
// forwarded to the windowed half, the program's arguments and folder, and the help viewer.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <unistd.h>

#include <functional>
#include <memory>

#include "platform/system/system_desktop_services.h"
#include "platform/windowed_services.h"
#include "test_files.h"
#include "test_processes.h"

using quorvenex::MessageAnswer;
using quorvenex::MessageButtons;
using quorvenex::MessageIcon;
using quorvenex::SystemDesktopServices;
using quorvenex::WindowedServices;
using namespace quorvenex::testing;

Q_DECLARE_METATYPE(MessageButtons)
Q_DECLARE_METATYPE(MessageAnswer)

namespace {

const QString kProbe = QStringLiteral(QUORVENEX_PROBE);

// Windowed services that answer as told and record what they were asked.
class FakeWindowed : public WindowedServices {
 public:
  std::optional<MessageAnswer> answer;
  std::optional<QString> chosen;
  std::optional<QSize> screen;
  QStringList calls;
  QObject* owner = nullptr;

  std::optional<MessageAnswer> ShowMessage(const QString& text, MessageButtons buttons,
                                           MessageIcon icon, const QString& title) override {
    calls.append(QStringLiteral("message:%1|%2|%3|%4")
                     .arg(text)
                     .arg(static_cast<int>(buttons))
                     .arg(static_cast<int>(icon))
                     .arg(title));
    return answer;
  }
  std::optional<QString> ChooseFile(QObject* chooser_owner) override {
    owner = chooser_owner;
    return chosen;
  }
  void SetHelpFile(const QString& help_path) override { calls.append("help:" + help_path); }
  std::optional<QSize> ScreenSize() override { return screen; }
};

// What `call` writes to standard error.
QByteArray CaptureStandardError(const std::function<void()>& call) {
  QTemporaryFile capture;
  if (!capture.open()) return "cannot capture";
  fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  ::dup2(capture.handle(), STDERR_FILENO);
  call();
  fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  capture.seek(0);
  return capture.readAll();
}

ProcessRun RunProbe(const QString& program, const QStringList& arguments) {
  return RunProcess(program, arguments, QProcessEnvironment::systemEnvironment(), 20000);
}

}  // namespace

class SystemDesktopServicesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void messageFallsBackToOneLineOnStandardError_data();
  void messageFallsBackToOneLineOnStandardError();
  void noticeLineIsFollowedByItsReason();
  void windowedAnswersAreForwarded();
  void argumentsOf_data();
  void argumentsOf();
  void programDirectoryResolvesLinks();
  void openHelpStartsTheViewerNextToTheProgram();
};

void SystemDesktopServicesTest::messageFallsBackToOneLineOnStandardError_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<MessageButtons>("buttons");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QByteArray>("line");
  QTest::addColumn<MessageAnswer>("answer");

  QTest::newRow("notice") << "The file you specified (x) was not found.  Check to make sure "
                             "it exists, and try again."
                          << MessageButtons::kOk << QString()
                          << QByteArray(
                                 "Quorvenex 1.0: The file you specified (x) was not "
                                 "found.  Check to make sure it exists, and try again.\n")
                          << MessageAnswer::kOk;
  QTest::newRow("line breaks become spaces")
      << "one\ntwo\r\nthree\rfour\n"
      << MessageButtons::kOk << QString() << QByteArray("Quorvenex 1.0: one two three four \n")
      << MessageAnswer::kOk;
  QTest::newRow("question takes the safe answer")
      << "Delete Work?" << MessageButtons::kYesNo << "Delete Batch"
      << QByteArray("Delete Batch: Delete Work?\n") << MessageAnswer::kNo;
  QTest::newRow("text beyond ASCII") << QStringLiteral("Wörk ✓") << MessageButtons::kOk << QString()
                                     << QByteArray("Quorvenex 1.0: Wörk ✓\n") << MessageAnswer::kOk;
}

void SystemDesktopServicesTest::messageFallsBackToOneLineOnStandardError() {
  QFETCH(QString, text);
  QFETCH(MessageButtons, buttons);
  QFETCH(QString, title);
  QFETCH(QByteArray, line);
  QFETCH(MessageAnswer, answer);

  const MessageIcon icon =
      buttons == MessageButtons::kYesNo ? MessageIcon::kQuestion : MessageIcon::kNone;
  // Without windowed services, and with ones that can open no display.
  FakeWindowed no_display;
  for (WindowedServices* windowed :
       {static_cast<WindowedServices*>(nullptr), static_cast<WindowedServices*>(&no_display)}) {
    SystemDesktopServices services(0, nullptr, windowed);
    MessageAnswer got = MessageAnswer::kYes;
    const QByteArray err =
        CaptureStandardError([&] { got = services.ShowMessage(text, buttons, icon, title); });
    QCOMPARE(err, line);
    QCOMPARE(got, answer);
  }
  QCOMPARE(no_display.calls.size(), 1);
}

void SystemDesktopServicesTest::noticeLineIsFollowedByItsReason() {
  const QString notice = QStringLiteral(
      "The file you specified (/apps/x.desktop) was not found.  Check to make sure it exists, "
      "and try again.");
  const QString reason = QStringLiteral("/apps/x.desktop: TryExec program \"foo\" not found");
  FakeWindowed no_display;
  for (WindowedServices* windowed :
       {static_cast<WindowedServices*>(nullptr), static_cast<WindowedServices*>(&no_display)}) {
    SystemDesktopServices services(0, nullptr, windowed);
    const QByteArray err = CaptureStandardError([&] { services.ShowNotice(notice, reason); });
    QCOMPARE(err, "Quorvenex 1.0: " + notice.toUtf8() +
                      "\nquorvenex:   reason: /apps/x.desktop: TryExec program \"foo\" not "
                      "found\n");
  }
  // A reason of several lines stays one line.
  SystemDesktopServices alone(0, nullptr, nullptr);
  QCOMPARE(CaptureStandardError([&] { alone.ShowNotice(QStringLiteral("x"), "a\nb\r\nc"); }),
           QByteArray("Quorvenex 1.0: x\nquorvenex:   reason: a b c\n"));

  // A box that can be shown shows the notice alone, and nothing goes to standard error.
  FakeWindowed windowed;
  windowed.answer = MessageAnswer::kOk;
  SystemDesktopServices services(0, nullptr, &windowed);
  QCOMPARE(CaptureStandardError([&] { services.ShowNotice(notice, reason); }), QByteArray());
  QCOMPARE(windowed.calls, QStringList{"message:" + notice + "|0|0|"});
}

void SystemDesktopServicesTest::windowedAnswersAreForwarded() {
  QObject owner;
  {
    SystemDesktopServices alone(0, nullptr, nullptr);
    QCOMPARE(alone.ScreenSize(), QSize());
    QCOMPARE(alone.ChooseFile(&owner), std::nullopt);
    alone.SetHelpFile(QStringLiteral("/opt/q/Quorvenex.hlp"));  // nothing to forward to
  }

  FakeWindowed windowed;
  SystemDesktopServices services(0, nullptr, &windowed);
  QCOMPARE(services.ScreenSize(), QSize());
  QCOMPARE(services.ChooseFile(&owner), std::nullopt);
  QCOMPARE(windowed.owner, &owner);

  windowed.answer = MessageAnswer::kYes;
  windowed.chosen = QStringLiteral("/opt/My Tools/run");
  windowed.screen = QSize(28800, 16200);
  MessageAnswer answer = MessageAnswer::kOk;
  const QByteArray err = CaptureStandardError([&] {
    answer = services.ShowMessage(QStringLiteral("Delete?"), MessageButtons::kYesNo,
                                  MessageIcon::kQuestion, QStringLiteral("Delete Batch"));
  });
  QCOMPARE(answer, MessageAnswer::kYes);
  QCOMPARE(err, QByteArray());
  QCOMPARE(services.ChooseFile(&owner), QStringLiteral("/opt/My Tools/run"));
  QCOMPARE(services.ScreenSize(), QSize(28800, 16200));
  services.SetHelpFile(QStringLiteral("/opt/q/Quorvenex.hlp"));
  QCOMPARE(windowed.calls,
           (QStringList{"message:Delete?|1|1|Delete Batch", "help:/opt/q/Quorvenex.hlp"}));
}

void SystemDesktopServicesTest::argumentsOf_data() {
  QTest::addColumn<QList<QByteArray>>("argv");
  QTest::addColumn<QString>("expected");

  QTest::newRow("none") << QList<QByteArray>{"quorvenex"} << QString();
  QTest::newRow("one") << QList<QByteArray>{"quorvenex", "Work"} << "Work";
  QTest::newRow("joined by single spaces")
      << QList<QByteArray>{"quorvenex", "My", "Daily  Work"} << "My Daily  Work";
  QTest::newRow("quotes kept") << QList<QByteArray>{"quorvenex", "\"Work\""} << "\"Work\"";
  QTest::newRow("empty arguments kept") << QList<QByteArray>{"quorvenex", "a", "", "b"} << "a  b";
  QTest::newRow("UTF-8") << QList<QByteArray>{"quorvenex", "W\xc3\xb6rk"} << QStringLiteral("Wörk");
}

void SystemDesktopServicesTest::argumentsOf() {
  QFETCH(QList<QByteArray>, argv);
  QFETCH(QString, expected);

  std::vector<char*> pointers;
  for (QByteArray& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  const QStringList arguments =
      SystemDesktopServices::ArgumentsOf(static_cast<int>(argv.size()), pointers.data());
  QCOMPARE(arguments.join(QLatin1Char(' ')), expected);
}

void SystemDesktopServicesTest::programDirectoryResolvesLinks() {
  const QString expected = QFileInfo(kProbe).canonicalPath();
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString link = dir.path() + QStringLiteral("/linked quorvenex");
  QVERIFY(QFile::link(kProbe, link));

  const ProcessRun run = RunProbe(link, {QStringLiteral("program-dir")});
  QCOMPARE(run.status, 0);
  QCOMPARE(run.out, expected.toLocal8Bit() + '\n');

  SystemDesktopServices services(0, nullptr, nullptr);
  QCOMPARE(services.ProgramDirectory(),
           QFileInfo(QCoreApplication::arguments().constFirst()).canonicalPath());
}

void SystemDesktopServicesTest::openHelpStartsTheViewerNextToTheProgram() {
  // A copy of the probe plays the program, next to a viewer that records its arguments.
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString program = dir.path() + QStringLiteral("/quorvenex");
  const QString viewer = dir.path() + QStringLiteral("/quorvenex-help");
  const QString out = dir.path() + QStringLiteral("/viewer-arguments");
  QVERIFY(QFile::copy(kProbe, program));
  QVERIFY(WriteFile(viewer,
                    "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0-out.tmp\" && "
                    "mv \"$0-out.tmp\" \"$(dirname \"$0\")/viewer-arguments\"\n",
                    kExecutableFile));
  const QString help = QStringLiteral("/opt/My Tools/Quorvenex.hlp");

  ProcessRun run = RunProbe(program, {QStringLiteral("open-help"), help});
  QCOMPARE(run.out, QByteArray("1\n"));
  QVERIFY(WaitForFile(out));
  QFile file(out);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), "1\n" + help.toLocal8Bit() + '\n');

  QVERIFY(QFile::remove(viewer));
  run = RunProbe(program, {QStringLiteral("open-help"), help});
  QCOMPARE(run.out, QByteArray("0\n"));
}

QTEST_GUILESS_MAIN(SystemDesktopServicesTest)
#include "system_desktop_services_test.moc"
