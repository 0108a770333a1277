/*
 * Tests DeviceItem, a 680x60 row that shows one discovered device. The row has ten direct QLabel
 * children with fixed geometry, which the tests address by creation order through the Child enum.
 * setDeviceInfo writes product, role, version, MAC and address into the labels and builds a
 * "Manage Device" link from the host address. The link test redirects the https URL handler of
 * QDesktopServices to a UrlCatcher slot, so a click is caught instead of opening a browser. Other
 * tests check that device text is shown as plain characters and that showsDeviceInfo compares the
 * shown fields.
 */
#include "device_item.h"
#include "zlabel.h"
#include "zseparator.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QTest>
#include <QUrl>

namespace {

// Builds a record with product "zel-500" and version "1.2.3" unless a version is given. Tests
// override single fields from there.
DEVICE_INFO record(const QString &mac, const QString &address, bool isMaster,
                   const QString &version = QStringLiteral("1.2.3"))
{
    DEVICE_INFO info;
    info.mac = mac;
    info.hostAddress = QHostAddress(address);
    info.product = QStringLiteral("zel-500");
    info.version = version;
    info.isMaster = isMaster;
    return info;
}

QList<QLabel *> childLabels(const DeviceItem &row)
{
    // Counts direct children only. The separator is included because it is a QLabel too, though
    // not a ZLabel.
    return row.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
}

// Children in creation order: product, role, version caption, version, MAC
// caption, MAC, IPv4 caption, address, link, separator.
enum Child { Product, Role, VersionCaption, Version, MacCaption, Mac, IpCaption, Ip, Link, Separator };

QLabel *child(const DeviceItem &row, Child which)
{
    // value() returns null for an index past the end, so a row with fewer children fails the
    // QVERIFY in children() instead of indexing out of range.
    return childLabels(row).value(which);
}

} // namespace

// Receives the URLs the row hands to the desktop's default handler.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // setUrlHandler calls a handler by slot name with the URL. This method must stay a slot under
    // the name "open" to be found.
    void open(const QUrl &url) { urls.append(url); }
};

class TestDeviceItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshRow();
    void children_data();
    void children();
    void role_data();
    void role();
    void addressAndLink();
    void linkOpensDeviceInBrowser();
    void rewrittenInPlace();
    void markupShownLiterally_data();
    void markupShownLiterally();
    void showsDeviceInfo();
};

void TestDeviceItem::freshRow()
{
    DeviceItem row;
    QCOMPARE(row.size(), QSize(680, 60));
    QCOMPARE(row.metaObject()->className(), "DeviceItem");
    QCOMPARE(childLabels(row).size(), 10);
    QCOMPARE(child(row, VersionCaption)->text(), QStringLiteral("Version : "));
    QCOMPARE(child(row, MacCaption)->text(), QStringLiteral("MAC:"));
    QCOMPARE(child(row, IpCaption)->text(), QStringLiteral("IPv4 : "));
    QCOMPARE(child(row, Role)->text(), QStringLiteral("- Slave"));
    for (Child empty : {Product, Version, Mac, Ip})
        QVERIFY(child(row, empty)->text().isEmpty());
    QCOMPARE(child(row, Link)->text(), QStringLiteral("<a href=\"https://\">Manage Device"));
}

void TestDeviceItem::children_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("geometry");
    // The top 30 px line holds product, role and version; the bottom line holds MAC and IPv4. The
    // link spans both lines at x 500, and the separator is the row's last pixel line, y 59.
    QTest::newRow("product") << int(Product) << QRect(80, 0, 100, 30);
    QTest::newRow("role") << int(Role) << QRect(180, 0, 100, 30);
    QTest::newRow("version caption") << int(VersionCaption) << QRect(280, 0, 80, 30);
    QTest::newRow("version") << int(Version) << QRect(360, 0, 80, 30);
    QTest::newRow("mac caption") << int(MacCaption) << QRect(80, 30, 50, 30);
    QTest::newRow("mac") << int(Mac) << QRect(130, 30, 150, 30);
    QTest::newRow("ipv4 caption") << int(IpCaption) << QRect(280, 30, 50, 30);
    QTest::newRow("ipv4") << int(Ip) << QRect(330, 30, 120, 30);
    QTest::newRow("link") << int(Link) << QRect(500, 0, 150, 60);
    QTest::newRow("separator") << int(Separator) << QRect(0, 59, 680, 1);
}

void TestDeviceItem::children()
{
    QFETCH(int, index);
    QFETCH(QRect, geometry);
    DeviceItem row;
    QLabel *label = child(row, Child(index));
    QVERIFY(label);
    QCOMPARE(label->geometry(), geometry);
    if (index == Separator) {
        // The separator is a plain QLabel found by its object name. Every other child is a ZLabel,
        // left-aligned and vertically centred.
        QVERIFY(qobject_cast<ZLabel *>(label) == nullptr);
        QCOMPARE(label->objectName(), QStringLiteral("Z_separator"));
    } else {
        QVERIFY(qobject_cast<ZLabel *>(label));
        QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void TestDeviceItem::role_data()
{
    QTest::addColumn<bool>("isMaster");
    QTest::addColumn<QString>("shown");
    QTest::newRow("master") << true << QStringLiteral("- Master");
    QTest::newRow("slave") << false << QStringLiteral("- Slave");
}

void TestDeviceItem::role()
{
    QFETCH(bool, isMaster);
    QFETCH(QString, shown);
    DeviceItem row;
    row.setDeviceInfo(record(QStringLiteral("00:11:22:33:44:55"), QStringLiteral("10.0.0.2"), isMaster));
    QCOMPARE(child(row, Role)->text(), shown);
    QCOMPARE(child(row, Product)->text(), QStringLiteral("zel-500"));
}

void TestDeviceItem::addressAndLink()
{
    DeviceItem row;
    row.setDeviceInfo(record(QStringLiteral("00:11:22:33:44:55"), QStringLiteral("10.20.30.40"), false));
    QCOMPARE(child(row, Ip)->text(), QStringLiteral("10.20.30.40"));
    QCOMPARE(child(row, Mac)->text(), QStringLiteral("00:11:22:33:44:55"));
    QLabel *link = child(row, Link);
    QCOMPARE(link->text(), QStringLiteral("<a href=\"https://10.20.30.40\">Manage Device"));
    QCOMPARE(link->textFormat(), Qt::RichText);
    QVERIFY(link->openExternalLinks());
}

// A click on "Manage Device" hands https://ADDRESS to the desktop's URL
// handler; the test stands in for the browser.
void TestDeviceItem::linkOpensDeviceInBrowser()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    DeviceItem row;
    row.setDeviceInfo(record(QStringLiteral("00:11:22:33:44:55"), QStringLiteral("10.9.8.7"), true));
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));

    QLabel *link = child(row, Link);
    // The click lands halfway across the advance of "Manage" and at mid-height. Because the label
    // is left-aligned, that point lies inside the anchor text.
    const QPoint onText(link->fontMetrics().horizontalAdvance(QStringLiteral("Manage")) / 2, link->height() / 2);
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, onText);
    // The handler is unset before the comparison, which may end the test early, so later tests see
    // the default https handler.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    QCOMPARE(catcher.urls, QList<QUrl>{QUrl(QStringLiteral("https://10.9.8.7"))});
}

void TestDeviceItem::rewrittenInPlace()
{
    DeviceItem row;
    row.setDeviceInfo(record(QStringLiteral("00:11:22:33:44:55"), QStringLiteral("10.0.0.2"), true));
    // The label pointers are kept so the comparison below shows that setDeviceInfo updates the
    // same labels instead of building new ones.
    const QList<QLabel *> before = childLabels(row);

    DEVICE_INFO newer = record(QStringLiteral("00:11:22:33:44:55"), QStringLiteral("10.0.0.9"), false,
                               QStringLiteral("2.0.0"));
    newer.product = QStringLiteral("zel-700");
    row.setDeviceInfo(newer);

    QCOMPARE(childLabels(row), before);
    QCOMPARE(child(row, Product)->text(), QStringLiteral("zel-700"));
    QCOMPARE(child(row, Role)->text(), QStringLiteral("- Slave"));
    QCOMPARE(child(row, Version)->text(), QStringLiteral("2.0.0"));
    QCOMPARE(child(row, Ip)->text(), QStringLiteral("10.0.0.9"));
    QCOMPARE(child(row, Link)->text(), QStringLiteral("<a href=\"https://10.0.0.9\">Manage Device"));
}

void TestDeviceItem::markupShownLiterally_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("image in version") << int(Version) << QStringLiteral("<img src=x>");
    QTest::newRow("bold in version") << int(Version) << QStringLiteral("<b>x</b>");
    QTest::newRow("link in version") << int(Version) << QStringLiteral("<a href=\"https://evil\">x</a>");
    QTest::newRow("bold in product") << int(Product) << QStringLiteral("<b>zel</b>");
    QTest::newRow("heading in mac") << int(Mac) << QStringLiteral("<h1>x</h1>");
}

// Markup a device sends must reach the screen as the characters it is made
// of: the label lays out every one of them.
void TestDeviceItem::markupShownLiterally()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    DEVICE_INFO info = record(QStringLiteral("00:11:22:33:44:55"), QStringLiteral("10.0.0.2"), false);
    if (field == Version)
        info.version = text;
    else if (field == Product)
        info.product = text;
    else
        info.mac = text;

    DeviceItem row;
    row.setDeviceInfo(info);
    QLabel *label = child(row, Child(field));
    // Polishing applies the style and font before the size hint is measured.
    label->ensurePolished();

    QCOMPARE(label->text(), text);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(!label->openExternalLinks());
    // Rendered as markup, "<b>x</b>" would lay out as just "x", and its size hint would be
    // narrower than the advance of the whole string.
    QVERIFY2(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(text),
             "the label laid the text out as markup");
    // Markup in other fields leaves the link, which is built from the address alone, unchanged.
    QCOMPARE(child(row, Link)->text(), QStringLiteral("<a href=\"https://10.0.0.2\">Manage Device"));
}

void TestDeviceItem::showsDeviceInfo()
{
    const DEVICE_INFO shown = record(QStringLiteral("00:11:22:33:44:55"), QStringLiteral("10.0.0.2"), true);
    DeviceItem row;
    // A fresh row reports that it shows a default-constructed DEVICE_INFO.
    QVERIFY(row.showsDeviceInfo(DEVICE_INFO()));
    row.setDeviceInfo(shown);
    QVERIFY(row.showsDeviceInfo(shown));

    // Changing the version, role, address or product alone makes the record differ from what the
    // row shows.
    DEVICE_INFO other = shown;
    other.version = QStringLiteral("1.2.4");
    QVERIFY(!row.showsDeviceInfo(other));
    other = shown;
    other.isMaster = false;
    QVERIFY(!row.showsDeviceInfo(other));
    other = shown;
    other.hostAddress = QHostAddress(QStringLiteral("10.0.0.3"));
    QVERIFY(!row.showsDeviceInfo(other));
    other = shown;
    other.product = QStringLiteral("zel-501");
    QVERIFY(!row.showsDeviceInfo(other));
}

QTEST_MAIN(TestDeviceItem)
#include "tst_device_item.moc"
