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
    QTest::newRow("over TCP, accepts and never answers") << "silent-tcp" << false;
    QTest::newRow("Xvfb") << "xvfb" << true;
  }

  void x11() {
    QFETCH(QString, server);
    QFETCH(bool, answers);
    std::unique_ptr<FakeDisplayServer> silent;
    QByteArray display;
    if (server == QLatin1String("none") || server == QLatin1String("silent")) {
      const int number = FreeX11DisplayNumber(server == QLatin1String("none") ? 90 : 190);
      display = ':' + QByteArray::number(number);
      if (server == QLatin1String("silent")) {
        silent = std::make_unique<FakeDisplayServer>(X11SocketPath(number), true,
                                                     FakeDisplayServer::Answer::kSilent);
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
    std::unique_ptr<FakeDisplayServer> socket;
    if (server >= 0) {
      socket = std::make_unique<FakeDisplayServer>(folder + "/wayland-7", false,
                                                   static_cast<FakeDisplayServer::Answer>(server));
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
