// The built program when the platform the user names has a display that froze, and when Qt
// cannot open its platform after the display was found: it says so as when no display
// answers, with the same status, and names a plug-in that is missing, instead of hanging or
// aborting.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <thread>

#include "test_files.h"
#include "test_processes.h"
#include "xvfb_server.h"

using namespace quorvenex::testing;

namespace {

constexpr char kNoDisplay[] = "quorvenex: cannot open a display";

// A Unix socket address; abstract (a leading NUL) when `abstract`.
std::pair<sockaddr_un, socklen_t> Address(const QByteArray& path, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const size_t offset = abstract ? 1 : 0;
  std::memcpy(address.sun_path + offset, path.constData(), static_cast<size_t>(path.size()));
  return {address, static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                          static_cast<size_t>(path.size()) + (abstract ? 0 : 1))};
}

// An X display that forwards its first connection to a real server and then resets: every
// later connection is closed at once, as by a server that restarted after the first client
// had looked.
class ResettingDisplay {
 public:
  explicit ResettingDisplay(const QByteArray& server_socket) : server_socket_(server_socket) {
    listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // xcb tries the abstract name of the display's socket first.
    for (number_ = 400; number_ < 500; ++number_) {
      const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(number_);
      if (QFile::exists(QString::fromLatin1(path))) continue;
      auto [address, length] = Address(path, true);
      if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), length) == 0) break;
    }
    ok_ = number_ < 500 && ::listen(listen_, 8) == 0 && ::pipe(stop_) == 0;
    if (ok_) thread_ = std::thread([this] { Serve(); });
  }

  ~ResettingDisplay() {
    if (thread_.joinable()) {
      [[maybe_unused]] const ssize_t written = ::write(stop_[1], "x", 1);
      thread_.join();
    }
    for (const int fd : {listen_, stop_[0], stop_[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }

  bool ok() const { return ok_; }
  QByteArray display() const { return ':' + QByteArray::number(number_); }

 private:
  // Waits for `fd` or the stop pipe; false once stopped.
  bool Wait(int fd) {
    pollfd ready[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    return ::poll(ready, 2, -1) > 0 && ready[1].revents == 0;
  }

  void Serve() {
    for (bool first = true; Wait(listen_); first = false) {
      const int client = ::accept(listen_, nullptr, nullptr);
      if (client < 0) continue;
      if (first) Relay(client);
      ::close(client);
    }
  }

  void Relay(int client) {
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    auto [address, length] = Address(server_socket_, false);
    if (::connect(server, reinterpret_cast<sockaddr*>(&address), length) != 0) {
      ::close(server);
      return;
    }
    for (;;) {
      pollfd ready[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (::poll(ready, 3, -1) <= 0 || ready[2].revents != 0) break;
      char chunk[4096];
      const int from = ready[0].revents != 0 ? client : server;
      const ssize_t got = ::read(from, chunk, sizeof chunk);
      if (got <= 0 ||
          ::write(from == client ? server : client, chunk, static_cast<size_t>(got)) != got) {
        break;
      }
    }
    ::close(server);
  }

  QByteArray server_socket_;
  int listen_ = -1;
  int number_ = 0;
  int stop_[2] = {-1, -1};
  bool ok_ = false;
  std::thread thread_;
};

// A display server that froze: its socket accepts connections (into the backlog) and nothing
// ever answers.
class FrozenDisplay {
 public:
  FrozenDisplay(const QByteArray& path, bool abstract) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    auto [address, length] = Address(path, abstract);
    ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
          ::listen(fd_, 8) == 0;
  }
  ~FrozenDisplay() {
    if (fd_ >= 0) ::close(fd_);
  }
  FrozenDisplay(const FrozenDisplay&) = delete;
  FrozenDisplay& operator=(const FrozenDisplay&) = delete;
  bool ok() const { return ok_; }

 private:
  int fd_ = -1;
  bool ok_ = false;
};

// Runs the built `program` (quorvenex unless given) with `arguments` and `extra` in its
// environment and no other display, its settings in `config` (a temporary one when empty).
ProcessRun RunProgram(const QProcessEnvironment& extra, const QStringList& arguments = {},
                      const QString& config_home = {},
                      const QString& program = QStringLiteral("quorvenex")) {
  QTemporaryDir config;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    env.remove(QString::fromLatin1(name));
  }
  env.insert(QStringLiteral("XDG_CONFIG_HOME"),
             config_home.isEmpty() ? config.path() : config_home);
  env.insert(extra);
  return RunProcess(qEnvironmentVariable("QUORVENEX_BIN_DIR") + u'/' + program, arguments, env,
                    30000);
}

}  // namespace

class PlatformStartTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The probe finds the X server; by the time Qt connects it has reset. The window and the
  // help viewer each say so as when no display answers, with the same status.
  void serverResetAfterTheProbe_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("window") << QStringLiteral("quorvenex")
                            << QByteArray(kNoDisplay) + "; run a batch with: quorvenex NAME\n";
    QTest::newRow("help viewer") << QStringLiteral("quorvenex-help")
                                 << QByteArray("quorvenex-help: cannot open a display\n");
  }

  void serverResetAfterTheProbe() {
    QFETCH(QString, program);
    QFETCH(QByteArray, said);
    if (!XvfbServer::Installed()) QSKIP("Xvfb is not installed");
    XvfbServer xvfb;
    QVERIFY(xvfb.Start());
    const ResettingDisplay display("/tmp/.X11-unix/X" + xvfb.display().mid(1));
    QVERIFY(display.ok());
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display.display()));
    const ProcessRun run = RunProgram(extra, {}, {}, program);
    QVERIFY2(
        run.status == 1 && run.err.contains(said),
        qPrintable(
            QStringLiteral("status %1: %2").arg(run.status).arg(QString::fromLocal8Bit(run.err))));
  }

  // The named platforms' displays accept and never answer: the window gives up within the
  // probe's bound, and a run shows its notices on standard error and starts the rest.
  void namedPlatformFroze_data() {
    QTest::addColumn<QString>("platform");
    QTest::newRow("wayland") << QStringLiteral("wayland");
    QTest::newRow("xcb") << QStringLiteral("xcb");
    QTest::newRow("wayland;xcb") << QStringLiteral("wayland;xcb");
  }

  void namedPlatformFroze() {
    QFETCH(QString, platform);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray wayland_socket = QFile::encodeName(dir.filePath(QStringLiteral("wayland-0")));
    const FrozenDisplay compositor(wayland_socket, false);
    QVERIFY(compositor.ok());
    std::unique_ptr<FrozenDisplay> x_server;
    int number = 450;
    for (; !x_server || !x_server->ok(); ++number) {
      if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))) continue;
      x_server =
          std::make_unique<FrozenDisplay>("/tmp/.X11-unix/X" + QByteArray::number(number), true);
    }
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    extra.insert(QStringLiteral("WAYLAND_DISPLAY"), QFile::decodeName(wayland_socket));
    extra.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(number - 1));

    const ProcessRun window = RunProgram(extra);
    QCOMPARE(window.status, 1);
    QVERIFY2(window.err.contains(kNoDisplay), window.err.constData());

    const QString config = dir.filePath(QStringLiteral("config"));
    const QString marker = dir.filePath(QStringLiteral("second-ran"));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("config/Quorvenex")));
    QVERIFY(WriteFile(config + QStringLiteral("/Quorvenex/settings.ini"),
                      "[Program]\nNumBatches=1\nBatch1=Work\n[Work]\nNumItems=2\n"
                      "Item1=/nonexistent/first\nItem2=/bin/touch " +
                          QFile::encodeName(marker) + "\n"));
    const ProcessRun run = RunProgram(extra, {QStringLiteral("Work")}, config);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains("/nonexistent/first"), run.err.constData());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 30000);
  }

  void missingPlugin() {
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("nosuchplatform"));
    const ProcessRun run = RunProgram(extra);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QByteArray(kNoDisplay) +
                              ": Qt's platform plug-in \"nosuchplatform\" is not installed"),
             run.err.constData());
  }
};

QTEST_GUILESS_MAIN(PlatformStartTest)
#include "platform_start_test.moc"
