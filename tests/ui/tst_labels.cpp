/*
 * Checks the small label widgets: ZLabel's class property, style sheet and alignment, ZSeparator's
 * name and style, and Loading's size, image source and start/stop behaviour. The Loading tests
 * depend on imagePath choosing pic/loading.gif under the working directory when that file exists
 * and the ":/" resource otherwise. Qt Test runs the slots in declaration order, so builtInImages
 * calls initUiResources before loadingPrefersWorkingDirectoryImage copies from the resource. Each
 * test builds its widgets under a parent on the stack, and that parent deletes them when the test
 * returns.
 */
#include "loading.h"
#include "ui_resources.h"
#include "zlabel.h"
#include "zseparator.h"

#include <QDir>
#include <QFile>
#include <QMovie>
#include <QTemporaryDir>
#include <QTest>

class TestLabels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void zlabelStyle_data();
    void zlabelStyle();
    void zlabelStyleReachesTextSetLater();
    void separator();
    void builtInImages();
    void loadingPrefersWorkingDirectoryImage();
    void loadingFixedTransparent();
    void loadingStartStop();
};

// Two rows cover both constructors. The row without text expects an empty text, so the style
// checks must hold whichever constructor is used.
void TestLabels::zlabelStyle_data()
{
    QTest::addColumn<bool>("withText");
    QTest::addColumn<QString>("text");
    QTest::newRow("parent only") << false << QString();
    QTest::newRow("text and parent") << true << QStringLiteral("Total count : ");
}

void TestLabels::zlabelStyle()
{
    QFETCH(bool, withText);
    QFETCH(QString, text);
    QWidget parent;
    // Picks the constructor for the row, so one body checks both.
    ZLabel *label = withText ? new ZLabel(text, &parent) : new ZLabel(&parent);

    QCOMPARE(label->parentWidget(), &parent);
    QCOMPARE(label->property("class").toString(), QStringLiteral("ZLabel"));
    QCOMPARE(label->styleSheet(), QStringLiteral(".ZLabel {color: #000001; font-size: 14px;}"));
    QCOMPARE(label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(label->text(), text);
    // Qt's ".ZLabel" class selector matches on the exact class name, so the style sheet above
    // reaches the label only while its meta-object reports ZLabel.
    QCOMPARE(label->metaObject()->className(), "ZLabel");
}

// The ".ZLabel" selector must match the label itself, or the style sheet
// would be set but never applied.
void TestLabels::zlabelStyleReachesTextSetLater()
{
    QWidget parent;
    auto *label = new ZLabel(&parent);
    label->setText(QStringLiteral("later"));
    // Polishing applies the style sheet now, without showing the widget, so font and palette
    // already hold the sheet's values.
    label->ensurePolished();

    QCOMPARE(label->font().pixelSize(), 14);
    // #000001 in the sheet reads back as red 0, green 0, blue 1.
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x01));
}

void TestLabels::separator()
{
    QWidget parent;
    auto *first = new ZSeparator(&parent);
    auto *second = new ZSeparator(&parent);

    // Both separators are checked to show that each new instance gets the same name and sheet, not
    // just the first.
    for (ZSeparator *separator : {first, second}) {
        QCOMPARE(separator->objectName(), QStringLiteral("Z_separator"));
        QCOMPARE(separator->styleSheet(), QStringLiteral("QLabel {background: #C5C5C5;}"));
        // The meta-object reports plain QLabel, which is why the sheet selects on QLabel rather
        // than on a ZSeparator class.
        QCOMPARE(separator->metaObject()->className(), "QLabel");
        QVERIFY(separator->text().isEmpty());
    }
}

// The scratch directory the test runs in has no pic/ or resource/, as when the
// program is started from the desktop menu.
void TestLabels::builtInImages()
{
    // Precondition for the fallback: with no local copy, imagePath must return the resource path.
    QVERIFY(!QFile::exists(QStringLiteral("./pic/loading.gif")));
    initUiResources();
    QVERIFY(QFile::exists(QStringLiteral(":/pic/loading.gif")));
    QVERIFY(QFile::exists(QStringLiteral(":/resource/logo.png")));
    // With the file missing locally, the relative path maps to the same path under ":/".
    QCOMPARE(imagePath(QStringLiteral("pic/loading.gif")), QStringLiteral(":/pic/loading.gif"));
    QCOMPARE(imagePath(QStringLiteral("resource/logo.png")), QStringLiteral(":/resource/logo.png"));

    QWidget parent;
    auto *loading = new Loading(&parent);
    QCOMPARE(loading->movie()->fileName(), QStringLiteral(":/pic/loading.gif"));
    QVERIFY(loading->movie()->isValid());
    QCOMPARE(loading->movie()->frameCount(), 12);
    QCOMPARE(QImage(QStringLiteral(":/resource/logo.png")).size(), QSize(256, 256));
}

void TestLabels::loadingPrefersWorkingDirectoryImage()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("pic")));
    // Puts a real GIF at pic/loading.gif in a scratch directory, which then becomes the working
    // directory.
    QVERIFY(QFile::copy(QStringLiteral(":/pic/loading.gif"), dir.filePath(QStringLiteral("pic/loading.gif"))));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));

    QWidget parent;
    auto *loading = new Loading(&parent);
    const QString used = loading->movie()->fileName();
    const bool valid = loading->movie()->isValid();
    // Both values are read before the working directory is restored, and the checks come after it.
    // A failing check returns early, so it cannot leave the process inside the temporary
    // directory.
    QVERIFY(QDir::setCurrent(previous));

    // The relative "./" form shows that the local file won over the resource.
    QCOMPARE(used, QStringLiteral("./pic/loading.gif"));
    QVERIFY(valid);
}

void TestLabels::loadingFixedTransparent()
{
    QWidget parent;
    auto *loading = new Loading(&parent);

    QCOMPARE(loading->minimumSize(), QSize(100, 100));
    QCOMPARE(loading->maximumSize(), QSize(100, 100));
    QVERIFY(loading->testAttribute(Qt::WA_TranslucentBackground));
    // A freshly built Loading does not animate until start() is called.
    QCOMPARE(loading->movie()->state(), QMovie::NotRunning);
    QCOMPARE(loading->metaObject()->className(), "Loading");
}

void TestLabels::loadingStartStop()
{
    QWidget parent;
    auto *loading = new Loading(&parent);
    // The parent is shown so that isVisible() reflects Loading's own shown or hidden state.
    parent.show();

    // Stopping a Loading that was never started must be harmless: it stays hidden and idle.
    loading->stop();
    QVERIFY(!loading->isVisible());
    QCOMPARE(loading->movie()->state(), QMovie::NotRunning);

    loading->start();
    // A second start() must not create another movie. The child count below checks that exactly
    // one QMovie exists.
    loading->start();
    QVERIFY(loading->isVisible());
    QCOMPARE(loading->movie()->state(), QMovie::Running);
    QCOMPARE(loading->findChildren<QMovie *>().size(), 1);
    const int firstFrame = loading->movie()->currentFrameNumber();
    // QTRY_VERIFY spins the event loop until the frame number changes, which proves the movie
    // really advances.
    QTRY_VERIFY(loading->movie()->currentFrameNumber() != firstFrame);

    loading->stop();
    // A repeated stop() behaves like one.
    loading->stop();
    QVERIFY(!loading->isVisible());
    QCOMPARE(loading->movie()->state(), QMovie::NotRunning);

    // Loading can be restarted after a stop.
    loading->start();
    QVERIFY(loading->isVisible());
    QCOMPARE(loading->movie()->state(), QMovie::Running);
}

QTEST_MAIN(TestLabels)
#include "tst_labels.moc"
