/*
 * Checks the pure helpers of mdns_wire against fixed tables. The query that buildQuery produces
 * must equal the annotated fixture byte for byte. A name that ends in a dot normalizes to empty,
 * while the other names come back unchanged. Control characters are replaced by backslash-x
 * escapes.
 */
#include "datagram_builder.h"
#include "mdns_wire.h"

#include <QTest>

class TestMdnsWire : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void queryIsTheFixed44Bytes();
    void normalizeHostName_data();
    void normalizeHostName();
    void escapeControlCharacters_data();
    void escapeControlCharacters();
};

void TestMdnsWire::queryIsTheFixed44Bytes()
{
    const QByteArray query = zel::buildQuery();
    // Comparing hex text makes a mismatch print both datagrams as readable hex digits.
    QCOMPARE(query.size(), 44);
    QCOMPARE(query.toHex(), fixtures::ownQuery().toHex());
}

void TestMdnsWire::normalizeHostName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("service label and domain") << "_zel_controller._udp" << "_zel_controller._udp";
    // Only a trailing dot empties the result: "_zel_controller." and "." give empty, while a
    // leading dot or two dots in the middle leave the name as given.
    QTest::newRow("empty domain label") << "_zel_controller." << "";
    QTest::newRow("domain label ending in a dot") << "zel.local." << "";
    QTest::newRow("only the joining dot") << "." << "";
    QTest::newRow("empty name label") << ".local" << ".local";
    QTest::newRow("dot inside, not at the end") << "a..b" << "a..b";
}

void TestMdnsWire::normalizeHostName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(zel::normalizeHostName(name), expected);
}

void TestMdnsWire::escapeControlCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "zel7000" << "zel7000";
    QTest::newRow("empty") << "" << "";
    // Bytes below 0x20 and 0x7f become a backslash, x and two lower-case hex digits. Printable
    // ASCII, including backslash and quote, passes unchanged, and so does Latin-1 from 0x80 up,
    // 0x80 and 0xad among them.
    QTest::newRow("line feed") << "a\nmac = x" << "a\\x0amac = x";
    QTest::newRow("carriage return and line feed") << "1.0\r\n" << "1.0\\x0d\\x0a";
    QTest::newRow("zero, tab, unit separator") << QString::fromLatin1("\0\t\x1f", 3) << "\\x00\\x09\\x1f";
    QTest::newRow("delete") << "a\x7f" << "a\\x7f";
    QTest::newRow("space, backslash and quote unchanged") << " \\\"" << " \\\"";
    QTest::newRow("Latin-1 above 0x7f unchanged") << QString::fromLatin1("\x80\xad\xe9\xff")
                                                  << QString::fromLatin1("\x80\xad\xe9\xff");
}

void TestMdnsWire::escapeControlCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(zel::escapeControlCharacters(text), expected);
}

QTEST_APPLESS_MAIN(TestMdnsWire)
#include "tst_mdns_wire.moc"
