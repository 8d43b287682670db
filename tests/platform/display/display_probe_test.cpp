// Whether a display answers: the platform the user chose, X servers and Wayland compositors
// that answer, refuse or accept and never answer (a socket of the test's own), and where
// Qt's wayland plugin is looked for.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/display/display_probe.h"
#include "test_files.h"

namespace display_probe = quorvenex::display_probe;
using namespace quorvenex::testing;

Q_DECLARE_METATYPE(display_probe::Use)

namespace {

const char* const kVariables[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY",
                                  "XDG_RUNTIME_DIR", "QT_PLUGIN_PATH"};
constexpr int kVariableCount = static_cast<int>(std::size(kVariables));

// Sets `name`, or unsets it when `value` is null.
void SetVariable(const char* name, const QByteArray& value) {
  if (value.isNull()) {
    qunsetenv(name);
  } else {
    qputenv(name, value);
  }
}

// A listening Unix socket at `path` (an abstract name when `abstract`). `answer` says what it
// does with a connection: kSilent accepts it (into the backlog) and never says a word,
// kAnswers replies to whatever comes with a few bytes from a thread of its own, kGone leaves
// the socket's file behind as a server that has gone does.
class Server {
 public:
  enum class Answer { kSilent, kAnswers, kGone };

  Server(const QByteArray& path, bool abstract, Answer answer) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, path.constData(), static_cast<size_t>(path.size()));
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                               static_cast<size_t>(path.size()));
    ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
          (answer == Answer::kGone || ::listen(fd_, 8) == 0) && ::pipe(stop_) == 0;
    if (answer == Answer::kGone) {
      ::close(fd_);
      fd_ = -1;
    } else if (ok_ && answer == Answer::kAnswers) {
      thread_ = std::thread([this] { Serve(); });
    }
  }
  ~Server() {
    if (thread_.joinable()) {
      [[maybe_unused]] const ssize_t written = ::write(stop_[1], "x", 1);
      thread_.join();
    }
    for (const int fd : {fd_, stop_[0], stop_[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  bool ok() const { return ok_; }

 private:
  void Serve() {
    for (;;) {
      pollfd ready[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (::poll(ready, 2, -1) < 0 || ready[1].revents != 0) return;
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      char request[64];
      if (::read(client, request, sizeof request) > 0) {
        [[maybe_unused]] const ssize_t written = ::write(client, "answer", 6);
      }
      ::close(client);
    }
  }

  int fd_ = -1;
  int stop_[2] = {-1, -1};
  bool ok_ = false;
  std::thread thread_;
};

// The number of an X display where nothing listens, neither on its socket file nor on its
// abstract name, from `first` on.
int FreeDisplayNumber(int first) {
  for (int number = first;; ++number) {
    const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(number);
    if (QFile::exists(QString::fromLatin1(socket))) continue;
    if (Server(socket, true, Server::Answer::kSilent).ok()) return number;
  }
}

}  // namespace

class DisplayProbeTest : public QObject {
  Q_OBJECT

 private:
  QByteArray saved_[kVariableCount];
  bool was_set_[kVariableCount] = {};
  std::unique_ptr<QTemporaryDir> dir_;
  QProcess xvfb_;
  QByteArray xvfb_display_;  // ":<n>" of the running Xvfb; empty without one

 private Q_SLOTS:
  void initTestCase() {
    // An X server of the test's own, on a display number it picks itself, listening on TCP
    // too; skipped where Xvfb is not installed.
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) return;
    xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
    xvfb_.start(xvfb,
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                 QStringLiteral("-listen"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                 QStringLiteral("0"), QStringLiteral("320x240x24")});
    QVERIFY(xvfb_.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return xvfb_.canReadLine(); }, 10000));
    xvfb_display_ = ':' + xvfb_.readLine().trimmed();
  }

  void cleanupTestCase() {
    if (xvfb_.state() == QProcess::NotRunning) return;
    xvfb_.terminate();
    if (!xvfb_.waitForFinished(5000)) {
      xvfb_.kill();
      xvfb_.waitForFinished();
    }
  }

  void init() {
    for (int i = 0; i < kVariableCount; ++i) {
      was_set_[i] = qEnvironmentVariableIsSet(kVariables[i]);
      saved_[i] = qgetenv(kVariables[i]);
      qunsetenv(kVariables[i]);
    }
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
  }

  void cleanup() {
    for (int i = 0; i < kVariableCount; ++i) {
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

  void nothingNamed() {
    QVERIFY(!display_probe::Probe(display_probe::Use::kWindow).available);
    QVERIFY(!display_probe::Probe(display_probe::Use::kMessage).available);
  }

  void x11_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("answers");
    QTest::newRow("nothing listens") << "none" << false;
    // Without a bound the probe would wait here for ever.
    QTest::newRow("accepts and never answers") << "silent" << false;
    QTest::newRow("malformed DISPLAY") << "malformed" << false;
    QTest::newRow("Xvfb on its local socket") << "xvfb" << true;
    QTest::newRow("Xvfb over TCP") << "xvfb-tcp" << true;
  }

  void x11() {
    QFETCH(QString, server);
    QFETCH(bool, answers);
    std::unique_ptr<Server> silent;
    QByteArray display;
    if (server == QLatin1String("none") || server == QLatin1String("silent")) {
      const int number = FreeDisplayNumber(server == QLatin1String("none") ? 90 : 190);
      display = ':' + QByteArray::number(number);
      if (server == QLatin1String("silent")) {
        silent = std::make_unique<Server>("/tmp/.X11-unix/X" + QByteArray::number(number), true,
                                          Server::Answer::kSilent);
        QVERIFY(silent->ok());
      }
    } else if (server == QLatin1String("malformed")) {
      display = "no display here";
    } else {
      if (xvfb_display_.isEmpty()) QSKIP("Xvfb is not installed");
      display = server == QLatin1String("xvfb") ? xvfb_display_ : "127.0.0.1" + xvfb_display_;
    }
    qputenv("DISPLAY", display);

    QCOMPARE(display_probe::X11Answers(), answers);
    const display_probe::Choice choice = display_probe::Probe(display_probe::Use::kMessage);
    QCOMPARE(choice.available, answers);
    QCOMPARE(choice.platform, answers ? QByteArray("xcb") : QByteArray());
  }

  void wayland_data() {
    QTest::addColumn<bool>("absolute");
    QTest::addColumn<bool>("runtime_dir");
    QTest::addColumn<int>("server");  // -1 none, else a Server::Answer
    QTest::addColumn<bool>("answers");
    const int silent = static_cast<int>(Server::Answer::kSilent);
    const int answering = static_cast<int>(Server::Answer::kAnswers);
    const int gone = static_cast<int>(Server::Answer::kGone);
    QTest::newRow("absolute, answering") << true << false << answering << true;
    QTest::newRow("relative, answering") << false << true << answering << true;
    QTest::newRow("relative, no runtime dir") << false << false << answering << false;
    QTest::newRow("no socket") << true << false << -1 << false;
    QTest::newRow("server gone") << true << false << gone << false;
    QTest::newRow("accepts and never answers") << true << false << silent << false;
  }

  void wayland() {
    QFETCH(bool, absolute);
    QFETCH(bool, runtime_dir);
    QFETCH(int, server);
    QFETCH(bool, answers);
    const QByteArray folder = QFile::encodeName(dir_->path());
    std::unique_ptr<Server> socket;
    if (server >= 0) {
      socket = std::make_unique<Server>(folder + "/wayland-7", false,
                                        static_cast<Server::Answer>(server));
      QVERIFY(socket->ok());
    }
    qputenv("WAYLAND_DISPLAY", absolute ? folder + "/wayland-7" : QByteArray("wayland-7"));
    if (runtime_dir) qputenv("XDG_RUNTIME_DIR", folder);
    // A wayland plugin of our own, so that the outcome does not depend on what is installed.
    QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("plugins/platforms")));
    QVERIFY(WriteFile(dir_->filePath(QStringLiteral("plugins/platforms/libqwayland-egl.so")), ""));
    qputenv("QT_PLUGIN_PATH", QFile::encodeName(dir_->filePath(QStringLiteral("plugins"))));

    QCOMPARE(display_probe::WaylandAnswers(), answers);
    const display_probe::Choice choice = display_probe::Probe(display_probe::Use::kWindow);
    QCOMPARE(choice.available, answers);
    QCOMPARE(choice.platform, answers ? QByteArray("wayland") : QByteArray());
  }

  // A display that let the time pass stays none for the process: the notices after the
  // first do not wait for it again, even when it has come to life meanwhile.
  void silentDisplayIsRemembered() {
    const QByteArray path = QFile::encodeName(dir_->path()) + "/wayland-late";
    qputenv("WAYLAND_DISPLAY", path);
    {
      const Server silent(path, false, Server::Answer::kSilent);
      QVERIFY(silent.ok());
      QVERIFY(!display_probe::WaylandAnswers());
    }
    QVERIFY(QFile::remove(QFile::decodeName(path)));
    const Server answering(path, false, Server::Answer::kAnswers);
    QVERIFY(answering.ok());
    QVERIFY(!display_probe::WaylandAnswers());

    // Another display is asked afresh.
    const QByteArray other = QFile::encodeName(dir_->path()) + "/wayland-other";
    const Server other_server(other, false, Server::Answer::kAnswers);
    QVERIFY(other_server.ok());
    qputenv("WAYLAND_DISPLAY", other);
    QVERIFY(display_probe::WaylandAnswers());
  }

  void waylandPlugin_data() {
    QTest::addColumn<QStringList>("files");  // below the temporary folder
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<bool>("found");
    QTest::newRow("in the second folder")
        << QStringList{"b/platforms/libqwayland-generic.so"} << QStringList{"a", "b"} << true;
    QTest::newRow("only other platforms")
        << QStringList{"a/platforms/libqxcb.so", "a/platforms/libqoffscreen.so"} << QStringList{"a"}
        << false;
    QTest::newRow("not in platforms/")
        << QStringList{"a/libqwayland-egl.so"} << QStringList{"a"} << false;
    QTest::newRow("in a folder not searched")
        << QStringList{"c/platforms/libqwayland-egl.so"} << QStringList{"a", "b"} << false;
    QTest::newRow("no folders") << QStringList{} << QStringList{} << false;
  }

  void waylandPlugin() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(bool, found);
    for (const QString& file : files) {
      const QString path = dir_->filePath(file);
      QVERIFY(QDir().mkpath(QFileInfo(path).path()));
      QVERIFY(WriteFile(path, ""));
    }
    QStringList searched;
    for (const QString& folder : folders) searched.append(dir_->filePath(folder));
    QCOMPARE(display_probe::HaveWaylandPlugin(searched), found);
  }

  void pluginFoldersFollowQtPluginPath() {
    qputenv("QT_PLUGIN_PATH", "/opt/one:/opt/two");
    const QStringList folders = display_probe::PluginFolders();
    QCOMPARE(folders.mid(0, 2), (QStringList{"/opt/one", "/opt/two"}));
    QCOMPARE(folders.size(), 3);  // and Qt's own
  }
};

QTEST_GUILESS_MAIN(DisplayProbeTest)
#include "display_probe_test.moc"
