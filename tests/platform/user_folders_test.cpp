// The user's base folders: absolute XDG variables taken, anything else ignored for the
// folder below the home folder, and the home folder from the password database when HOME
// does not name one.
#include <QDir>
#include <QFile>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

#include "environment_guard.h"
#include "platform/user_folders.h"

namespace user_folders = quorvenex::user_folders;
using quorvenex::testing::EnvironmentGuard;

class UserFoldersTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void folders_data() {
    QTest::addColumn<QByteArray>("variable");  // the XDG variable's value, "<unset>" for unset
    QTest::addColumn<QByteArray>("home");      // HOME, "<unset>" for unset
    QTest::addColumn<QString>("config");       // "<passwd>": the password database's home
    QTest::addColumn<QString>("data");

    QTest::newRow("set") << QByteArray("/xdg/base/") << QByteArray("/home/someone")
                         << QStringLiteral("/xdg/base") << QStringLiteral("/xdg/base");
    QTest::newRow("empty") << QByteArray("") << QByteArray("/home/someone")
                           << QStringLiteral("/home/someone/.config")
                           << QStringLiteral("/home/someone/.local/share");
    QTest::newRow("unset") << QByteArray("<unset>") << QByteArray("/home/someone/")
                           << QStringLiteral("/home/someone/.config")
                           << QStringLiteral("/home/someone/.local/share");
    QTest::newRow("relative") << QByteArray("xdg/base") << QByteArray("/home/someone")
                              << QStringLiteral("/home/someone/.config")
                              << QStringLiteral("/home/someone/.local/share");
    QTest::newRow("no HOME") << QByteArray("<unset>") << QByteArray("<unset>")
                             << QStringLiteral("<passwd>/.config")
                             << QStringLiteral("<passwd>/.local/share");
    QTest::newRow("empty HOME") << QByteArray("<unset>") << QByteArray("")
                                << QStringLiteral("<passwd>/.config")
                                << QStringLiteral("<passwd>/.local/share");
    QTest::newRow("relative HOME")
        << QByteArray("<unset>") << QByteArray("home/someone") << QStringLiteral("<passwd>/.config")
        << QStringLiteral("<passwd>/.local/share");
  }

  void folders() {
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, home);
    QFETCH(QString, config);
    QFETCH(QString, data);
    const passwd* account = ::getpwuid(::geteuid());
    QVERIFY(account != nullptr);
    const QString passwd_home = QDir::cleanPath(QFile::decodeName(account->pw_dir));
    config.replace(QStringLiteral("<passwd>"), passwd_home);
    data.replace(QStringLiteral("<passwd>"), passwd_home);

    // A null value unsets the variable; an empty one sets it empty.
    const auto value = [](const QByteArray& text) {
      return text == "<unset>" ? QByteArray() : QByteArray(text.constData(), text.size());
    };
    const EnvironmentGuard home_guard("HOME", value(home));
    const EnvironmentGuard config_guard("XDG_CONFIG_HOME", value(variable));
    const EnvironmentGuard data_guard("XDG_DATA_HOME", value(variable));
    QCOMPARE(user_folders::ConfigHome(), config);
    QCOMPARE(user_folders::DataHome(), data);
  }
};

QTEST_APPLESS_MAIN(UserFoldersTest)
#include "user_folders_test.moc"
