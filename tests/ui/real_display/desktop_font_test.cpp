// The built program on a real X display at the desktop's font, as a user with low vision sets
// it (a KDE desktop's font, read by Qt itself), and as a screen reader hears it: every caption
// fits its control and a notice fits the screen, read through the accessibility bus (AT-SPI);
// a list that takes the focus says its row and the count; the help moves without re-reading
// its document; a second start raises the open window. Skipped where Xvfb, openbox or
// xdotool is not installed.
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <memory>

#include "real_display.h"
#include "test_files.h"
#include "test_processes.h"

using quorvenex::testing::EndWithTest;
using quorvenex::testing::RealDisplay;
using quorvenex::testing::WriteBatchSettings;
using quorvenex::testing::WriteFile;

namespace {

constexpr int kWaitMs = 30000;
const QString kMainTitle = QStringLiteral("Quorvenex 1.0");
const QString kFontFamily = QStringLiteral("DejaVu Sans");

// One object of the probe's "extents" list.
struct Shown {
  QString role;
  QString name;
  QRect rect;
};

QList<Shown> ParseExtents(const QString& output) {
  QList<Shown> shown;
  for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList parts = line.split(QStringLiteral(" | "));
    if (parts.size() != 3) continue;
    const QStringList box = parts[2].split(u',');
    if (box.size() != 4) continue;
    shown.append({parts[0], parts[1],
                  QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt())});
  }
  return shown;
}

}  // namespace

class DesktopFontTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<RealDisplay> display_;
  std::unique_ptr<QProcess> program_;
  int point_size_ = 0;  // the desktop's font; 0 for none set

  // Writes the settings file with `batches`, the first holding `items`.
  bool Seed(const QStringList& batches, const QStringList& items = {}) {
    QList<std::pair<QString, QStringList>> listed;
    for (const QString& name : batches)
      listed.append({name, listed.isEmpty() ? items : QStringList()});
    return WriteBatchSettings(home_->path(), listed);
  }

  // The desktop's font, as KDE's settings give it to every Qt program.
  bool SetDesktopFont(int points) {
    point_size_ = points;
    return QDir().mkpath(home_->filePath(QStringLiteral(".config"))) &&
           WriteFile(home_->filePath(QStringLiteral(".config/kdeglobals")),
                     QStringLiteral("[General]\nfont=%1,%2,-1,5,50,0,0,0,0,0\n")
                         .arg(kFontFamily)
                         .arg(points)
                         .toUtf8());
  }

  QProcessEnvironment Environment() const {
    QProcessEnvironment environment = display_->Environment();
    if (point_size_ > 0) {
      environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
      environment.insert(QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("5"));
    }
    return environment;
  }

  // Starts the program's window and waits until it is shown and active.
  bool StartProgram() {
    program_ = std::make_unique<QProcess>();
    program_->setProcessEnvironment(Environment());
    EndWithTest(*program_);
    program_->start(qEnvironmentVariable("QUORVENEX_BIN_DIR") + QStringLiteral("/quorvenex"),
                    QStringList());
    if (!program_->waitForStarted()) return false;
    QString window;
    if (!QTest::qWaitFor(
            [&] {
              window = display_->VisibleWindows(kMainTitle, program_->processId()).value(0);
              return !window.isEmpty();
            },
            kWaitMs)) {
      qWarning("quorvenex shows no window: %s", program_->readAllStandardError().constData());
      return false;
    }
    if (display_->ActiveWindowTitle() != kMainTitle) {
      display_->Xdo({QStringLiteral("windowactivate"), window});
    }
    return WaitActive(kMainTitle);
  }

  bool WaitActive(const QString& title) { return display_->WaitActive(title, kWaitMs); }

  void Keys(const QStringList& keys) { display_->Keys(keys); }

  static QString Python() {
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
  }

  QString Probe(const QStringList& arguments) {
    QProcess probe;
    probe.setProcessEnvironment(display_->Environment());
    EndWithTest(probe);
    probe.start(Python(), QStringList{QStringLiteral(QUORVENEX_ATSPI_PROBE)} + arguments);
    if (!probe.waitForFinished(20000)) probe.kill();
    probe.waitForFinished();
    return QString::fromUtf8(probe.readAllStandardOutput() + probe.readAllStandardError());
  }

  QList<Shown> Extents() {
    return ParseExtents(Probe({QStringLiteral("extents"), QString::number(program_->processId())}));
  }

  // A probe that prints each object taking the focus ("role | name | ROW of COUNT"), of any
  // program on the desktop; ready to hear once this returns true.
  bool Listen(QProcess& focus) {
    focus.setProcessEnvironment(display_->Environment());
    EndWithTest(focus);
    focus.start(Python(), {QStringLiteral(QUORVENEX_ATSPI_PROBE), QStringLiteral("focus"),
                           QStringLiteral("0")});
    return QTest::qWaitFor(
        [&] {
          focus.waitForReadyRead(100);
          return focus.canReadLine() && focus.readLine().startsWith("ready");
        },
        kWaitMs);
  }

  // Waits until the last object to take the focus is `expected`; what was heard otherwise.
  QString HearLast(QProcess& focus, const QString& expected, QString& heard) {
    QString last;
    (void)QTest::qWaitFor(
        [&] {
          focus.waitForReadyRead(100);
          while (focus.canReadLine()) {
            last = QString::fromUtf8(focus.readLine()).trimmed();
            heard += last + u'\n';
          }
          return last == expected;
        },
        kWaitMs);
    return last;
  }

  // Every caption of the active window's controls shows whole at the desktop's font: a button's
  // text on one line inside its frame, a check box's words each whole beside its indicator on
  // the lines its height holds, a label's wrapped text inside its box; and the window fits
  // the screen.
  void CheckCaptionsFit(const QString& window_title) {
    const QFont font(kFontFamily, point_size_ > 0 ? point_size_ : 9);
    const QFontMetrics metrics(font);
    const QList<Shown> shown = Extents();
    const QRect screen(QPoint(), display_->ScreenSize());
    int checked = 0;
    bool window_seen = false;
    for (const Shown& object : shown) {
      const QString what = object.role + QStringLiteral(" \"") + object.name + u'"';
      if (object.role == QLatin1String("dialog") && object.name == window_title) {
        window_seen = true;
        QVERIFY2(screen.contains(object.rect), qPrintable(what + QStringLiteral(" off-screen")));
      } else if (object.role == QLatin1String("push button")) {
        // The style's frame and margins take a few pixels either side.
        QVERIFY2(metrics.horizontalAdvance(object.name) + 8 <= object.rect.width(),
                 qPrintable(what + QStringLiteral(" is cut")));
        QVERIFY2(metrics.height() + 4 <= object.rect.height(),
                 qPrintable(what + QStringLiteral(" is cut")));
        ++checked;
      } else if (object.role == QLatin1String("check box")) {
        // Beside the indicator and its spacing, which take 19 pixels in Qt's styles.
        const int room = object.rect.width() - 19;
        for (const QString& word : object.name.split(u' ')) {
          QVERIFY2(metrics.horizontalAdvance(word) <= room,
                   qPrintable(what + QStringLiteral(" breaks ") + word));
        }
        const QRect needed =
            metrics.boundingRect(QRect(0, 0, room, 1 << 20), Qt::TextWordWrap, object.name);
        QVERIFY2(needed.height() <= object.rect.height(),
                 qPrintable(what + QStringLiteral(" is cut")));
        ++checked;
      } else if (object.role == QLatin1String("label") && !object.name.isEmpty()) {
        const QRect needed = metrics.boundingRect(QRect(0, 0, object.rect.width(), 1 << 20),
                                                  Qt::TextWordWrap, object.name);
        QVERIFY2(needed.height() <= object.rect.height(),
                 qPrintable(what + QStringLiteral(" is cut")));
        ++checked;
      }
    }
    QVERIFY2(window_seen, qPrintable(window_title));
    QVERIFY(checked >= 7);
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
    display_ = std::make_unique<RealDisplay>();
    QVERIFY(display_->Start(home_->path()));
    point_size_ = 0;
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

  void captionsFitAtTheDesktopFont_data() {
    QTest::addColumn<int>("points");
    QTest::newRow("9 pt") << 9;
    QTest::newRow("14 pt") << 14;
    QTest::newRow("20 pt") << 20;
  }

  // Both windows at the desktop's font.
  void captionsFitAtTheDesktopFont() {
    QFETCH(int, points);
    QVERIFY(SetDesktopFont(points));
    QVERIFY(Seed({QStringLiteral("Work")}));
    QVERIFY(StartProgram());
    CheckCaptionsFit(kMainTitle);
    if (QTest::currentTestFailed()) return;
    Keys({QStringLiteral("alt+m"), QStringLiteral("space")});
    QVERIFY(WaitActive(QStringLiteral("Edit Batch")));
    CheckCaptionsFit(QStringLiteral("Edit Batch"));
  }

  void noticeFitsTheScreen_data() {
    QTest::addColumn<int>("points");
    QTest::newRow("default font") << 0;
    QTest::newRow("20 pt") << 20;
  }

  // A failure notice about a very long command fits the screen, its OK button in view; the
  // text scrolls inside it.
  void noticeFitsTheScreen() {
    QFETCH(int, points);
    if (points > 0) QVERIFY(SetDesktopFont(points));
    QVERIFY(Seed({QStringLiteral("Work")},
                 {QStringLiteral("/opt/missing") + QStringLiteral(" --option").repeated(600)}));
    QVERIFY(StartProgram());
    Keys({QStringLiteral("Return")});
    QVERIFY(
        QTest::qWaitFor([&] { return display_->VisibleWindows(kMainTitle).size() == 2; }, kWaitMs));
    const QRect screen(QPoint(), display_->ScreenSize());
    QList<Shown> shown;
    bool found = false;
    QVERIFY(QTest::qWaitFor(
        [&] {
          shown = Extents();
          for (const Shown& object : shown) {
            if (object.role == QLatin1String("push button") && object.name == QLatin1String("OK")) {
              found = true;
            }
          }
          return found;
        },
        kWaitMs));
    bool alert_seen = false;
    for (const Shown& object : shown) {
      if (object.role == QLatin1String("alert") || object.role == QLatin1String("dialog") ||
          (object.role == QLatin1String("push button") && object.name == QLatin1String("OK"))) {
        QVERIFY2(screen.contains(object.rect),
                 qPrintable(object.role + QStringLiteral(" off-screen")));
      }
      // The text scrolls in a box that uses the screen's height, not in a sliver of it.
      if (object.role == QLatin1String("alert")) {
        alert_seen = true;
        QVERIFY2(object.rect.height() > screen.height() / 2, qPrintable(object.name));
      }
    }
    QVERIFY(alert_seen);
    Keys({QStringLiteral("Return")});
    QVERIFY(
        QTest::qWaitFor([&] { return display_->VisibleWindows(kMainTitle).size() == 1; }, kWaitMs));
  }

  // The list says its row and the count when it takes the focus: at start-up, after a notice
  // over it closes, and on Tab and Shift+Tab, in both windows.
  void listFocusSaysRowAndCount() {
    QVERIFY(Seed({QStringLiteral("Work"), QStringLiteral("Games"), QStringLiteral("Mail")},
                 {QStringLiteral("/opt/missing"), QStringLiteral("/bin/true")}));
    QProcess focus;
    QVERIFY(Listen(focus));
    QVERIFY(StartProgram());
    QString heard;
    const QString work = QStringLiteral("table cell | Work | 1 of 3");
    QVERIFY2(HearLast(focus, work, heard) == work, qPrintable(heard));
    // Enter runs Work, whose first item cannot start: a notice, and the list again once it
    // closes.
    Keys({QStringLiteral("Return")});
    QVERIFY(
        QTest::qWaitFor([&] { return display_->VisibleWindows(kMainTitle).size() == 2; }, kWaitMs));
    Keys({QStringLiteral("Return")});
    QVERIFY2(HearLast(focus, work, heard) == work, qPrintable(heard));
    Keys({QStringLiteral("Down"), QStringLiteral("Tab"), QStringLiteral("shift+Tab")});
    const QString games = QStringLiteral("table cell | Games | 2 of 3");
    QVERIFY2(HearLast(focus, games, heard) == games, qPrintable(heard));

    Keys({QStringLiteral("Up"), QStringLiteral("alt+m"), QStringLiteral("space")});
    QVERIFY(WaitActive(QStringLiteral("Edit Batch")));
    const QString item = QStringLiteral("table cell | /opt/missing | 1 of 2");
    QVERIFY2(HearLast(focus, item, heard) == item, qPrintable(heard));
    Keys({QStringLiteral("Tab"), QStringLiteral("shift+Tab")});
    heard += QStringLiteral("-- Tab, Shift+Tab\n");
    QVERIFY2(HearLast(focus, item, heard) == item, qPrintable(heard));
    focus.closeWriteChannel();
    if (!focus.waitForFinished(5000)) focus.kill();
  }

  // The help viewer is centred by its real frame; Tab onto a link says "link" and its text;
  // a link within the help, and Back, move through the document without reading it afresh:
  // a handful of events for a screen reader each, not one for every piece of the text.
  void helpJumpsQuietlyAndIsCentred() {
    // Both listeners start before the viewer, which then sends them its events from the start.
    QProcess focus;
    QVERIFY(Listen(focus));
    QProcess events;
    events.setProcessEnvironment(display_->Environment());
    EndWithTest(events);
    events.start(Python(), {QStringLiteral(QUORVENEX_ATSPI_PROBE), QStringLiteral("events"),
                            QStringLiteral("0")});
    QString heard;
    const auto hear_until = [&](const QString& what, int count) {
      return QTest::qWaitFor(
          [&] {
            events.waitForReadyRead(100);
            heard += QString::fromUtf8(events.readAll());
            return heard.count(what) >= count;
          },
          kWaitMs);
    };
    QVERIFY(hear_until(QStringLiteral("ready"), 1));

    QProcess viewer;
    viewer.setProcessEnvironment(Environment());
    EndWithTest(viewer);
    const QString bin = qEnvironmentVariable("QUORVENEX_BIN_DIR");
    viewer.start(bin + QStringLiteral("/quorvenex-help"), {bin + QStringLiteral("/Quorvenex.hlp")});
    const QString title = QStringLiteral("Quorvenex Help");
    QString window;
    QVERIFY(QTest::qWaitFor(
        [&] {
          window = display_->VisibleWindows(title, viewer.processId()).value(0);
          return !window.isEmpty();
        },
        kWaitMs));
    if (display_->ActiveWindowTitle() != title) {
      display_->Xdo({QStringLiteral("windowactivate"), window});
    }
    QVERIFY(WaitActive(title));
    const QSize screen = display_->ScreenSize();
    QVERIFY(QTest::qWaitFor(
        [&] {
          const QRect frame = display_->FrameGeometry(window);
          return frame.height() > 600 &&  // framed: a title bar above the client area
                 std::abs(frame.x() - (screen.width() - frame.width()) / 2) <= 1 &&
                 std::abs(frame.y() - (screen.height() - frame.height()) / 2) <= 1;
        },
        kWaitMs));

    // Tab onto the first link: a screen reader hears a link and its text.
    Keys({QStringLiteral("Tab")});
    QString focused;
    const QString link = QStringLiteral("link | The main window");
    QVERIFY2(HearLast(focus, link, focused) == link, qPrintable(focused));
    focus.closeWriteChannel();
    if (!focus.waitForFinished(5000)) focus.kill();
    // What the viewer sent while it opened came before the link's focus: counted from there.
    const QString link_focused = QStringLiteral("state-changed:focused | link\n");
    QVERIFY2(hear_until(link_focused, 1), qPrintable(heard));
    heard = heard.mid(heard.indexOf(link_focused) + link_focused.size());

    // Enter follows the link (the cursor moves to its heading), then Back.
    Keys({QStringLiteral("Return")});
    QVERIFY2(hear_until(QStringLiteral("text-caret-moved"), 1), qPrintable(heard));
    Keys({QStringLiteral("alt+Left")});
    QVERIFY2(hear_until(QStringLiteral("text-caret-moved"), 2), qPrintable(heard));
    events.closeWriteChannel();
    if (!events.waitForFinished(5000)) events.kill();
    heard += QString::fromUtf8(events.readAll());
    QVERIFY2(heard.count(QStringLiteral("text-changed")) <= 10, qPrintable(heard.left(2000)));
    viewer.terminate();
    viewer.waitForFinished();
  }

  // A second quorvenex without arguments opens no second window: it raises the open one,
  // minimized or not, and ends.
  void secondStartRaisesTheWindow() {
    QVERIFY(Seed({QStringLiteral("Work")}));
    QVERIFY(StartProgram());
    const QString window = display_->VisibleWindows(kMainTitle, program_->processId()).value(0);
    display_->Xdo({QStringLiteral("windowminimize"), QStringLiteral("--sync"), window});
    QVERIFY(
        QTest::qWaitFor([&] { return display_->VisibleWindows(kMainTitle).isEmpty(); }, kWaitMs));
    QProcess second;
    second.setProcessEnvironment(Environment());
    EndWithTest(second);
    second.start(qEnvironmentVariable("QUORVENEX_BIN_DIR") + QStringLiteral("/quorvenex"),
                 QStringList());
    QVERIFY(second.waitForFinished(kWaitMs));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(WaitActive(kMainTitle));
    QCOMPARE(display_->VisibleWindows(kMainTitle),
             display_->VisibleWindows(kMainTitle, program_->processId()));
    QCOMPARE(display_->VisibleWindows(kMainTitle).size(), 1);
  }
};

QTEST_MAIN(DesktopFontTest)
#include "desktop_font_test.moc"
