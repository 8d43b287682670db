// The text of X11 start-up notification: ids, messages and their ClientMessage pieces.
#include <QTest>

#include "environment_guard.h"
#include "platform/display/startup_notification.h"

namespace startup_notification = quorvenex::startup_notification;

using Pairs = QList<std::pair<QByteArray, QString>>;

class StartupNotificationTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void makesIds_data();
  void makesIds();
  void quotesValues_data();
  void quotesValues();
  void cutsIntoClientMessages_data();
  void cutsIntoClientMessages();
  void handsTheIdOn_data();
  void handsTheIdOn();
};

void StartupNotificationTest::makesIds_data() {
  QTest::addColumn<QString>("host");
  QTest::addColumn<QString>("program");
  QTest::addColumn<QByteArray>("id");

  QTest::newRow("plain") << "box"
                         << "xterm" << QByteArray("quorvenex-4242-box-xterm-7_TIME123456");
  QTest::newRow("dots and plus kept")
      << "box.example.org"
      << "g++-12" << QByteArray("quorvenex-4242-box.example.org-g++-12-7_TIME123456");
  // An underscore could make a second "_TIME"; spaces and quotes would need quoting.
  QTest::newRow("others replaced")
      << "my box"
      << "run_TIME \"x\"\\ä" << QByteArray("quorvenex-4242-my-box-run-TIME--x-----7_TIME123456");
}

void StartupNotificationTest::makesIds() {
  QFETCH(QString, host);
  QFETCH(QString, program);
  QFETCH(QByteArray, id);

  const QByteArray made =
      startup_notification::MakeId(QStringLiteral("quorvenex"), 4242, host, program, 7, 123456);
  QCOMPARE(made, id);
  QCOMPARE(made.count("_TIME"), 1);
}

void StartupNotificationTest::quotesValues_data() {
  QTest::addColumn<Pairs>("pairs");
  QTest::addColumn<QByteArray>("message");

  QTest::newRow("plain values") << Pairs{{"ID", "a-1_TIME5"}, {"SCREEN", "0"}}
                                << QByteArray("new: ID=a-1_TIME5 SCREEN=0");
  QTest::newRow("space") << Pairs{{"NAME", "Text Editor"}}
                         << QByteArray("new: NAME=\"Text Editor\"");
  QTest::newRow("quote and backslash") << Pairs{{"NAME", "say \"hi\""}, {"BIN", "a\\b"}}
                                       << QByteArray(R"(new: NAME="say \"hi\"" BIN="a\\b")");
  QTest::newRow("empty values left out")
      << Pairs{{"ID", "x"}, {"ICON", ""}, {"WMCLASS", ""}} << QByteArray("new: ID=x");
  QTest::newRow("NUL dropped") << Pairs{{"NAME", QString::fromLatin1("a\0b", 3)}}
                               << QByteArray("new: NAME=ab");
  QTest::newRow("UTF-8") << Pairs{{"NAME", QStringLiteral("Wörk")}}
                         << QByteArray("new: NAME=W\xc3\xb6rk");
}

void StartupNotificationTest::quotesValues() {
  QFETCH(Pairs, pairs);
  QFETCH(QByteArray, message);

  QCOMPARE(startup_notification::Message("new", pairs), message);
}

void StartupNotificationTest::cutsIntoClientMessages_data() {
  QTest::addColumn<int>("length");
  QTest::addColumn<int>("chunks");

  QTest::newRow("empty") << 0 << 1;
  QTest::newRow("NUL ends the first piece") << 19 << 1;
  QTest::newRow("NUL alone in the second") << 20 << 2;
  QTest::newRow("padded") << 21 << 2;
  QTest::newRow("long") << 130 << 7;
}

void StartupNotificationTest::cutsIntoClientMessages() {
  QFETCH(int, length);
  QFETCH(int, chunks);

  QByteArray message;
  for (int i = 0; i < length; ++i) message += static_cast<char>('a' + i % 26);
  const QList<startup_notification::Chunk> pieces = startup_notification::Chunks(message);
  QCOMPARE(pieces.size(), chunks);
  QByteArray joined;
  for (const startup_notification::Chunk& piece : pieces) joined.append(piece.data(), 20);
  // The message, its NUL, then NULs to the end of the last piece.
  QCOMPARE(joined.left(length), message);
  QCOMPARE(joined.mid(length), QByteArray(chunks * 20 - length, '\0'));
}

void StartupNotificationTest::handsTheIdOn_data() {
  QTest::addColumn<QByteArray>("wayland_display");  // null: unset
  QTest::addColumn<QByteArray>("session_type");
  QTest::addColumn<QList<QByteArray>>("entries");

  const QByteArray unset;
  const QList<QByteArray> x11{"DESKTOP_STARTUP_ID=quorvenex-1-box-xterm-1_TIME5"};
  const QList<QByteArray> both =
      x11 + QList<QByteArray>{"XDG_ACTIVATION_TOKEN=quorvenex-1-box-xterm-1_TIME5"};
  QTest::newRow("X11 session") << unset << QByteArray("x11") << x11;
  QTest::newRow("nothing said") << unset << unset << x11;
  QTest::newRow("empty WAYLAND_DISPLAY") << QByteArray("") << QByteArray("tty") << x11;
  QTest::newRow("WAYLAND_DISPLAY set") << QByteArray("wayland-0") << unset << both;
  QTest::newRow("Wayland session type") << unset << QByteArray("wayland") << both;
}

void StartupNotificationTest::handsTheIdOn() {
  QFETCH(QByteArray, wayland_display);
  QFETCH(QByteArray, session_type);
  QFETCH(QList<QByteArray>, entries);

  const quorvenex::testing::EnvironmentGuard display("WAYLAND_DISPLAY", wayland_display);
  const quorvenex::testing::EnvironmentGuard type("XDG_SESSION_TYPE", session_type);
  const QList<QByteArray> got =
      startup_notification::TokenEnvironment("quorvenex-1-box-xterm-1_TIME5");
  QCOMPARE(got, entries);
}

QTEST_APPLESS_MAIN(StartupNotificationTest)
#include "startup_notification_test.moc"
