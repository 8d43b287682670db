// Bytes through QString and back: valid UTF-8 reads as its characters, every other byte
// survives the round trip.
#include <QTest>

#include "platform/native_text.h"

using quorvenex::DecodeNative;
using quorvenex::EncodeNative;

class NativeTextTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void roundTrip_data();
  void roundTrip();
};

void NativeTextTest::roundTrip_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("prefix");  // what the text starts with

  QTest::newRow("ASCII") << QByteArray("plain text") << "plain text";
  QTest::newRow("UTF-8 of every length")
      << QByteArray("\x41\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80") << QStringLiteral("Aé€😀");
  QTest::newRow("empty") << QByteArray() << "";
  QTest::newRow("Latin-1 byte") << QByteArray("caf\xe9") << "caf";
  QTest::newRow("stray continuation bytes") << QByteArray("\x80\xbf x \xbf") << "";
  QTest::newRow("overlong forms") << QByteArray("\xc0\xaf \xe0\x80\xaf \xf0\x80\x80\xaf") << "";
  QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80\xed\xbf\xbf") << "";
  QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80 \xf8\x88\x80\x80\x80") << "";
  QTest::newRow("cut short at the end") << QByteArray("ok \xe2\x82") << "ok ";
  QTest::newRow("valid next to invalid")
      << QByteArray("\xff\xc3\xa9\xfe\xf0\x9f\x98\x80\xfd") << "";
  QTest::newRow("every byte but NUL") << [] {
    QByteArray all;
    for (int b = 1; b < 256; ++b) all.append(static_cast<char>(b));
    return all;
  }() << "";
}

void NativeTextTest::roundTrip() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, prefix);

  const QString decoded = DecodeNative(bytes);
  QCOMPARE(decoded.left(prefix.size()), prefix);
  QCOMPARE(EncodeNative(decoded), bytes);
  // Valid UTF-8 reads as Qt reads it.
  if (QUtf8StringView(bytes).isValidUtf8()) QCOMPARE(decoded, QString::fromUtf8(bytes));
}

QTEST_APPLESS_MAIN(NativeTextTest)
#include "native_text_test.moc"
