#include "Unit1.h"
#include "canvas.h"
#include "label.h"
#include "plot.h"
#include "qt_test_main.h"
#include "values.h"
#include "words_form.h"
#include "zoom.h"

#include <QSettings>
#include <vector>

// Run at a screen scale of 1 on a screen of 1280 x 1024: each of the window's pixels is one of
// the image's.
class ZoomTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { TZoom::Program().Use(TZoom::Fewest); }
    void everyLevelDrawsTheSameFrameScaled_data();
    void everyLevelDrawsTheSameFrameScaled();
    void theFormAndItsTextGrowAlike();
    void keysStepTheLevelAndKeepIt();
    void neighboursKeepAGapFromFourPixels_data();
    void neighboursKeepAGapFromFourPixels();
};

namespace {

QImage Frame(TForm1& form) {
    return form.PaintBox1->Canvas().Image().convertToFormat(QImage::Format_RGB32);
}

// The first pixel of `zoomed` that is not the pixel of `plain` it scales, or nothing.
QString ScaleMismatch(const QImage& plain, const QImage& zoomed, int level) {
    if (zoomed.size() != plain.size() * level)
        return QString("the frame is %1 x %2").arg(zoomed.width()).arg(zoomed.height());
    for (int y = 0; y < zoomed.height(); ++y)
        for (int x = 0; x < zoomed.width(); ++x)
            if (zoomed.pixel(x, y) != plain.pixel(x / level, y / level))
                return QString("pixel (%1, %2)").arg(x).arg(y);
    return {};
}

} // namespace

void ZoomTest::everyLevelDrawsTheSameFrameScaled_data() {
    QTest::addColumn<std::vector<std::int32_t>>("values");
    QTest::newRow("seven values, blocks of 42") << std::vector<std::int32_t>{3, 6, 0, 5, 1, 4, 2};
    QTest::newRow("equal neighbours") << std::vector<std::int32_t>{9, 8, 7};
    std::vector<std::int32_t> all(ValueCount);
    for (int i = 0; i < ValueCount; ++i)
        all[static_cast<std::size_t>(i)] = (i * 7) % ValueCount;
    QTest::newRow("300 values, one pixel each") << all;
}

// At each level the plot shows the frame of level 1, each of its pixels a level x level
// block of one colour: nothing blurred, nothing moved.
void ZoomTest::everyLevelDrawsTheSameFrameScaled() {
    QFETCH(std::vector<std::int32_t>, values);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Values.assign(values.begin(), values.end());
    form.DrawFrame(Values, {});
    const QImage plain = Frame(form);
    QCOMPARE(plain.size(), QSize(300, 300));
    for (int level = TZoom::Fewest; level <= TZoom::Most; ++level) {
        TZoom::Program().Use(level);
        form.DrawFrame(Values, {});
        QCOMPARE(form.PaintBox1->size(), QSize(300, 300) * level);
        const QString mismatch = ScaleMismatch(plain, Frame(form), level);
        QVERIFY2(mismatch.isEmpty(), qPrintable(QString("level %1: %2").arg(level).arg(mismatch)));
    }
}

// Every control goes where the form put it, as large as the level makes it, and the text is
// drawn in a font as many times as large; a window opened later follows the level too.
void ZoomTest::theFormAndItsTextGrowAlike() {
    TForm1 form;
    const QSize size = form.size();
    QList<QRect> places;
    const QList<QWidget*> controls = form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* control : controls)
        places << control->geometry();
    const int pixels = form.font().pixelSize();
    for (int level : {3, 2, 4, 1}) {
        TZoom::Program().Use(level);
        QCOMPARE(form.size(), size * level);
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QCOMPARE(form.font().pixelSize(), pixels * level);
        for (qsizetype i = 0; i < controls.size(); ++i) {
            const QRect place = controls[i]->geometry();
            QCOMPARE(place.topLeft(), places[i].topLeft() * level);
            // A caption takes the size of its text.
            if (!qobject_cast<TLabel*>(controls[i]))
                QCOMPARE(place.size(), places[i].size() * level);
        }
    }
    // A window of its own follows, opened before the change or after it.
    TZoom::Program().Use(1);
    TWordsForm before;
    const QSize designed = before.size();
    const int points = before.StepsText->font().pointSize();
    TZoom::Program().Use(2);
    TWordsForm after;
    for (const TWordsForm* words : {&before, &after}) {
        QCOMPARE(words->size(), designed * 2);
        QCOMPARE(words->StepsText->font().pointSize(), points * 2);
    }
}

// Ctrl++ grows every window a level at a time up to the largest that fits the screen, Ctrl+-
// shrinks it, Ctrl+0 goes back, and the level chosen is kept for the next start.
void ZoomTest::keysStepTheLevelAndKeepIt() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QSize size = form.size();
    QTest::keyClick(&form, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(TZoom::Program().Level(), 2);
    QCOMPARE(form.size(), size * 2);
    QCOMPARE(TZoom::Kept(), 2);
    QTest::keyClick(&form, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(form.size(), size);
    QCOMPARE(TZoom::Kept(), 1);
    // On the test's screen of 1280 x 1024, 2 is the largest level at which the window fits.
    for (int press = 0; press < 6; ++press)
        QTest::keyClick(&form, Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(TZoom::Program().Level(), 2);
    QCOMPARE(TZoom::Kept(), 2);
    QTest::keyClick(&form, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(form.size(), size);
    QCOMPARE(TZoom::Kept(), 1);
    // A level the user edited past the range is taken as the nearest.
    QSettings("sortvis", "sortvis").setValue("view/zoom", 9);
    QCOMPARE(TZoom::Kept(), TZoom::Most);
}

void ZoomTest::neighboursKeepAGapFromFourPixels_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("gap");
    QTest::newRow("3 values, 100 wide") << 3 << true;
    QTest::newRow("60 values, 5 wide") << 60 << true;
    QTest::newRow("75 values, 4 wide") << 75 << true;
    QTest::newRow("100 values, 3 wide") << 100 << false;
    QTest::newRow("150 values, 2 wide") << 150 << false;
}

// Equal values side by side: from 4 pixels wide each block is a square a pixel smaller, the
// plot's grey between it and the next; narrower blocks stand as they are, one mass.
void ZoomTest::neighboursKeepAGapFromFourPixels() {
    QFETCH(int, count);
    QFETCH(bool, gap);
    TCanvas canvas(QSize(300, 300), 1);
    canvas.Brush.Color = clBtnFace;
    const std::vector<std::int32_t> values(static_cast<std::size_t>(count), count - 1);
    DrawPlot(canvas, QRect(0, 0, 300, 300), values);
    const QImage image = canvas.Image().convertToFormat(QImage::Format_RGB32);
    const int block = 300 / count;
    const int offset = (300 - count * block) / 2;
    const int top = offset + (count - 1) * block;
    const QRgb black = qRgb(0, 0, 0);
    const QRgb face = ToQColor(clBtnFace).rgb();
    for (int i = 0; i < count; ++i) {
        const int left = offset + i * block;
        QCOMPARE(image.pixel(left, top), black);
        QCOMPARE(image.pixel(left + block - 2, top + block - 2), black);
        QCOMPARE(image.pixel(left + block - 1, top), gap ? face : black);
        QCOMPARE(image.pixel(left, top + block - 1), gap ? face : black);
    }
}

SORTVIS_QTEST_MAIN(ZoomTest)
#include "zoom_test.moc"
