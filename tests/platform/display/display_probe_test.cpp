// Whether a display answers: the platform the user chose, X servers and Wayland compositors
// that answer, refuse or accept and never answer (a socket of the test's own), and where
// Qt's wayland plugin is looked for.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include "environment_guard.h"
#include "fake_display_server.h"
#include "platform/display/display_probe.h"
#include "test_files.h"
#include "xvfb_server.h"

namespace display_probe = quorvenex::display_probe;
using namespace quorvenex::testing;

Q_DECLARE_METATYPE(display_probe::Use)

namespace {

const char* const kVariables[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY",
                                  "XDG_RUNTIME_DIR", "QT_PLUGIN_PATH"};

}  // namespace

class DisplayProbeTest : public QObject {
  Q_OBJECT

 private:
  // Every case starts with none of kVariables set, and ends with them as they were.
  std::vector<std::unique_ptr<EnvironmentGuard>> unset_;
  std::unique_ptr<QTemporaryDir> dir_;
  XvfbServer xvfb_;
  QByteArray xvfb_display_;  // ":<n>" of the running Xvfb; empty without one

 private:
  // A wayland plugin of our own, so that the outcome does not depend on what is installed.
  void AddWaylandPlugin() {
    QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("plugins/platforms")));
    QVERIFY(WriteFile(dir_->filePath(QStringLiteral("plugins/platforms/libqwayland-egl.so")), ""));
    qputenv("QT_PLUGIN_PATH", QFile::encodeName(dir_->filePath(QStringLiteral("plugins"))));
  }

 private Q_SLOTS:
  void initTestCase() {
    // An X server of the test's own; skipped where Xvfb is not installed.
    if (!XvfbServer::Installed()) return;
    QVERIFY(xvfb_.Start());
    xvfb_display_ = xvfb_.display();
  }

  void init() {
    for (const char* name : kVariables) {
      unset_.push_back(std::make_unique<EnvironmentGuard>(name, QByteArray()));
    }
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
  }

  void cleanup() { unset_.clear(); }

  // The platforms the user names are tried in order; one without a display to reach is
  // passed over, and a box nobody could see counts as no display.
  void userPlatform_data() {
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<display_probe::Use>("use");
    QTest::addColumn<QByteArray>("chosen");  // empty: no display
    using Use = display_probe::Use;
    QTest::newRow("offscreen, window")
        << QByteArray("offscreen") << Use::kWindow << QByteArray("offscreen");
    QTest::newRow("offscreen, message") << QByteArray("offscreen") << Use::kMessage << QByteArray();
    QTest::newRow("offscreen with options, message")
        << QByteArray("offscreen:fontengine=freetype") << Use::kMessage << QByteArray();
    QTest::newRow("minimal, message") << QByteArray("minimal") << Use::kMessage << QByteArray();
    QTest::newRow("falls back to offscreen, message")
        << QByteArray("xcb;offscreen") << Use::kMessage << QByteArray();
    QTest::newRow("falls back to offscreen, window")
        << QByteArray("xcb;offscreen") << Use::kWindow << QByteArray("offscreen");
    QTest::newRow("vnc, message") << QByteArray("vnc") << Use::kMessage << QByteArray("vnc");
    QTest::newRow("options kept, empty entries skipped")
        << QByteArray(" wayland ;; vnc:size=800x600 ") << Use::kWindow
        << QByteArray("vnc:size=800x600");
    QTest::newRow("xcb without an X server") << QByteArray("xcb") << Use::kWindow << QByteArray();
  }

  void userPlatform() {
    QFETCH(QByteArray, platform);
    QFETCH(display_probe::Use, use);
    QFETCH(QByteArray, chosen);
    qputenv("QT_QPA_PLATFORM", platform);
    const display_probe::Choice choice = display_probe::Probe(use);
    QCOMPARE(choice.available, !chosen.isEmpty());
    QCOMPARE(choice.platform, chosen);
  }

  // A named platform is probed as an unnamed one is: a display that never answers, or
  // answers in part, costs the bound and no more, and the next named platform is tried.
  void userPlatformIsProbed_data() {
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<int>("x11");      // -1 Xvfb, else a FakeDisplayServer::Answer
    QTest::addColumn<int>("wayland");  // a FakeDisplayServer::Answer
    QTest::addColumn<QByteArray>("chosen");
    const int silent = static_cast<int>(FakeDisplayServer::Answer::kSilent);
    const int first_byte = static_cast<int>(FakeDisplayServer::Answer::kFirstByte);
    const int answers = static_cast<int>(FakeDisplayServer::Answer::kAnswers);
    QTest::newRow("xcb, silent X server") << QByteArray("xcb") << silent << answers << QByteArray();
    QTest::newRow("xcb, X server stops after a byte")
        << QByteArray("xcb") << first_byte << answers << QByteArray();
    QTest::newRow("wayland, silent compositor")
        << QByteArray("wayland") << -1 << silent << QByteArray();
    QTest::newRow("wayland;xcb, silent compositor")
        << QByteArray("wayland;xcb") << -1 << silent << QByteArray("xcb");
    QTest::newRow("wayland-egl;xcb, compositor answers")
        << QByteArray("wayland-egl;xcb") << -1 << answers << QByteArray("wayland-egl");
  }

  void userPlatformIsProbed() {
    QFETCH(QByteArray, platform);
    QFETCH(int, x11);
    QFETCH(int, wayland);
    QFETCH(QByteArray, chosen);
    const int silent = static_cast<int>(FakeDisplayServer::Answer::kSilent);
    std::unique_ptr<FakeDisplayServer> x_server;
    if (x11 < 0) {
      if (xvfb_display_.isEmpty()) QSKIP("Xvfb is not installed");
      qputenv("DISPLAY", xvfb_display_);
    } else {
      const int number = FreeX11DisplayNumber(x11 == silent ? 290 : 330);
      x_server = std::make_unique<FakeDisplayServer>(X11SocketPath(number), true,
                                                     static_cast<FakeDisplayServer::Answer>(x11));
      QVERIFY(x_server->ok());
      qputenv("DISPLAY", ':' + QByteArray::number(number));
    }
    const QByteArray socket = QFile::encodeName(dir_->path()) + "/wayland-1";
    const FakeDisplayServer compositor(socket, false,
                                       static_cast<FakeDisplayServer::Answer>(wayland));
    QVERIFY(compositor.ok());
    qputenv("WAYLAND_DISPLAY", socket);
    AddWaylandPlugin();
    qputenv("QT_QPA_PLATFORM", platform);

    const display_probe::Choice choice = display_probe::Probe(display_probe::Use::kWindow);
    QCOMPARE(choice.platform, chosen);
    QCOMPARE(choice.available, !chosen.isEmpty());
  }

  // A compositor that answers while Qt lacks its plugin is named, so that the window can say
  // what is missing.
  void missingWaylandPlugin() {
    const QByteArray socket = QFile::encodeName(dir_->path()) + "/wayland-1";
    const FakeDisplayServer compositor(socket, false, FakeDisplayServer::Answer::kAnswers);
    QVERIFY(compositor.ok());
    qputenv("WAYLAND_DISPLAY", socket);
    // An empty plugin folder first; whether Qt's own has the plugin depends on the machine.
    qputenv("QT_PLUGIN_PATH", QFile::encodeName(dir_->path()));
    const bool installed = display_probe::HaveWaylandPlugin(display_probe::PluginFolders());
    for (const QByteArray& platform : {QByteArray(), QByteArray("wayland")}) {
      qputenv("QT_QPA_PLATFORM", platform);
      const display_probe::Choice choice = display_probe::Probe(display_probe::Use::kWindow);
      QCOMPARE(choice.available, installed);
      QCOMPARE(choice.missing_plugin, installed ? QByteArray() : QByteArray("wayland"));
    }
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
    QTest::newRow("sends a byte and then nothing") << "first-byte" << false;
    QTest::newRow("malformed DISPLAY") << "malformed" << false;
    QTest::newRow("over TCP, accepts and never answers") << "silent-tcp" << false;
    QTest::newRow("Xvfb") << "xvfb" << true;
  }

  void x11() {
    QFETCH(QString, server);
    QFETCH(bool, answers);
    std::unique_ptr<FakeDisplayServer> silent;
    QByteArray display;
    if (server == QLatin1String("none") || server == QLatin1String("silent") ||
        server == QLatin1String("first-byte")) {
      // Numbers of their own: a display that let the time pass is remembered.
      const int number = FreeX11DisplayNumber(server == QLatin1String("none")     ? 90
                                              : server == QLatin1String("silent") ? 190
                                                                                  : 230);
      display = ':' + QByteArray::number(number);
      if (server != QLatin1String("none")) {
        silent = std::make_unique<FakeDisplayServer>(X11SocketPath(number), true,
                                                     server == QLatin1String("silent")
                                                         ? FakeDisplayServer::Answer::kSilent
                                                         : FakeDisplayServer::Answer::kFirstByte);
        QVERIFY(silent->ok());
      }
    } else if (server == QLatin1String("silent-tcp")) {
      // Display n listens on TCP port 6000 + n.
      for (int number = 40; !silent || !silent->ok(); ++number) {
        silent = std::make_unique<FakeDisplayServer>(static_cast<quint16>(6000 + number));
        display = "127.0.0.1:" + QByteArray::number(number);
      }
    } else if (server == QLatin1String("malformed")) {
      display = "no display here";
    } else {
      if (xvfb_display_.isEmpty()) QSKIP("Xvfb is not installed");
      display = xvfb_display_;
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
    QTest::addColumn<int>("server");  // -1 none, else a FakeDisplayServer::Answer
    QTest::addColumn<bool>("answers");
    const int silent = static_cast<int>(FakeDisplayServer::Answer::kSilent);
    const int answering = static_cast<int>(FakeDisplayServer::Answer::kAnswers);
    const int gone = static_cast<int>(FakeDisplayServer::Answer::kGone);
    const int first_byte = static_cast<int>(FakeDisplayServer::Answer::kFirstByte);
    const int first_message = static_cast<int>(FakeDisplayServer::Answer::kFirstMessage);
    QTest::newRow("absolute, answering") << true << false << answering << true;
    QTest::newRow("relative, answering") << false << true << answering << true;
    QTest::newRow("relative, no runtime dir") << false << false << answering << false;
    QTest::newRow("no socket") << true << false << -1 << false;
    QTest::newRow("server gone") << true << false << gone << false;
    QTest::newRow("accepts and never answers") << true << false << silent << false;
    QTest::newRow("sends a byte and then nothing") << true << false << first_byte << false;
    QTest::newRow("sends a message, not the answer") << true << false << first_message << false;
  }

  void wayland() {
    QFETCH(bool, absolute);
    QFETCH(bool, runtime_dir);
    QFETCH(int, server);
    QFETCH(bool, answers);
    const QByteArray folder = QFile::encodeName(dir_->path());
    std::unique_ptr<FakeDisplayServer> socket;
    if (server >= 0) {
      socket = std::make_unique<FakeDisplayServer>(folder + "/wayland-7", false,
                                                   static_cast<FakeDisplayServer::Answer>(server));
      QVERIFY(socket->ok());
    }
    qputenv("WAYLAND_DISPLAY", absolute ? folder + "/wayland-7" : QByteArray("wayland-7"));
    if (runtime_dir) qputenv("XDG_RUNTIME_DIR", folder);
    AddWaylandPlugin();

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
      const FakeDisplayServer silent(path, false, FakeDisplayServer::Answer::kSilent);
      QVERIFY(silent.ok());
      QVERIFY(!display_probe::WaylandAnswers());
    }
    QVERIFY(QFile::remove(QFile::decodeName(path)));
    const FakeDisplayServer answering(path, false, FakeDisplayServer::Answer::kAnswers);
    QVERIFY(answering.ok());
    QVERIFY(!display_probe::WaylandAnswers());

    // Another display is asked afresh.
    const QByteArray other = QFile::encodeName(dir_->path()) + "/wayland-other";
    const FakeDisplayServer other_server(other, false, FakeDisplayServer::Answer::kAnswers);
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
