// Loading the window module on demand, through a copy of the probe that plays the program
// and a stand-in module that says when it is loaded and what it is asked.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "test_processes.h"

using namespace quorvenex::testing;

namespace {

const QString kProbe = QStringLiteral(QUORVENEX_PROBE);
const QString kFakeModule = QStringLiteral(QUORVENEX_FAKE_GUI_MODULE);

using Environment = QMap<QString, QString>;

}  // namespace

class GuiModuleTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void missingModuleIsReported();
  void runsTheMainWindowFromTheModule();
  void messagesNeedADisplay_data();
  void messagesNeedADisplay();

 private:
  ProcessRun RunProgram(const QStringList& arguments, const Environment& environment = {});
  QString Program() const { return dir_->path() + QStringLiteral("/quorvenex"); }
  void InstallModule() {
    QVERIFY(QFile::copy(kFakeModule, dir_->path() + QStringLiteral("/libquorvenex-gui.so")));
  }

  std::unique_ptr<QTemporaryDir> dir_;
};

void GuiModuleTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  QVERIFY(QFile::copy(kProbe, Program()));
}

// Runs the program copy with DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM removed and then
// `environment` added.
ProcessRun GuiModuleTest::RunProgram(const QStringList& arguments, const Environment& environment) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "FAKE_GUI_ANSWER"}) {
    env.remove(QString::fromLatin1(name));
  }
  for (auto it = environment.begin(); it != environment.end(); ++it) env.insert(it.key(), *it);
  return RunProcess(Program(), arguments, env, 20000);
}

void GuiModuleTest::missingModuleIsReported() {
  ProcessRun run = RunProgram({QStringLiteral("gui-main")});
  QCOMPARE(run.status, 1);
  QVERIFY2(run.err.startsWith("quorvenex: cannot load the window module: "), run.err);
  QVERIFY2(run.err.contains(dir_->path().toLocal8Bit() + "/libquorvenex-gui.so"), run.err);
  QCOMPARE(run.err.count('\n'), 1);
  QVERIFY(run.err.endsWith('\n'));

  // A message box that cannot be shown leaves the fallback to the caller.
  run = RunProgram({"gui-message", "Hello", "OK", "none", ""}, {{"DISPLAY", ":0"}});
  QCOMPARE(run.status, 0);
  QCOMPARE(run.out, QByteArray("answer:none\n"));
}

void GuiModuleTest::runsTheMainWindowFromTheModule() {
  InstallModule();
  const ProcessRun run = RunProgram({QStringLiteral("gui-main"), QStringLiteral("two words")});
  QCOMPARE(run.out, "loaded\nmain|" + Program().toLocal8Bit() + "|gui-main|two words\n");
  QCOMPARE(run.status, 43);
  QCOMPARE(run.err, QByteArray());
}

void GuiModuleTest::messagesNeedADisplay_data() {
  QTest::addColumn<Environment>("environment");
  QTest::addColumn<QStringList>("arguments");  // text, buttons, icon, title
  QTest::addColumn<QByteArray>("out");

  const QStringList notice{"The file you specified (x) was not found.", "OK", "none", ""};
  const QStringList question{"Delete Wörk?", "YesNo", "question", "Delete Batch"};
  const QByteArray notice_box = "loaded\nbox|The file you specified (x) was not found.|OK|none|\n";
  const QByteArray question_box = "loaded\nbox|Delete Wörk?|YesNo|question|Delete Batch\n";

  // Nobody could see a box: the module is not even loaded.
  QTest::newRow("no display") << Environment{} << notice << QByteArray("answer:none\n");
  QTest::newRow("empty DISPLAY") << Environment{{"DISPLAY", ""}} << notice
                                 << QByteArray("answer:none\n");
  QTest::newRow("offscreen") << Environment{{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "offscreen"}}
                             << notice << QByteArray("answer:none\n");
  QTest::newRow("minimal") << Environment{{"WAYLAND_DISPLAY", "wayland-0"},
                                          {"QT_QPA_PLATFORM", "minimal"}}
                           << notice << QByteArray("answer:none\n");

  QTest::newRow("X11 notice") << Environment{{"DISPLAY", ":0"}} << notice
                              << notice_box + "answer:OK\n";
  QTest::newRow("Wayland question answered No")
      << Environment{{"WAYLAND_DISPLAY", "wayland-0"}, {"FAKE_GUI_ANSWER", "7"}} << question
      << question_box + "answer:No\n";
  QTest::newRow("question answered Yes")
      << Environment{{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "xcb"}, {"FAKE_GUI_ANSWER", "6"}}
      << question << question_box + "answer:Yes\n";
  QTest::newRow("module opens no display")
      << Environment{{"DISPLAY", ":0"}, {"FAKE_GUI_ANSWER", "-1"}} << notice
      << notice_box + "answer:none\n";
  QTest::newRow("unknown answer to a question is No")
      << Environment{{"DISPLAY", ":0"}, {"FAKE_GUI_ANSWER", "2"}} << question
      << question_box + "answer:No\n";
  QTest::newRow("closed question is No") << Environment{{"DISPLAY", ":0"}, {"FAKE_GUI_ANSWER", "0"}}
                                         << question << question_box + "answer:No\n";
  QTest::newRow("OK to a question is No")
      << Environment{{"DISPLAY", ":0"}, {"FAKE_GUI_ANSWER", "1"}} << question
      << question_box + "answer:No\n";
}

void GuiModuleTest::messagesNeedADisplay() {
  QFETCH(Environment, environment);
  QFETCH(QStringList, arguments);
  QFETCH(QByteArray, out);

  InstallModule();
  const ProcessRun run =
      RunProgram(QStringList{QStringLiteral("gui-message")} + arguments, environment);
  QCOMPARE(run.status, 0);
  QCOMPARE(run.out, out);
}

QTEST_GUILESS_MAIN(GuiModuleTest)
#include "gui_module_test.moc"
