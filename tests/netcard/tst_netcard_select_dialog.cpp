/*
 * Tests a network-card selection dialog and its rows with Qt Test. It covers the dialog's fixed
 * frame, the window icon it reads at construction, each row's radio button and address label,
 * which row starts checked, how clicks and buttons change the chosen address list, and the ways
 * the dialog ends. The helpers in the anonymous namespace find the single scroll area and walk its
 * container layout to get rows in display order. runDialog drives exec() from a zero-delay timer,
 * so the clicks happen inside the modal loop. The choice tests run the same dialog twice to show
 * that a choice outlives a run.
 */
#include "netcard_item.h"
#include "netcard_select_dialog.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Sets only the three fields these tests look at; every other field keeps its default value.
NETCARD_INFO card(const QString &name, bool isPhysical, const QStringList &ipList)
{
    NETCARD_INFO info;
    info.name = name;
    info.isPhysical = isPhysical;
    info.ipList = ipList;
    return info;
}

// kP and kP2 are physical, and kV and kW are not. Each fixture has its own address list, so
// comparing a selected list against kX.ipList shows which row was chosen.
const NETCARD_INFO kP = card(QStringLiteral("P"), true, {QStringLiteral("192.168.1.5")});
const NETCARD_INFO kP2 = card(QStringLiteral("P2"), true, {QStringLiteral("192.168.1.5"), QStringLiteral("10.0.0.7")});
const NETCARD_INFO kV = card(QStringLiteral("V"), false, {QStringLiteral("192.168.56.1")});
const NETCARD_INFO kW = card(QStringLiteral("W"), false, {QStringLiteral("192.168.56.1"), QStringLiteral("10.9.0.1")});

// findChild returns the first matching child, or null. Only frame() checks the result; the other
// helpers dereference it directly.
QScrollArea *scrollAreaOf(const NetCardSelectDialog &dialog)
{
    return dialog.findChild<QScrollArea *>();
}

// The rows in display order, as the container's layout holds them.
QList<NetCardItem *> rowsOf(const NetCardSelectDialog &dialog)
{
    QList<NetCardItem *> rows;
    // The container's layout holds one item per row. An item that is not a NetCardItem widget
    // would come out as null from qobject_cast.
    const QLayout *layout = scrollAreaOf(dialog)->widget()->layout();
    for (int i = 0; i < layout->count(); ++i)
        rows.append(qobject_cast<NetCardItem *>(layout->itemAt(i)->widget()));
    return rows;
}

// Gives the checked flag of each row in display order, so a whole selection fits in one QCOMPARE.
// For example, {kP, kV} just after setNetCardList gives {true, false}.
QList<bool> checkedStates(const NetCardSelectDialog &dialog)
{
    QList<bool> states;
    const QList<NetCardItem *> rows = rowsOf(dialog);
    for (const NetCardItem *row : rows)
        states.append(row->isChecked());
    return states;
}

// Matches the exact visible text and returns null if no button has it. The tests pass only "OK"
// and "Cancel", which frame() shows exist.
QPushButton *buttonOf(const NetCardSelectDialog &dialog, const QString &text)
{
    const QList<QPushButton *> buttons = dialog.findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// A click on the radio button's indicator, where a user would click.
void clickRow(const NetCardSelectDialog &dialog, int row)
{
    // The indicator rectangle comes from the radio button's current style, so the click point
    // follows whichever style the test runs under.
    auto *radio = rowsOf(dialog).at(row)->findChild<QRadioButton *>();
    QStyleOptionButton option;
    // initFrom copies the button's rectangle, direction and state into the option; subElementRect
    // needs these to place the indicator.
    option.initFrom(radio);
    const QRect indicator = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
    QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

// Runs the dialog modally; `whileOpen` acts on the shown dialog and has to
// end it. A guard ends a run that the action failed to end, with a result
// no button gives, so the test fails instead of hanging.
int runDialog(NetCardSelectDialog &dialog, const std::function<void()> &whileOpen)
{
    const int kNotEnded = 99;
    QTimer guard;
    guard.setSingleShot(true);
    // The guard is a local timer, destroyed when runDialog returns, so it cannot end a later run
    // of the same dialog.
    QObject::connect(&guard, &QTimer::timeout, &dialog, [&dialog] { dialog.done(kNotEnded); });
    guard.start(30000);
    // A zero-delay single shot runs whileOpen only after exec() has started its event loop and
    // shown the dialog. Calling it before exec() would act on a dialog that is not running yet.
    QTimer::singleShot(0, &dialog, whileOpen);
    return dialog.exec();
}

} // namespace

// Registers NETCARD_INFO with the meta-type system, so QList<NETCARD_INFO> can serve as a QTest
// data column.
Q_DECLARE_METATYPE(NETCARD_INFO)

class NetCardSelectDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frame();
    void windowIconFromWorkingDirectory();
    void row_data();
    void row();
    void initialCheck_data();
    void initialCheck();
    void choice_data();
    void choice();
    void endings_data();
    void endings();
    void containerGrowsWithRows_data();
    void containerGrowsWithRows();
    void replacingRows();
};

void NetCardSelectDialogTest::frame()
{
    NetCardSelectDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select avaliable NIC"));
    QCOMPARE(dialog.minimumSize(), QSize(500, 210));
    QCOMPARE(dialog.maximumSize(), QSize(500, 210));
    QVERIFY(dialog.isWindow());
    // The toolkit adds the system-menu hint to a close button by itself.
    QCOMPARE(dialog.windowFlags() & ~(Qt::WindowType_Mask | Qt::WindowSystemMenuHint),
             Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);

    QScrollArea *scrollArea = scrollAreaOf(dialog);
    QVERIFY(scrollArea);
    // The scroll area sits 10 px in from each side of the 500 px dialog and runs from y 30 to y
    // 160. This leaves room for the button row at y 170.
    QCOMPARE(scrollArea->geometry(), QRect(10, 30, 480, 130));
    // The container starts at height 0; containerGrowsWithRows shows it growing by 40 px per row.
    QCOMPARE(scrollArea->widget()->size(), QSize(460, 0));
    QCOMPARE(scrollArea->widget()->contentsMargins(), QMargins());
    QVERIFY(qobject_cast<QVBoxLayout *>(scrollArea->widget()->layout()));

    QPushButton *ok = buttonOf(dialog, QStringLiteral("OK"));
    QPushButton *cancel = buttonOf(dialog, QStringLiteral("Cancel"));
    QVERIFY(ok && cancel);
    // Both buttons are 110x30 with a 20 px gap between them: OK spans x 140–250 and Cancel spans x
    // 270–380.
    QCOMPARE(ok->geometry(), QRect(140, 170, 110, 30));
    QCOMPARE(cancel->geometry(), QRect(270, 170, 110, 30));
}

void NetCardSelectDialogTest::windowIconFromWorkingDirectory()
{
    // The dialog loads resource/logo.png relative to the working directory when it is built, so
    // the test builds that file in a temporary directory.
    QTemporaryDir workDir;
    QVERIFY(workDir.isValid());
    QVERIFY(QDir(workDir.path()).mkdir(QStringLiteral("resource")));
    QImage logo(16, 16, QImage::Format_RGB32);
    // Every pixel has one colour, so any sampled pixel of the scaled icon can be compared; (8, 8)
    // is the centre.
    logo.fill(QColor(0x12, 0x34, 0x56));
    QVERIFY(logo.save(workDir.filePath(QStringLiteral("resource/logo.png"))));

    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workDir.path()));
    NetCardSelectDialog dialog;
    // The directory is restored right after construction and before any check. A failing check
    // therefore cannot leave the process inside the temporary directory, which is removed when the
    // test function ends.
    QDir::setCurrent(previous);

    const QImage shown = dialog.windowIcon().pixmap(QSize(16, 16)).toImage();
    QVERIFY(!shown.isNull());
    QCOMPARE(QColor(shown.pixel(8, 8)), QColor(0x12, 0x34, 0x56));
}

void NetCardSelectDialogTest::row_data()
{
    QTest::addColumn<QStringList>("ipList");
    QTest::addColumn<QString>("addressText");

    // The label shows the last element of ipList. When that element is an empty string, or the
    // list is empty, the label shows "No IP" instead.
    QTest::newRow("one address") << QStringList{"10.0.0.1"} << "10.0.0.1";
    QTest::newRow("last address stands for the row") << QStringList{"10.0.0.1", "10.0.0.2"} << "10.0.0.2";
    QTest::newRow("empty last text") << QStringList{"10.0.0.1", ""} << "No IP";
    QTest::newRow("empty list") << QStringList{} << "No IP";
}

void NetCardSelectDialogTest::row()
{
    QFETCH(QStringList, ipList);
    QFETCH(QString, addressText);

    // The row is built on its own with no parent dialog, so its fixed size and child geometry are
    // tested alone.
    const NetCardItem item(QStringLiteral("Ethernet 2"), ipList);
    // The 460 px row width matches the container's width. The radio button takes x 0–300, then
    // comes a 10 px gap, and the label takes x 310–460.
    QCOMPARE(item.size(), QSize(460, 30));
    QCOMPARE(item.getIpList(), ipList);
    QVERIFY(!item.isChecked());

    const auto *radio = item.findChild<QRadioButton *>();
    QVERIFY(radio);
    QCOMPARE(radio->text(), QStringLiteral("Ethernet 2"));
    QCOMPARE(radio->geometry(), QRect(0, 0, 300, 30));

    const auto *label = item.findChild<QLabel *>();
    QVERIFY(label);
    QCOMPARE(label->text(), addressText);
    QCOMPARE(label->geometry(), QRect(310, 0, 150, 30));
    QVERIFY(label->wordWrap());
    QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
}

void NetCardSelectDialogTest::initialCheck_data()
{
    QTest::addColumn<QList<NETCARD_INFO>>("cards");
    QTest::addColumn<QList<bool>>("checked");

    // Only the first physical card in list order starts checked; later physical cards do not. With
    // no physical card, no row is checked, and with no cards there are no rows.
    QTest::newRow("physical row first") << QList<NETCARD_INFO>{kP, kV} << QList<bool>{true, false};
    QTest::newRow("only the first physical row") << QList<NETCARD_INFO>{kP2, kP, kV}
                                                 << QList<bool>{true, false, false};
    QTest::newRow("first physical row after others") << QList<NETCARD_INFO>{kV, kP, kP2}
                                                     << QList<bool>{false, true, false};
    QTest::newRow("no physical row") << QList<NETCARD_INFO>{kV, kW} << QList<bool>{false, false};
    QTest::newRow("no rows") << QList<NETCARD_INFO>{} << QList<bool>{};
}

void NetCardSelectDialogTest::initialCheck()
{
    QFETCH(QList<NETCARD_INFO>, cards);
    QFETCH(QList<bool>, checked);

    NetCardSelectDialog dialog;
    dialog.setNetCardList(cards);
    QCOMPARE(checkedStates(dialog), checked);
    const QList<NetCardItem *> rows = rowsOf(dialog);
    // Rows keep the input order, and each row carries its card's full address list, not just the
    // last address its label shows.
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(rows.at(i)->getIpList(), cards.at(i).ipList);
}

// One run with some row clicks and a button, then a second run that must open
// with the same rows checked and, on OK, give the same address list.
void NetCardSelectDialogTest::choice_data()
{
    QTest::addColumn<QList<NETCARD_INFO>>("cards");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<bool>>("checked");
    QTest::addColumn<QStringList>("selected");

    const QList<NETCARD_INFO> pv{kP, kV};
    // With no click, OK gives the row that was checked at setup, here kP.
    QTest::newRow("OK at once takes the physical row")
        << pv << QList<int>{} << "OK" << 1 << QList<bool>{true, false} << kP.ipList;
    QTest::newRow("other row clicked, OK") << pv << QList<int>{1} << "OK" << 1 << QList<bool>{false, true} << kV.ipList;
    // Cancel returns 0 but does not undo the click: the second row stays checked, and
    // getSelectedIpList still gives its addresses.
    QTest::newRow("other row clicked, Cancel keeps the choice")
        << pv << QList<int>{1} << "Cancel" << 0 << QList<bool>{false, true} << kV.ipList;
    // Clicking a radio button that is already checked leaves it checked; a click never clears the
    // selection.
    QTest::newRow("clicking the checked row keeps it")
        << pv << QList<int>{0} << "OK" << 1 << QList<bool>{true, false} << kP.ipList;
    QTest::newRow("clicked back to the first row")
        << pv << QList<int>{1, 0} << "OK" << 1 << QList<bool>{true, false} << kP.ipList;
    QTest::newRow("same row clicked twice")
        << pv << QList<int>{1, 1} << "OK" << 1 << QList<bool>{false, true} << kV.ipList;
    // When no row is checked, getSelectedIpList gives the last row's addresses: kW, the last of
    // {kV, kW}.
    QTest::newRow("only other rows, none clicked: the last row")
        << QList<NETCARD_INFO>{kV, kW} << QList<int>{} << "OK" << 1 << QList<bool>{false, false} << kW.ipList;
    QTest::newRow("only other rows, first clicked")
        << QList<NETCARD_INFO>{kV, kW} << QList<int>{0} << "OK" << 1 << QList<bool>{true, false} << kV.ipList;
    // With no rows, OK still returns 1 and the selected list is empty.
    QTest::newRow("no rows: empty list")
        << QList<NETCARD_INFO>{} << QList<int>{} << "OK" << 1 << QList<bool>{} << QStringList{};
}

void NetCardSelectDialogTest::choice()
{
    QFETCH(QList<NETCARD_INFO>, cards);
    QFETCH(QList<int>, clicks);
    QFETCH(QString, button);
    QFETCH(int, result);
    QFETCH(QList<bool>, checked);
    QFETCH(QStringList, selected);

    NetCardSelectDialog dialog;
    dialog.setNetCardList(cards);

    // The first run applies the clicks in order, then presses the named button to end exec().
    QCOMPARE(runDialog(dialog,
                       [&] {
                           for (int row : std::as_const(clicks))
                               clickRow(dialog, row);
                           QTest::mouseClick(buttonOf(dialog, button), Qt::LeftButton);
                       }),
             result);
    QCOMPARE(checkedStates(dialog), checked);
    QCOMPARE(dialog.getSelectedIpList(), selected);

    // The second run records the checked states while the dialog is open, so the check covers what
    // a reopened dialog shows, not only its state after it closes.
    QList<bool> checkedOnReopening;
    QCOMPARE(runDialog(dialog,
                       [&] {
                           checkedOnReopening = checkedStates(dialog);
                           QTest::mouseClick(buttonOf(dialog, QStringLiteral("OK")), Qt::LeftButton);
                       }),
             1);
    QCOMPARE(checkedOnReopening, checked);
    QCOMPARE(dialog.getSelectedIpList(), selected);
}

void NetCardSelectDialogTest::endings_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("result");

    // Escape and close() both end exec() with 0, as Cancel does; only OK gives 1.
    QTest::newRow("OK button") << "OK" << 1;
    QTest::newRow("Cancel button") << "Cancel" << 0;
    QTest::newRow("Escape key") << "Escape" << 0;
    QTest::newRow("window closed") << "close" << 0;
}

void NetCardSelectDialogTest::endings()
{
    QFETCH(QString, ending);
    QFETCH(int, result);

    NetCardSelectDialog dialog;
    dialog.setNetCardList({kP, kV});
    QCOMPARE(runDialog(dialog,
                       [&] {
                           if (ending == QLatin1String("Escape"))
                               QTest::keyClick(&dialog, Qt::Key_Escape);
                           else if (ending == QLatin1String("close"))
                               dialog.close();
                           else
                               QTest::mouseClick(buttonOf(dialog, ending), Qt::LeftButton);
                       }),
             result);
    // result() after the run must equal what exec() returned.
    QCOMPARE(dialog.result(), result);
}

void NetCardSelectDialogTest::containerGrowsWithRows_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<bool>("scrollable");

    // Each row adds 40 px to a scroll area 130 px high. Three rows (120 px) fit, so the scroll
    // bar's maximum stays 0; four rows (160 px) overflow.
    QTest::newRow("one row") << 1 << false;
    QTest::newRow("three rows fit") << 3 << false;
    QTest::newRow("four rows scroll") << 4 << true;
}

void NetCardSelectDialogTest::containerGrowsWithRows()
{
    QFETCH(int, rowCount);
    QFETCH(bool, scrollable);

    QList<NETCARD_INFO> cards;
    for (int i = 0; i < rowCount; ++i)
        cards.append(card(QStringLiteral("V%1").arg(i), false, {QStringLiteral("10.0.0.%1").arg(i + 1)}));
    NetCardSelectDialog dialog;
    dialog.setNetCardList(cards);
    QScrollArea *scrollArea = scrollAreaOf(dialog);
    QCOMPARE(scrollArea->widget()->size(), QSize(460, rowCount * 40));

    dialog.show();
    // The scroll range is set only once the dialog is shown and laid out. QTRY_VERIFY polls
    // because the range can change in later layout events.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (scrollable)
        QTRY_VERIFY(scrollArea->verticalScrollBar()->maximum() > 0);
    else
        QCOMPARE(scrollArea->verticalScrollBar()->maximum(), 0);
}

// A second setNetCardList replaces the first set of rows instead of adding to it.
void NetCardSelectDialogTest::replacingRows()
{
    NetCardSelectDialog dialog;
    dialog.setNetCardList({kP, kV, kW});
    dialog.setNetCardList({kV, kP2});

    const QList<NetCardItem *> rows = rowsOf(dialog);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0)->getIpList(), kV.ipList);
    QCOMPARE(checkedStates(dialog), (QList<bool>{false, true}));
    // Two rows give 2 × 40 = 80 px of container height. kP2, the only physical card and the second
    // row, is the one checked and returned.
    QCOMPARE(scrollAreaOf(dialog)->widget()->height(), 80);
    QCOMPARE(dialog.getSelectedIpList(), kP2.ipList);
}

QTEST_MAIN(NetCardSelectDialogTest)
#include "tst_netcard_select_dialog.moc"
