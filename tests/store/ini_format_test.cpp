/*
 * Checks that INI text survives parsing and writing, and that lookups keep to set rules for
 * blanks, escapes, comments, duplicates, letter case and encodings. Text goes through
 * ini_format::Parse into a ParseResult, whose document is then asked for values or handed to
 * ini_format::Write. A function ending in _data fills a table, and Qt Test runs the function of
 * the same name without that ending once per row. The tests share no state: each builds its own
 * document, so they can run alone or in another order.
 */
#include <QStringEncoder>
#include <QTest>

#include "awkward_texts.h"
#include "store/ini_format.h"

using quorvenex::IniDocument;
namespace ini_format = quorvenex::ini_format;

class IniFormatTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Every awkward text as section, key and value at once, so that a key and a value can
  // meet on one line ("[a" = "b]" must not turn into a section line).
  void writtenDocumentParsesBackExactly() {
    const QStringList texts = quorvenex::testing::AwkwardTexts();
    // A section with no entries, as only a file can hold one, then texts set one by one.
    IniDocument document = ini_format::Parse("[no entries]\n").document;
    for (qsizetype s = 0; s < texts.size(); ++s) {
      for (qsizetype k = 0; k < texts.size(); ++k) {
        // For a fixed k, the shift by s takes the value through the whole list, so each text as a
        // key is set with each text as a value, itself included when s is 0. With 3 texts, s = 2
        // and k = 2 pick text 1.
        document.SetValue(texts[s], texts[k], texts[(s + k) % texts.size()]);
      }
    }

    const QByteArray bytes = ini_format::Write(document);
    const ini_format::ParseResult parsed = ini_format::Parse(bytes);
    QVERIFY(parsed.valid_encoding);
    QVERIFY(parsed.document == document);
    // Comparing bytes as well shows that loading a written file and saving it unchanged gives the
    // same file.
    QCOMPARE(ini_format::Write(parsed.document), bytes);
  }

  void readsHandEditedText_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");  // null: the key is absent

    const auto row = [](const char* name, const QByteArray& text, const char* section,
                        const char* key, const QString& value) {
      QTest::newRow(name) << text << QString::fromUtf8(section) << QString::fromUtf8(key) << value;
    };
    // Default-constructed, so null. The "empty value" row passes "" instead, which is empty but
    // not null, and this keeps "key absent" and "key present with no text" apart.
    const QString absent;
    row("CRLF line ends", "[S]\r\nk=v\r\nk2=w\r\n", "S", "k2", "w");
    // A comment sign counts even after blanks. The key asked for, "; k", is the one that would
    // exist if the indented line were taken as an entry.
    row("comment lines", "; c\n# c\n[S]\n  ; k=v\n#k=v\n", "S", "; k", absent);
    row("entry after comments", "[S]\n ; c\nk=v\n", "S", "k", "v");
    row("junk line ignored", "[S]\njunk\n\n  \nk=v", "S", "k", "v");
    // Asks the section with the empty name, since entries before any section line must not end up
    // there; only an explicit "[]" opens it.
    row("entry before any section", "k=v\n[S]\n", "", "k", absent);
    row("blanks around key and value", "[S]\n \t key \t=  some value \t\n", "S", "key",
        "some value");
    row("blanks around section line", "  [ S ]  \nk=v", "S", "k", "v");
    row("space before equals", "[S]\nNumItems =1\n", "S", "NumItems", "1");
    row("space after equals", "[S]\nNumItems= 1\n", "S", "NumItems", "1");
    row("duplicate section merges", "[Work]\na=1\n[b]\n[WORK]\nb=2\n", "work", "b", "2");
    row("last value wins", "[S]\nk=1\nK=2\n", "s", "k", "2");
    // The C++ literal doubles each backslash, so the text holds \t, \n, \\, \s and so on; \s
    // stands for a space.
    row("named escapes", "[S]\nk=a\\tb\\nc\\\\d\\se\\=f\\;g\\#h\\ri", "S", "k",
        "a\tb\nc\\d e=f;g#h\ri");
    // \x takes two hex digits in either case and gives a character, not a raw byte: \xFF reads as
    // U+00FF and leaves the encoding valid.
    row("hex escapes", "[S]\nk=\\x41\\x7f\\xFF\\x0a", "S", "k", QString::fromUtf8("A\x7f\u00ff\n"));
    row("unknown escapes stay", "[S]\nk=\\q\\x4\\xZZ", "S", "k", "\\q\\x4\\xZZ");
    row("lone backslash at end", "[S]\nk=a\\", "S", "k", "a\\");
    // The blank after a backslash is not trimmed, and as the pair is no known escape, both
    // characters stay in the value.
    row("backslash before blank kept", "[S]\nk=a\\ ", "S", "k", "a\\ ");
    // Trimming has to come before unescaping: the two raw blanks at the end go, while the spaces
    // written as \s stay. The other order would give "a".
    row("escaped space ends value", "[S]\nk=\\sa\\s  \r\n", "S", "k", " a ");
    // The line splits at the first equals sign that is not escaped, so later ones, as in the next
    // row, belong to the value.
    row("escaped equals in key", "[S]\na\\=b=c", "S", "a=b", "c");
    row("equals in value", "[S]\nk==a=b", "S", "k", "=a=b");
    row("empty key", "[S]\n=v", "S", "", "v");
    row("empty value", "[S]\nk=", "S", "k", "");
    row("empty section name", "[]\nk=v", "", "k", "v");
    // The name runs to the last bracket on the line, not the first.
    row("brackets inside name", "[a]b]\nk=v", "a]b", "k", "v");
    // Brackets at both ends make a section line before any equals sign is looked at. "[k]=" below
    // ends in an equals sign, so it is an entry.
    row("section line with equals", "[k=v]\nx=1", "k=v", "x", "1");
    row("byte-order mark", "\xEF\xBB\xBF[S]\nk=v", "S", "k", "v");
    row("no final line end", "[S]\nk=v", "S", "k", "v");
    row("bracketed key, empty value", "[S]\n[k]=\n", "S", "[k]", "");
    row("CR line ends", "[S]\rk=v\rk2=w\r", "S", "k2", "w");
    row("CR line end inside a line", "[S]\nk=a\rb=c\r\n", "S", "b", "c");
    // A backslash at the end of a line does not join it to the next, and \d is no known escape, so
    // a Windows path typed by hand reads as it looks.
    row("backslash before CRLF", "[S]\r\nk=C:\\dir\\\r\n", "S", "k", "C:\\dir\\");
  }

  void readsHandEditedText() {
    QFETCH(QByteArray, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);

    const ini_format::ParseResult parsed = ini_format::Parse(text);
    QVERIFY(parsed.valid_encoding);
    const std::optional<QString> found = parsed.document.Find(section, key);
    if (value.isNull()) {
      QVERIFY(!found);
    } else {
      QVERIFY(found);
      QCOMPARE(*found, value);
    }
    // Whatever was read is written so that it reads back the same.
    QVERIFY(ini_format::Parse(ini_format::Write(parsed.document)).document == parsed.document);
  }

  void duplicatesKeepFirstSpellingAndPlace() {
    const IniDocument document =
        ini_format::Parse("[Work]\nItem=1\n[Other]\n[WORK]\nitem=2\nNew=3\n").document;
    const auto& sections = document.Sections();
    // QCOMPARE leaves the function when it fails, so the size check also guards the indexing
    // below.
    QCOMPARE(sections.size(), size_t{2});
    QCOMPARE(sections[0].name, QStringLiteral("Work"));
    const QList<IniDocument::Entry> expected{{QStringLiteral("Item"), QStringLiteral("2")},
                                             {QStringLiteral("New"), QStringLiteral("3")}};
    QCOMPARE(sections[0].entries, expected);
    QCOMPARE(sections[1].name, QStringLiteral("Other"));
  }

  // The same in a section large enough to be searched through its table.
  void duplicatesInALargeSection() {
    QByteArray text = "[Work]\n";
    for (int n = 1; n <= 20; ++n)
      text += "Item" + QByteArray::number(n) + "=" + QByteArray::number(n) + "\n";
    text += "[Other]\nx=1\n[WORK]\nITEM5=late\nitem21=new\nItem5=later\n";
    // Plain auto keeps an object of its own, because the ParseResult is a temporary that ends with
    // this statement.
    const auto sections = ini_format::Parse(text).document.Sections();
    QCOMPARE(sections.size(), size_t{2});
    const QList<IniDocument::Entry>& entries = sections[0].entries;
    QCOMPARE(entries.size(), 21);
    // Item1 to Item20 take places 0 to 19. ITEM5 and then Item5 both set place 4, where the first
    // spelling stays and the last value wins; item21 is new and goes to place 20.
    QCOMPARE(entries[4], (IniDocument::Entry{QStringLiteral("Item5"), QStringLiteral("later")}));
    QCOMPARE(entries[20], (IniDocument::Entry{QStringLiteral("item21"), QStringLiteral("new")}));
    QCOMPARE(entries[19], (IniDocument::Entry{QStringLiteral("Item20"), QStringLiteral("20")}));
  }

  // Numbered keys read in order straight from a document nothing has looked into yet, in
  // sections as the writer writes them and in sections a hand or another program changed.
  void readNumberedFirst_data() {
    QTest::addColumn<QByteArray>("lines");  // after "[S]\nNumItems=3\n"
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("values");  // '?' for a missing key

    QTest::newRow("as written") << QByteArray("Item1=a\nItem2=b\nItem3=c\n") << 3 << "a b c";
    QTest::newRow("fewer asked") << QByteArray("Item1=a\nItem2=b\nItem3=c\n") << 2 << "a b";
    QTest::newRow("more asked") << QByteArray("Item1=a\nItem2=b\n") << 4 << "a b ? ?";
    QTest::newRow("one missing") << QByteArray("Item1=a\nItem3=c\n") << 3 << "a ? c";
    // A run of keys in perfect order is not the last word: a repeat after it still replaces the
    // value, here b by d.
    QTest::newRow("read again later") << QByteArray("Item1=a\nItem2=b\nItem2=d\n") << 2 << "a d";
    QTest::newRow("other case later")
        << QByteArray("Item1=a\nItem2=b\nx=1\nITEM1=d\n") << 2 << "d b";
    QTest::newRow("read before the run")
        << QByteArray("Item2=early\nItem1=a\nItem2=b\n") << 2 << "a b";
    QTest::newRow("leading zero is another key") << QByteArray("Item1=a\nItem01=z\n") << 1 << "a";
    QTest::newRow("blank before a key") << QByteArray("Item1=a\n Item2=b\n") << 2 << "a b";
  }

  void readNumberedFirst() {
    QFETCH(QByteArray, lines);
    QFETCH(int, count);
    QFETCH(QString, values);

    const IniDocument document = ini_format::Parse("[S]\nNumItems=3\n" + lines).document;
    QCOMPARE(document.Find(u"S", u"numitems"), QStringLiteral("3"));  // the count first, as read
    QStringList read;
    // The callback appends on each call, so the joined text also shows how often it was called:
    // asking for 4 with 2 present must give "a b ? ?".
    document.ReadNumbered(u"s", QLatin1StringView("Item"), count,
                          [&](int, std::optional<QAnyStringView> value) {
                            read.append(value ? value->toString() : QStringLiteral("?"));
                          });
    QCOMPARE(read.join(u' '), values);
  }

  // Keys added to a section whose duplicates merged it down to a few entries are found, and
  // set again in place rather than added twice.
  void keysAddedAfterDuplicatesMergedAreFound() {
    QByteArray text = "[Work]\n";
    // n % 5 gives 1 2 3 4 0 1 2 3 4, so nine lines leave five keys; NumItems then makes the six
    // checked at the end.
    for (int n = 1; n <= 9; ++n) text += "Item" + QByteArray::number(n % 5) + "=x\n";
    IniDocument document = ini_format::Parse(text).document;
    QVERIFY(document.SetValue(QStringLiteral("work"), QStringLiteral("NumItems"), "9"));
    QCOMPARE(document.Find(QStringLiteral("Work"), QStringLiteral("numitems")), QString("9"));
    QVERIFY(document.SetValue(QStringLiteral("Work"), QStringLiteral("NUMITEMS"), "8"));
    // The count is case-sensitive, so it shows that the first spelling was kept. A second entry
    // named NUMITEMS would escape it, which is why the number of entries is checked too.
    QCOMPARE(ini_format::Write(document).count("NumItems="), 1);
    QCOMPARE(document.Sections()[0].entries.size(), 6);
  }

  // Lookups agree with Qt's case-insensitive comparison, also where ASCII and other text
  // fold into each other.
  void namesCompareLikeQt_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    const auto row = [](const char* name, const char* stored, const char* asked) {
      QTest::newRow(name) << QString::fromUtf8(stored) << QString::fromUtf8(asked);
    };
    row("ASCII", "Item12", "iTEM12");
    row("ASCII ends of the alphabet", "Zeta Alpha", "zeta alpha");
    row("different", "Item12", "Item13");
    row("prefix", "Item1", "Item12");
    row("Latin-1", "Ärger", "äRGER");
    // U+212A folds to an ASCII k, and the long s below to s, so a comparison that folds only ASCII
    // letters would miss both.
    row("Kelvin sign", "\u212Aey", "key");
    row("long s", "\u017Fection", "SECTION");
    // Folding goes character by character, so one sharp s does not equal two letters s.
    row("sharp s", "Stra\u00DFe", "STRASSE");
    row("final sigma", "\u03C2", "\u03A3");
    // These letters lie outside the 16-bit range and take two QChars each, so they fold only when
    // the pair is read as one character.
    row("Deseret", "\U00010400", "\U00010428");
    row("dotted I", "\u0130", "i");
    row("trailing space", "a", "a ");
  }

  void namesCompareLikeQt() {
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    IniDocument document;
    document.SetValue(stored, stored, QStringLiteral("v"));
    // The expected answer comes from Qt itself, not from the table, so a new row needs only two
    // names.
    const bool same = stored.compare(asked, Qt::CaseInsensitive) == 0;
    QCOMPARE(document.Find(asked, asked).has_value(), same);
    QCOMPARE(document.HasSection(asked), same);
  }

  // Which bytes read in full, and what they read as; a file not read in full is copied aside
  // before it is replaced.
  void encodings_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("in_full");
    QTest::addColumn<QString>("value");  // of S/k; null when absent
    const auto utf16 = [](QStringConverter::Encoding encoding, const char* text, bool bom = true) {
      QStringEncoder encoder(
          encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
      return QByteArray(encoder.encode(QString::fromUtf8(text)));
    };
    const QString absent;
    QTest::newRow("UTF-8") << QByteArray("[S]\nk=v\xC3\xA4\n") << true << true << u"v\u00e4"_qs;
    QTest::newRow("UTF-8, byte-order mark")
        << QByteArray("\xEF\xBB\xBF[S]\nk=v\n") << true << true << u"v"_qs;
    QTest::newRow("UTF-16LE, byte-order mark")
        << utf16(QStringConverter::Utf16LE, "[S]\r\nk=v\xC3\xA4\r\n") << true << true
        << u"v\u00e4"_qs;
    QTest::newRow("UTF-16BE, byte-order mark")
        << utf16(QStringConverter::Utf16BE, "[S]\nk=v\n") << true << true << u"v"_qs;
    QTest::newRow("UTF-16LE, odd length")
        << utf16(QStringConverter::Utf16LE, "[S]\nk=v\n") + 'x' << false << false << u"v"_qs;
    // Without the mark the bytes are read as UTF-8. They are all below 0x80, zeros included, so
    // the encoding passes as valid, and only read_in_full tells that content was lost.
    QTest::newRow("UTF-16LE without byte-order mark")
        << utf16(QStringConverter::Utf16LE, "[S]\nk=v\n", false) << true << false << absent;
    QTest::newRow("not UTF-8") << QByteArray("[S]\nk=v\xFF\n") << false << false << u"v\ufffd"_qs;
    QTest::newRow("CR line ends") << QByteArray("[S]\rk=v\r") << true << true << u"v"_qs;
    QTest::newRow("comments and blank lines")
        << QByteArray("; c\n\n# c\n[S]\n  \nk=v\n") << true << true << u"v"_qs;
    QTest::newRow("a line that means nothing")
        << QByteArray("[S]\njunk\nk=v\n") << true << false << u"v"_qs;
    QTest::newRow("an entry before any section")
        << QByteArray("k=v\n[S]\n") << true << false << absent;
  }

  void encodings() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(bool, in_full);
    QFETCH(QString, value);
    const ini_format::ParseResult parsed = ini_format::Parse(bytes);
    QCOMPARE(parsed.valid_encoding, valid);
    QCOMPARE(parsed.read_in_full, in_full);
    // A null value must become an empty optional here; wrapping it would mean a key that is
    // present with no text.
    QCOMPARE(parsed.document.Find(QStringLiteral("S"), QStringLiteral("k")),
             value.isNull() ? std::optional<QString>() : std::optional<QString>(value));
  }

  void invalidUtf8IsReadLeniently() {
    // 0xE9 opens a three-byte UTF-8 sequence that the line end cuts short. It becomes one U+FFFD
    // without swallowing the line end, so bad bytes spoil their own lines but k2 is still found.
    const ini_format::ParseResult parsed =
        ini_format::Parse(QByteArray("[S]\nk=Caf\xE9\nbad\xFF\xFE=x\nk2=ok\n"));
    QVERIFY(!parsed.valid_encoding);
    QCOMPARE(*parsed.document.Find(QStringLiteral("S"), QStringLiteral("k")),
             QString::fromUtf8("Caf\uFFFD"));
    QCOMPARE(*parsed.document.Find(QStringLiteral("S"), QStringLiteral("k2")),
             QStringLiteral("ok"));
  }
};

// No application object is created, so tests added here cannot rely on one, for example to run an
// event loop.
QTEST_APPLESS_MAIN(IniFormatTest)
#include "ini_format_test.moc"
