// Start-up notification on a real X server, an Xvfb of the test's own (skipped where Xvfb is
// not installed): what goes out on the root window, and the id the program is handed.
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "platform/display/x11_atom.h"
#include "platform/display/x11_launch_feedback.h"
#include "test_files.h"
#include "xvfb_server.h"

using quorvenex::LaunchInfo;
using quorvenex::X11LaunchFeedback;
using quorvenex::testing::XvfbServer;

namespace {

// Collects start-up notification messages broadcast on the root window, as a desktop does.
class Listener {
 public:
  explicit Listener(const QByteArray& display) {
    connection_ = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(connection_)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
    begin_ = quorvenex::x11::InternAtom(connection_, "_NET_STARTUP_INFO_BEGIN");
    info_ = quorvenex::x11::InternAtom(connection_, "_NET_STARTUP_INFO");
    xcb_flush(connection_);
  }
  ~Listener() { xcb_disconnect(connection_); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  bool ok() const { return !xcb_connection_has_error(connection_) && begin_ != XCB_ATOM_NONE; }

  // The next whole message, or "timeout" after two seconds without one.
  QByteArray Next() {
    for (int waited = 0; waited < 2000; waited += 10) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        QByteArray done;
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
          const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
          QByteArray& text = partial_[message->window];
          if (message->type == begin_) text.clear();
          if (message->format == 8 && (message->type == begin_ || message->type == info_)) {
            text.append(reinterpret_cast<const char*>(message->data.data8), 20);
            if (text.contains('\0')) {
              done = text.left(text.indexOf('\0'));
              partial_.erase(message->window);
            }
          }
        }
        std::free(event);
        if (!done.isEmpty()) return done;
      }
      pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
      ::poll(&fd, 1, 10);
    }
    return "timeout";
  }

 private:
  xcb_connection_t* connection_ = nullptr;
  xcb_atom_t begin_ = XCB_ATOM_NONE;
  xcb_atom_t info_ = XCB_ATOM_NONE;
  std::map<xcb_window_t, QByteArray> partial_;
};

}  // namespace

class X11LaunchFeedbackTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void announcesEachStartWithItsOwnId();
  void nothingWithoutAServer();
  void commandLineRunGivesBackAnIdNoProgramTook_data();
  void commandLineRunGivesBackAnIdNoProgramTook();

 private:
  XvfbServer server_;
  QByteArray display_;  // empty where Xvfb is not installed
};

void X11LaunchFeedbackTest::initTestCase() {
  if (!XvfbServer::Installed()) return;
  QVERIFY(server_.Start());
  display_ = server_.display();
}

void X11LaunchFeedbackTest::announcesEachStartWithItsOwnId() {
  if (display_.isEmpty()) QSKIP("Xvfb is not installed");
  Listener listener(display_);
  QVERIFY(listener.ok());
  X11LaunchFeedback feedback(display_);
  const LaunchInfo editor{QStringLiteral("/usr/bin/my editor"), QStringLiteral("Text \"Editor\""),
                          QStringLiteral("accessories-text-editor"), QStringLiteral("Editor"),
                          true};

  const QList<QByteArray> first = feedback.Announce(editor);
  QCOMPARE(first.size(), 1);
  QVERIFY2(first[0].startsWith("DESKTOP_STARTUP_ID="), first[0].constData());
  const QByteArray id = first[0].mid(static_cast<qsizetype>(qstrlen("DESKTOP_STARTUP_ID=")));
  const QRegularExpressionMatch parts =
      QRegularExpression(
          QStringLiteral("^quorvenex-%1-[A-Za-z0-9.+-]+-my-editor-1_TIME(\\d+)$").arg(::getpid()))
          .match(QString::fromLatin1(id));
  QVERIFY2(parts.hasMatch(), id.constData());
  const quint32 time = parts.captured(1).toUInt();
  QVERIFY(time > 0);
  // Longer than one ClientMessage, with quoting: it must arrive whole.
  QCOMPARE(
      listener.Next(),
      "new: ID=" + id + R"( NAME="Text \"Editor\"" SCREEN=0 BIN="my editor")" +
          " ICON=accessories-text-editor WMCLASS=Editor TIMESTAMP=" + QByteArray::number(time));
  feedback.Finish(true);  // started: nothing to withdraw

  // An entry that says its program breaks with the feedback gets none.
  LaunchInfo quiet = editor;
  quiet.notify = false;
  QVERIFY(feedback.Announce(quiet).isEmpty());
  feedback.Finish(true);

  const QList<QByteArray> second = feedback.Announce(
      LaunchInfo{QStringLiteral("/bin/tool"), QStringLiteral("tool"), {}, {}, true});
  QCOMPARE(second.size(), 1);
  const QByteArray second_id = second[0].mid(second[0].indexOf('=') + 1);
  QVERIFY2(second_id.contains("-tool-2_TIME"), second_id.constData());
  QVERIFY(second_id.mid(second_id.indexOf("_TIME") + 5).toUInt() >= time);
  // The next message is the second start's: none went out for the first or the quiet one.
  QVERIFY(listener.Next().startsWith("new: ID=" + second_id + " NAME=tool SCREEN=0 BIN=tool "));
  feedback.Finish(false);
  QCOMPARE(listener.Next(), "remove: ID=" + second_id);
}

void X11LaunchFeedbackTest::nothingWithoutAServer() {
  X11LaunchFeedback feedback(":" + QByteArray::number(9000 + ::getpid() % 1000));
  const LaunchInfo tool{QStringLiteral("/bin/tool"), QStringLiteral("tool"), {}, {}, true};
  QVERIFY(feedback.Announce(tool).isEmpty());
  feedback.Finish(false);
  QVERIFY(feedback.Announce(tool).isEmpty());
}

void X11LaunchFeedbackTest::commandLineRunGivesBackAnIdNoProgramTook_data() {
  QTest::addColumn<QByteArray>("items");  // the batch's section after its name; '@' the folder

  QTest::newRow("empty batch") << QByteArray("NumItems=0\n");
  QTest::newRow("every item failed") << QByteArray("NumItems=2\nItem1=/nonexistent/a\nItem2=@/b\n");
  QTest::newRow("the last program says it breaks with the feedback")
      << QByteArray("NumItems=1\nItem1=@/quiet.desktop\n");
}

// The busy cursor a desktop shows for `quorvenex Work` ends with the run, not at its timeout,
// when no program can take the id.
void X11LaunchFeedbackTest::commandLineRunGivesBackAnIdNoProgramTook() {
  QFETCH(QByteArray, items);
  if (display_.isEmpty()) QSKIP("Xvfb is not installed");
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QByteArray folder = QFile::encodeName(dir.path());
  QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("config/Quorvenex")));
  using quorvenex::testing::WriteFile;
  QVERIFY(WriteFile(dir.filePath(QStringLiteral("config/Quorvenex/settings.ini")),
                    "[Program]\nNumBatches=1\nBatch1=Work\n[Work]\n" + items.replace('@', folder)));
  QVERIFY(WriteFile(dir.filePath(QStringLiteral("quiet.desktop")),
                    "[Desktop Entry]\nType=Application\nExec=/bin/true\nStartupNotify=false\n"));
  Listener listener(display_);
  QVERIFY(listener.ok());

  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display_));
  env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("desktop-1-box-work-7_TIME42"));
  process.setProcessEnvironment(env);
  process.start(qEnvironmentVariable("QUORVENEX_BIN_DIR") + QStringLiteral("/quorvenex"),
                {QStringLiteral("Work")});
  QVERIFY(process.waitForFinished(30000));
  QCOMPARE(listener.Next(), QByteArray("remove: ID=desktop-1-box-work-7_TIME42"));
}

QTEST_GUILESS_MAIN(X11LaunchFeedbackTest)
#include "x11_launch_feedback_test.moc"
