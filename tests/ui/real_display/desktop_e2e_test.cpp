// The built program on a real X display (Xvfb with the openbox window manager), driven by
// real X input (xdotool) and read through the accessibility bus (AT-SPI) as a screen reader
// reads it. What the offscreen platform cannot show: focus and activation, the window
// manager's frames, popups, real key events. Every check is an outcome: the settings file,
// what was started, which windows are mapped. Skipped where Xvfb, openbox or xdotool is not
// installed.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

#include <functional>
#include <memory>

#include "real_display.h"
#include "test_files.h"
#include "test_processes.h"

using quorvenex::testing::EndWithTest;
using quorvenex::testing::kExecutableFile;
using quorvenex::testing::ReadFile;
using quorvenex::testing::RealDisplay;
using quorvenex::testing::WriteBatchSettings;
using quorvenex::testing::WriteFile;

namespace {

// Room for each step on a machine busy with other test runs; a step that works takes far less.
constexpr int kWaitMs = 30000;
const QString kMainTitle = QStringLiteral("Quorvenex 1.0");

// The values of `section` in an ini text, by key (the test's names need no escapes).
QMap<QString, QString> Section(const QByteArray& ini, const QString& section) {
  QMap<QString, QString> values;
  bool inside = false;
  for (const QString& line : QString::fromUtf8(ini).split(u'\n')) {
    if (line.startsWith(u'[')) {
      inside = line.trimmed() == u'[' + section + u']';
    } else if (inside && line.contains(u'=')) {
      values.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    }
  }
  return values;
}

}  // namespace

class DesktopE2eTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<RealDisplay> display_;
  std::unique_ptr<QProcess> program_;
  QString main_window_;

  QString SettingsPath() const {
    return home_->filePath(QStringLiteral(".config/Quorvenex/settings.ini"));
  }
  QMap<QString, QString> Stored(const QString& section) const {
    return Section(ReadFile(SettingsPath()), section);
  }

  // The command line of an item that records its start: "<record> <word>".
  QString Recorder(const QString& word) const {
    return home_->filePath(QStringLiteral("record")) + u' ' + word;
  }
  QStringList Started() const {
    return QString::fromUtf8(ReadFile(home_->filePath(QStringLiteral("started"))))
        .split(u'\n', Qt::SkipEmptyParts);
  }

  // Writes the settings file: batches by name, each with its items.
  bool Seed(const QList<std::pair<QString, QStringList>>& batches) {
    return WriteBatchSettings(home_->path(), batches);
  }

  // Starts the program's window, with `extra` added to the desktop's environment, and waits
  // until it is shown and active.
  bool StartProgram(const QProcessEnvironment& extra = {}) {
    program_ = std::make_unique<QProcess>();
    QProcessEnvironment env = display_->Environment();
    env.insert(extra);
    program_->setProcessEnvironment(env);
    program_->setProcessChannelMode(QProcess::SeparateChannels);
    EndWithTest(*program_);
    program_->start(qEnvironmentVariable("QUORVENEX_BIN_DIR") + QStringLiteral("/quorvenex"),
                    QStringList());
    if (!program_->waitForStarted()) {
      qWarning("quorvenex did not start: %s", qPrintable(program_->errorString()));
      return false;
    }
    if (!WaitFor([&] {
          main_window_ = display_->VisibleWindows(kMainTitle, program_->processId()).value(0);
          return !main_window_.isEmpty();
        })) {
      qWarning("quorvenex shows no window (%s): %s",
               program_->state() == QProcess::NotRunning
                   ? qPrintable(QStringLiteral("ended with %1").arg(program_->exitCode()))
                   : "running",
               program_->readAllStandardError().constData());
      return false;
    }
    // The window manager gives a new window the focus, but may take a moment; a user would
    // click it.
    if (display_->ActiveWindowTitle() != kMainTitle) {
      display_->Xdo({QStringLiteral("windowactivate"), main_window_});
    }
    return WaitActive(kMainTitle);
  }

  bool WaitActive(const QString& title) { return display_->WaitActive(title, kWaitMs); }

  void Keys(const QStringList& keys) { display_->Keys(keys); }
  void Type(const QString& text) {
    display_->Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
  }

  bool WaitForExit() {
    return program_->state() == QProcess::NotRunning || program_->waitForFinished(kWaitMs);
  }

  bool WaitFor(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, kWaitMs);
  }

  // Runs the accessibility probe; its output, or a failure's.
  QString Probe(const QStringList& arguments) {
    QProcess probe;
    probe.setProcessEnvironment(display_->Environment());
    EndWithTest(probe);
    probe.start(Python(), QStringList{QStringLiteral(QUORVENEX_ATSPI_PROBE)} + arguments);
    if (!probe.waitForFinished(20000)) probe.kill();
    probe.waitForFinished();
    return QString::fromUtf8(probe.readAllStandardOutput() + probe.readAllStandardError());
  }

  // Debian's Python, which has the accessibility bindings.
  static QString Python() {
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
  }

  QString Pid() const { return QString::number(program_->processId()); }

  // F1, the main window activated again, F1 again: the one help viewer is active again, and
  // there is no second one.
  void PressF1TwiceGivesOneViewer() {
    const QString help = QStringLiteral("Quorvenex Help");
    Keys({QStringLiteral("F1")});
    QVERIFY(WaitActive(help));
    display_->Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main_window_});
    QVERIFY(WaitActive(kMainTitle));
    Keys({QStringLiteral("F1")});
    QVERIFY(WaitActive(help));
    // A search may miss the viewer while windows come and go (the second viewer's, as it hands
    // over): it is there, as it is active.
    QStringList viewers;
    QVERIFY(WaitFor([&] { return !(viewers = display_->VisibleWindows(help)).isEmpty(); }));
    QCOMPARE(viewers.size(), 1);
  }

 private Q_SLOTS:
  void init() {
    const QStringList missing = RealDisplay::MissingTools();
    if (!missing.isEmpty()) {
      QSKIP(qPrintable(QStringLiteral("needs a real display: %1 not installed (Debian packages "
                                      "xvfb, openbox, xdotool)")
                           .arg(missing.join(QStringLiteral(", ")))));
    }
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    QVERIFY(WriteFile(home_->filePath(QStringLiteral("record")),
                      "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$(dirname \"$0\")/started\"\n",
                      kExecutableFile));
    display_ = std::make_unique<RealDisplay>();
    QVERIFY(display_->Start(home_->path()));
  }

  void cleanup() {
    if (program_ != nullptr && program_->state() != QProcess::NotRunning) {
      program_->terminate();
      if (!program_->waitForFinished(5000)) program_->kill();
      program_->waitForFinished();
    }
    program_.reset();
    display_.reset();
    home_.reset();
  }

  // The first row is selected at start-up: Enter runs it; Down moves to the second, Home
  // back to the first.
  void startUpSelectionEnterAndArrows() {
    QVERIFY(Seed({{QStringLiteral("Work"), {Recorder(QStringLiteral("work"))}},
                  {QStringLiteral("Games"), {Recorder(QStringLiteral("games"))}}}));
    QVERIFY(StartProgram());
    Keys({QStringLiteral("Return")});
    QVERIFY(WaitFor([&] { return Started() == QStringList{"work"}; }));
    Keys({QStringLiteral("Down"), QStringLiteral("Return")});
    QVERIFY(WaitFor([&] { return Started() == QStringList({"work", "games"}); }));
    Keys({QStringLiteral("Home"), QStringLiteral("Return")});
    QVERIFY(WaitFor([&] { return Started() == QStringList({"work", "games", "work"}); }));
  }

  // F2, a name and Tab renames the row and opens no edit on the next row; F2, a name and
  // Enter renames without running; Escape then closes the window, which saves the list.
  void renameByTabAndByEnter() {
    QVERIFY(Seed({{QStringLiteral("Work"), {Recorder(QStringLiteral("work"))}},
                  {QStringLiteral("Mail"), {}}}));
    QVERIFY(StartProgram());
    Keys({QStringLiteral("F2"), QStringLiteral("ctrl+a")});
    Type(QStringLiteral("Alpha"));
    Keys({QStringLiteral("Tab"), QStringLiteral("Down"), QStringLiteral("F2"),
          QStringLiteral("ctrl+a")});
    Type(QStringLiteral("Beta"));
    Keys({QStringLiteral("Return"), QStringLiteral("Escape")});
    QVERIFY(WaitForExit());
    QCOMPARE(Stored(QStringLiteral("Program")).value(QStringLiteral("Batch1")),
             QStringLiteral("Alpha"));
    QCOMPARE(Stored(QStringLiteral("Program")).value(QStringLiteral("Batch2")),
             QStringLiteral("Beta"));
    QVERIFY(Started().isEmpty());
  }

  // PROGRAM is refused with the notice; once it is closed, Enter runs the batch again.
  void programRefused() {
    QVERIFY(Seed({{QStringLiteral("Work"), {Recorder(QStringLiteral("work"))}}}));
    QVERIFY(StartProgram());
    Keys({QStringLiteral("F2"), QStringLiteral("ctrl+a")});
    Type(QStringLiteral("program"));
    Keys({QStringLiteral("Return")});
    QVERIFY(WaitFor([&] { return display_->VisibleWindows(kMainTitle).size() == 2; }));
    Keys({QStringLiteral("Return")});
    QVERIFY(WaitFor([&] { return display_->VisibleWindows(kMainTitle).size() == 1; }));
    QVERIFY(WaitActive(kMainTitle));
    Keys({QStringLiteral("Return")});
    QVERIFY(WaitFor([&] { return Started() == QStringList{"work"}; }));
    Keys({QStringLiteral("Escape")});
    QVERIFY(WaitForExit());
    QCOMPARE(Stored(QStringLiteral("Program")).value(QStringLiteral("Batch1")),
             QStringLiteral("Work"));
  }

  // Closing the window while a rename is open keeps the typed name, however it closes.
  void closeDuringRename_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Alt+C") << QStringLiteral("alt+c");
    QTest::newRow("close box (Alt+F4)") << QStringLiteral("alt+F4");
    QTest::newRow("SIGTERM") << QStringLiteral("SIGTERM");
  }

  void closeDuringRename() {
    QFETCH(QString, how);
    QVERIFY(Seed({{QStringLiteral("Work"), {}}}));
    QVERIFY(StartProgram());
    Keys({QStringLiteral("F2"), QStringLiteral("ctrl+a")});
    Type(QStringLiteral("Gamma"));
    // The edit box is up once the typed text is in it: ask the window manager nothing,
    // wait for the text to arrive by closing only after xdotool has returned.
    if (how == QLatin1String("SIGTERM")) {
      ::kill(static_cast<pid_t>(program_->processId()), SIGTERM);
    } else {
      Keys({how});
    }
    QVERIFY(WaitForExit());
    QCOMPARE(Stored(QStringLiteral("Program")).value(QStringLiteral("Batch1")),
             QStringLiteral("Gamma"));
  }

  // Modify (Alt+M only moves the focus, as the check box shares the key; Space presses),
  // Add, the chooser accepted with Enter while its completion list is open, OK: the item is
  // saved, the dialog below is active again, and Run starts the item.
  void modifyAddWithCompletionOkAndRun() {
    QVERIFY(Seed({{QStringLiteral("Work"), {}}}));
    QVERIFY(StartProgram());
    Keys({QStringLiteral("alt+m"), QStringLiteral("space")});
    QVERIFY(WaitActive(QStringLiteral("Edit Batch")));
    Keys({QStringLiteral("alt+a")});
    QVERIFY(WaitActive(QStringLiteral("Choose Item")));
    // The whole path typed: the completion list shows it as the last letters arrive.
    Type(home_->filePath(QStringLiteral("recor")));
    Keys({QStringLiteral("d"), QStringLiteral("Return")});
    QVERIFY(
        WaitFor([&] { return display_->VisibleWindows(QStringLiteral("Choose Item")).isEmpty(); }));
    QVERIFY(WaitActive(QStringLiteral("Edit Batch")));
    Keys({QStringLiteral("alt+o")});
    QVERIFY(WaitFor([&] {
      return Stored(QStringLiteral("Work")).value(QStringLiteral("Item1")) ==
             home_->filePath(QStringLiteral("record"));
    }));
    QVERIFY(WaitActive(kMainTitle));
    // The focus is still on Modify, which Enter would press: Run by its key. The item has no
    // arguments, so it records an empty line.
    Keys({QStringLiteral("alt+r")});
    QVERIFY(WaitFor([&] { return QFile::exists(home_->filePath(QStringLiteral("started"))); }));
  }

  // Both windows are centred by their outer frame, title bar included.
  void windowsCentredByTheirFrame() {
    QVERIFY(Seed({{QStringLiteral("Work"), {}}}));
    QVERIFY(StartProgram());
    const QSize screen = display_->ScreenSize();
    const auto centred = [&](const QString& window) {
      const QRect frame = display_->FrameGeometry(window);
      const QPoint expected((screen.width() - frame.width()) / 2,
                            (screen.height() - frame.height()) / 2);
      const QPoint off = frame.topLeft() - expected;
      if (std::abs(off.x()) > 1 || std::abs(off.y()) > 1) {
        qWarning("frame %d,%d %dx%d, expected at %d,%d", frame.x(), frame.y(), frame.width(),
                 frame.height(), expected.x(), expected.y());
        return false;
      }
      return frame.height() > 273;  // framed: a title bar above the client area
    };
    QVERIFY(WaitFor([&] { return centred(main_window_); }));
    Keys({QStringLiteral("alt+m"), QStringLiteral("space")});
    QVERIFY(WaitActive(QStringLiteral("Edit Batch")));
    const QString editor = display_->Xdo({QStringLiteral("getactivewindow")});
    QVERIFY(WaitFor([&] { return centred(editor); }));
  }

  // Through the accessibility bus: every control's role and name, the lists named after
  // their header, the current row said when the list takes the focus, and Press on Run
  // starts the batch.
  void accessibilityTree() {
    QVERIFY(Seed({{QStringLiteral("Work"), {Recorder(QStringLiteral("work"))}},
                  {QStringLiteral("Games"), {}}}));
    QVERIFY(StartProgram());
    const QString tree = Probe({QStringLiteral("tree"), Pid()});
    const QStringList expected = {
        "dialog | Quorvenex 1.0 |",
        "label | Please choose a batch to load and click Run.  If you want to modify a batch, "
        "click Modify. |",
        "tree | Batch Name |",
        "push button | Close |",
        "push button | Run |",
        "push button | Modify |",
        "push button | New |",
        "push button | Delete |",
        "push button | Help |",
        "check box | Minimize on run |",
        "| Work |",
        "| Games |"};
    for (const QString& line : expected) {
      QVERIFY2(tree.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + tree));
    }

    QProcess focus;
    focus.setProcessEnvironment(display_->Environment());
    EndWithTest(focus);
    focus.start(Python(), {QStringLiteral(QUORVENEX_ATSPI_PROBE), QStringLiteral("focus"), Pid()});
    QVERIFY(WaitFor([&] {
      focus.waitForReadyRead(100);
      return focus.canReadLine() && focus.readLine().startsWith("ready");
    }));
    // The window hears of a listener that registers after it has started some time later, and
    // sends nothing to it before: Tab and Shift+Tab again until the focus is heard.
    QString heard;
    QElapsedTimer since_keys;
    const bool said = WaitFor([&] {
      if (!since_keys.isValid() || since_keys.hasExpired(3000)) {
        Keys({QStringLiteral("Tab"), QStringLiteral("shift+Tab")});
        since_keys.start();
      }
      focus.waitForReadyRead(100);
      heard += QString::fromUtf8(focus.readAll());
      return heard.contains(QStringLiteral("| Work"));
    });
    focus.closeWriteChannel();
    if (!focus.waitForFinished(5000)) focus.kill();
    QVERIFY2(said, qPrintable(QStringLiteral("heard:\n") + heard));

    QCOMPARE(Probe({QStringLiteral("press"), Pid(), QStringLiteral("Run")}), QString());
    QVERIFY(WaitFor([&] { return Started() == QStringList{"work"}; }));
  }

  // F1 twice: one help viewer, raised again, not a second one.
  void oneHelpViewer() {
    QVERIFY(Seed({{QStringLiteral("Work"), {}}}));
    QVERIFY(StartProgram());
    PressF1TwiceGivesOneViewer();
  }

  // In a Wayland session with XWayland, where Qt would put a program of its own on Wayland,
  // the viewer opens on X11 as the window does, so that F1 raises it again there.
  void oneHelpViewerInAWaylandSession() {
    if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty()) {
      QSKIP("needs weston (Debian package weston)");
    }
    const QString runtime = home_->filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment wayland;
    wayland.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    wayland.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-test"));
    wayland.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    QProcess compositor;
    QProcessEnvironment env = display_->Environment();
    env.insert(wayland);
    compositor.setProcessEnvironment(env);
    EndWithTest(compositor);
    compositor.start(QStringLiteral("weston"),
                     {QStringLiteral("--backend=headless-backend.so"),
                      QStringLiteral("--socket=wayland-test"), QStringLiteral("--idle-time=0")});
    QVERIFY(compositor.waitForStarted());
    QVERIFY(WaitFor([&] { return QFile::exists(runtime + QStringLiteral("/wayland-test")); }));

    QVERIFY(Seed({{QStringLiteral("Work"), {}}}));
    QVERIFY(StartProgram(wayland));
    PressF1TwiceGivesOneViewer();
    compositor.terminate();
    compositor.waitForFinished();
  }

  // The X server ends under the window without a signal: the list is saved all the same, the
  // rename still open included.
  void serverEndsUnderTheWindow() {
    QVERIFY(Seed({{QStringLiteral("Work"), {}}}));
    QVERIFY(StartProgram());
    Keys({QStringLiteral("F2"), QStringLiteral("ctrl+a")});
    Type(QStringLiteral("Zeta"));
    // New by its key ends the rename first; once its row is there, the name has been typed.
    Keys({QStringLiteral("alt+n")});
    QString tree;
    QVERIFY2(WaitFor([&] {
               tree = Probe({QStringLiteral("tree"), Pid()});
               return tree.contains(QStringLiteral("| Untitled Batch |")) &&
                      tree.contains(QStringLiteral("| Zeta |"));
             }),
             qPrintable(tree));
    display_->EndServer();
    QVERIFY(WaitForExit());
    QCOMPARE(program_->exitCode(), 1);
    QVERIFY(program_->readAllStandardError().contains("The X11 connection broke"));
    const QMap<QString, QString> stored = Stored(QStringLiteral("Program"));
    QCOMPARE(stored.value(QStringLiteral("NumBatches")), QStringLiteral("2"));
    QCOMPARE(stored.value(QStringLiteral("Batch1")), QStringLiteral("Zeta"));
    QCOMPARE(stored.value(QStringLiteral("Batch2")), QStringLiteral("Untitled Batch"));
  }
};

QTEST_MAIN(DesktopE2eTest)
#include "desktop_e2e_test.moc"
