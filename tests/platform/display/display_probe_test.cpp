#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/display/display_probe.h"

namespace display_probe = quorvenex::display_probe;

Q_DECLARE_METATYPE(display_probe::Use)

namespace {

const char* const kVariables[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY",
                                  "XDG_RUNTIME_DIR"};

// Sets `name`, or unsets it when `value` is null.
void SetVariable(const char* name, const QByteArray& value) {
  if (value.isNull()) {
    qunsetenv(name);
  } else {
    qputenv(name, value);
  }
}

// A Unix socket at `path`: listening, or, when `listen` is false, left behind by a server
// that has gone.
class Socket {
 public:
  Socket(const QByteArray& path, bool listen) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
          (!listen || ::listen(fd_, 1) == 0);
    if (!listen) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return ok_; }

 private:
  int fd_ = -1;
  bool ok_ = false;
};

}  // namespace

class DisplayProbeTest : public QObject {
  Q_OBJECT

 private:
  QByteArray saved_[4];
  bool was_set_[4] = {};
  std::unique_ptr<QTemporaryDir> dir_;

 private Q_SLOTS:
  void init() {
    for (int i = 0; i < 4; ++i) {
      was_set_[i] = qEnvironmentVariableIsSet(kVariables[i]);
      saved_[i] = qgetenv(kVariables[i]);
      qunsetenv(kVariables[i]);
    }
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
  }

  void cleanup() {
    for (int i = 0; i < 4; ++i) {
      SetVariable(kVariables[i], was_set_[i] ? saved_[i] : QByteArray());
    }
  }

  // A platform the user chose is trusted, except that a box nobody could see counts as no
  // display.
  void userPlatform_data() {
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<display_probe::Use>("use");
    QTest::addColumn<bool>("available");
    using Use = display_probe::Use;
    QTest::newRow("offscreen, window") << QByteArray("offscreen") << Use::kWindow << true;
    QTest::newRow("offscreen, message") << QByteArray("offscreen") << Use::kMessage << false;
    QTest::newRow("offscreen with options, message")
        << QByteArray("offscreen:fontengine=freetype") << Use::kMessage << false;
    QTest::newRow("minimal, message") << QByteArray("minimal") << Use::kMessage << false;
    QTest::newRow("falls back to offscreen, message")
        << QByteArray("xcb;offscreen") << Use::kMessage << false;
    QTest::newRow("vnc, message") << QByteArray("vnc") << Use::kMessage << true;
    QTest::newRow("xcb, window") << QByteArray("xcb") << Use::kWindow << true;
  }

  void userPlatform() {
    QFETCH(QByteArray, platform);
    QFETCH(display_probe::Use, use);
    QFETCH(bool, available);
    qputenv("QT_QPA_PLATFORM", platform);
    const display_probe::Choice choice = display_probe::Probe(use);
    QCOMPARE(choice.available, available);
    QCOMPARE(choice.platform, QByteArray());  // left to QT_QPA_PLATFORM
  }

  void nothingAnswers() {
    QVERIFY(!display_probe::Probe(display_probe::Use::kWindow).available);
    QVERIFY(!display_probe::Probe(display_probe::Use::kMessage).available);

    // An X display where no server runs.
    int number = 90;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))) ++number;
    qputenv("DISPLAY", ":" + QByteArray::number(number));
    QVERIFY(!display_probe::X11Answers());
    QVERIFY(!display_probe::Probe(display_probe::Use::kWindow).available);
  }

  void wayland_data() {
    QTest::addColumn<bool>("absolute");
    QTest::addColumn<bool>("runtime_dir");
    QTest::addColumn<int>("server");  // 0 none, 1 listening, 2 gone, leaving its socket
    QTest::addColumn<bool>("answers");
    QTest::newRow("absolute, listening") << true << false << 1 << true;
    QTest::newRow("relative, listening") << false << true << 1 << true;
    QTest::newRow("relative, no runtime dir") << false << false << 1 << false;
    QTest::newRow("no socket") << true << false << 0 << false;
    QTest::newRow("server gone") << true << false << 2 << false;
  }

  void wayland() {
    QFETCH(bool, absolute);
    QFETCH(bool, runtime_dir);
    QFETCH(int, server);
    QFETCH(bool, answers);
    const QByteArray folder = QFile::encodeName(dir_->path());
    std::unique_ptr<Socket> socket;
    if (server != 0) {
      socket = std::make_unique<Socket>(folder + "/wayland-7", server == 1);
      QVERIFY(socket->ok());
    }
    qputenv("WAYLAND_DISPLAY", absolute ? folder + "/wayland-7" : QByteArray("wayland-7"));
    if (runtime_dir) qputenv("XDG_RUNTIME_DIR", folder);

    QCOMPARE(display_probe::WaylandAnswers(), answers);
    const display_probe::Choice choice = display_probe::Probe(display_probe::Use::kWindow);
    const bool usable = answers && display_probe::HaveWaylandPlugin();
    QCOMPARE(choice.available, usable);
    QCOMPARE(choice.platform, usable ? QByteArray("wayland") : QByteArray());
  }
};

QTEST_GUILESS_MAIN(DisplayProbeTest)
#include "display_probe_test.moc"
