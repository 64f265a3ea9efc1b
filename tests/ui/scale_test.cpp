#include "Unit1.h"
#include "qt_test_main.h"
#include "values.h"
#include "window_values.h"

#include <cmath>

// Run with QT_SCALE_FACTOR set: the plot must stay sharp at any device pixel ratio.
class ScaleTest : public QObject {
    Q_OBJECT

private slots:
    void layoutKeptAndEveryDotSharp();
    void frameDrawnOutsideThePlot();
};

void ScaleTest::layoutKeptAndEveryDotSharp() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.size(), QSize(345, 470));
    QCOMPARE(form.PaintBox1->geometry(), QRect(24, 160, 300, 300));
    QCOMPARE(form.BitBtn2->geometry(), QRect(187, 104, 137, 25));

    GenerateValues();
    form.PaintBox1->Canvas().Brush.Color = clBtnFace;
    form.ShowD();

    const qreal ratio = form.devicePixelRatioF();
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1");
    QCOMPARE(ratio, scale.toDouble());
    const QImage plot = form.PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(plot.width(), static_cast<int>(std::lround(300 * ratio)));

    const QRgb black = qRgb(0, 0, 0);
    const QRgb face = ToQColor(clBtnFace).rgb();
    auto edge = [&](int logical) { return static_cast<int>(std::lround(logical * ratio)); };
    for (int y = 0; y < plot.height(); ++y) {
        for (int x = 0; x < plot.width(); ++x) {
            const QRgb pixel = plot.pixel(x, y);
            QVERIFY2(pixel == black || pixel == face, "a blurred or smeared device pixel");
        }
    }
    // Each value is a square of the same size wherever it lies, the scale's whole part, at its
    // rounded place; nothing else is black.
    const int dot = std::max(1, static_cast<int>(std::floor(ratio + 1e-6)));
    int blackPixels = 0;
    for (int y = 0; y < plot.height(); ++y)
        for (int x = 0; x < plot.width(); ++x)
            blackPixels += plot.pixel(x, y) == black ? 1 : 0;
    for (int i = 0; i < ValueCount; ++i) {
        const int v = Values[static_cast<std::size_t>(i)];
        QVERIFY(edge(i) + dot <= plot.width() && edge(v) + dot <= plot.height());
        for (int y = edge(v); y < edge(v) + dot; ++y)
            for (int x = edge(i); x < edge(i) + dot; ++x)
                QVERIFY2(plot.pixel(x, y) == black,
                         qPrintable(QString("value %1 at %2 lacks device pixel %3,%4")
                                        .arg(v)
                                        .arg(i)
                                        .arg(x)
                                        .arg(y)));
    }
    QCOMPARE(blackPixels, ValueCount * dot * dot);
}

void ScaleTest::frameDrawnOutsideThePlot() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    GenerateValues();
    form.PaintBox1->Canvas().Brush.Color = clBtnFace;
    form.ShowD();

    // The window as it reaches the screen, the frame drawn over its surroundings.
    const QImage window = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = form.devicePixelRatioF();
    auto edge = [&](int logical) { return static_cast<int>(std::lround(logical * ratio)); };
    const QRect plot = form.PaintBox1->geometry();
    const int left = edge(plot.left());
    const int top = edge(plot.top());
    const int right = edge(plot.left() + plot.width());
    const int bottom = edge(plot.top() + plot.height());

    // Every device pixel of the plot, row and column 299 included, is what the plot drew.
    const QImage drawn = form.PaintBox1->Canvas().Image();
    QCOMPARE(drawn.size(), QSize(right - left, bottom - top));
    QCOMPARE(window.copy(left, top, right - left, bottom - top), drawn);

    // Shadow above and to the left, highlight below and to the right, each on the device
    // pixels next to the plot, corners included.
    const QRgb dark = form.Bevel1->palette().color(QPalette::Dark).rgb();
    const QRgb light = form.Bevel1->palette().color(QPalette::Light).rgb();
    for (int x = left - 1; x < right; ++x)
        QVERIFY2(window.pixel(x, top - 1) == dark, qPrintable(QString("top edge, x %1").arg(x)));
    for (int y = top - 1; y < bottom; ++y)
        QVERIFY2(window.pixel(left - 1, y) == dark, qPrintable(QString("left edge, y %1").arg(y)));
    for (int x = left - 1; x <= right; ++x)
        QVERIFY2(window.pixel(x, bottom) == light, qPrintable(QString("bottom edge, x %1").arg(x)));
    for (int y = top - 1; y <= bottom; ++y)
        QVERIFY2(window.pixel(right, y) == light, qPrintable(QString("right edge, y %1").arg(y)));
}

SORTVIS_QTEST_MAIN(ScaleTest)
#include "scale_test.moc"
