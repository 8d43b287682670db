// Desktop entry files read and written: the key for the user's language, and keys set in an
// entry's text, read back as they were set.
#include <QTest>

#include "environment_guard.h"
#include "platform/desktop_entry/desktop_entry.h"

using quorvenex::DesktopEntry;
using quorvenex::testing::EnvironmentGuard;

// Checks DesktopEntry with two tables of rows: the name picked for a locale, and the text that
// WithValues produces. QtTest calls each _data method first and then the slot of the same name
// once per row, where the columns are fetched by name. The locale slot sets its three variables
// before it parses and looks up the name. The other slot compares the written bytes first, then
// parses them and reads the values back.
class DesktopEntryTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void translatesTheName_data();
  void translatesTheName();
  void setsValues_data();
  void setsValues();
};

void DesktopEntryTest::translatesTheName_data() {
  QTest::addColumn<QByteArray>("lc_all");
  QTest::addColumn<QByteArray>("lc_messages");
  QTest::addColumn<QByteArray>("lang");
  QTest::addColumn<QString>("name");

  // A null array means the variable is not set at all, which is not the same as set to an empty
  // string.
  const QByteArray unset;
  QTest::newRow("no locale") << unset << unset << unset << "Files";
  QTest::newRow("C") << unset << unset << QByteArray("C.UTF-8") << "Files";
  QTest::newRow("language only") << unset << unset << QByteArray("de") << "Dateien";
  QTest::newRow("country preferred")
      << unset << unset << QByteArray("de_CH.UTF-8") << "Dateien (CH)";
  QTest::newRow("another country falls back to the language")
      << unset << unset << QByteArray("de_AT.UTF-8") << "Dateien";
  // The encoding between country and modifier plays no part in the match: sr_RS.UTF-8@latin picks
  // Name[sr_RS@latin].
  QTest::newRow("country and modifier")
      << unset << unset << QByteArray("sr_RS.UTF-8@latin") << "Datoteke (RS, latinica)";
  QTest::newRow("modifier before the bare country")
      << unset << unset << QByteArray("sr_ME@latin") << "Datoteke (latinica)";
  QTest::newRow("country without its modifier")
      << unset << unset << QByteArray("sr_RS") << "Датотеке (RS)";
  QTest::newRow("untranslated language") << unset << unset << QByteArray("fr_FR.UTF-8") << "Files";
  QTest::newRow("LC_MESSAGES before LANG")
      << unset << QByteArray("de_DE.UTF-8") << QByteArray("sr_RS") << "Dateien";
  // Each variable alone would give another name: sr the plain Cyrillic one, de_DE "Dateien" and
  // de_CH "Dateien (CH)".
  QTest::newRow("LC_ALL before both")
      << QByteArray("sr") << QByteArray("de_DE.UTF-8") << QByteArray("de_CH") << "Датотеке";
}

void DesktopEntryTest::translatesTheName() {
  QFETCH(QByteArray, lc_all);
  QFETCH(QByteArray, lc_messages);
  QFETCH(QByteArray, lang);
  QFETCH(QString, name);

  // The guards are named objects so that the locale holds until the end of the row, through both
  // the parse and the lookup.
  const EnvironmentGuard all("LC_ALL", lc_all);
  const EnvironmentGuard messages("LC_MESSAGES", lc_messages);
  const EnvironmentGuard language("LANG", lang);
  const std::optional<DesktopEntry> entry = DesktopEntry::Parse(
      "[Desktop Entry]\nType=Application\nName=Files\nName[de]=Dateien\n"
      "Name[de_CH]=Dateien (CH)\nName[sr]=\xd0\x94\xd0\xb0\xd1\x82\xd0\xbe\xd1\x82\xd0\xb5\xd0\xba"
      "\xd0\xb5\nName[sr_RS]=\xd0\x94\xd0\xb0\xd1\x82\xd0\xbe\xd1\x82\xd0\xb5\xd0\xba\xd0\xb5 "
      "(RS)\n"
      "Name[sr@latin]=Datoteke (latinica)\nName[sr_RS@latin]=Datoteke (RS, latinica)\n"
      "Exec=/bin/app --title=%c\n");
  QVERIFY(entry.has_value());
  QCOMPARE(entry->LocalizedValue(QStringLiteral("Name")), name);
}

using Values = QList<std::pair<QString, QString>>;

void DesktopEntryTest::setsValues_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<Values>("values");
  QTest::addColumn<QByteArray>("expected");

  QTest::newRow("a new entry") << QByteArray()
                               << Values{{"Type", "Application"}, {"Name", "My Work"}}
                               << QByteArray("[Desktop Entry]\nType=Application\nName=My Work\n");
  // The first Name line is rewritten where it stands and the repeated one is dropped. X-Key is
  // missing from the main group, so it goes after the last key there, before the closing comment;
  // the X-Key of the action group stays "other".
  QTest::newRow("only the keys given change, in place")
      << QByteArray(
             "# mine\n[Desktop Entry]\nType=Application\nName = Old\nName[de]=Alt\n"
             "Icon=my-icon\nName=again\n# end of the entry\n\n"
             "[Desktop Action x]\nName=Action\nX-Key=other\n")
      << Values{{"Name", "New"}, {"X-Key", "New"}}
      << QByteArray(
             "# mine\n[Desktop Entry]\nType=Application\nName=New\nName[de]=Alt\n"
             "Icon=my-icon\nX-Key=New\n# end of the entry\n\n"
             "[Desktop Action x]\nName=Action\nX-Key=other\n");
  QTest::newRow("CR LF line ends stay")
      << QByteArray("[Desktop Entry]\r\nName=Old\r\nType=Application\r\n")
      << Values{{"Name", "New"}}
      << QByteArray("[Desktop Entry]\r\nName=New\r\nType=Application\r\n");
  // The missing line end is added first, or the new key would run on from "Application".
  QTest::newRow("no line end at the end")
      << QByteArray("[Desktop Entry]\nType=Application") << Values{{"Name", "A"}}
      << QByteArray("[Desktop Entry]\nType=Application\nName=A\n");
  QTest::newRow("no [Desktop Entry] group")
      << QByteArray("[Other]\nName=B\n") << Values{{"Name", "A"}}
      << QByteArray("[Desktop Entry]\nName=A\n[Other]\nName=B\n");
  // Only a space at either end becomes \s; the two spaces before the é stay as they are.
  QTest::newRow("escapes") << QByteArray()
                           << Values{{"Name", QStringLiteral(" a\\b\nc\td\re  \u00e9 ")}}
                           << QByteArray(
                                  "[Desktop Entry]\nName=\\sa\\\\b\\nc\\td\\re  \xc3\xa9\\s\n");
}

void DesktopEntryTest::setsValues() {
  QFETCH(QByteArray, text);
  QFETCH(Values, values);
  QFETCH(QByteArray, expected);

  const QByteArray written = DesktopEntry::WithValues(text, values);
  QCOMPARE(written, expected);
  const std::optional<DesktopEntry> entry = DesktopEntry::Parse(written);
  QVERIFY(entry);
  // Value gives the text without escapes, so this shows that reading undoes what writing did.
  for (const auto& [key, value] : values) QCOMPARE(entry->Value(key), value);
}

QTEST_GUILESS_MAIN(DesktopEntryTest)
#include "desktop_entry_test.moc"
