#include "Unit1.h"
#include "options.h"
#include "permutations.h"
#include "plot.h"
#include "plot_painter.h"
#include "qt_test_main.h"
#include "race_form.h"
#include "run_log.h"
#include "run_roles.h"
#include "sort_table.h"
#include "step_by.h"
#include "values.h"

#include <QImage>
#include <cmath>

// Run with QT_SCALE_FACTOR set: at any number of values each value is a square block of whole
// device pixels, where its position and value put it, and nothing else is drawn.
class BlocksTest : public QObject {
    Q_OBJECT

private slots:
    void everyBlockWholeSharpAndInPlace_data();
    void everyBlockWholeSharpAndInPlace();
    void ownValuesReadAsAStaircase();
    void marksAndFramesDrawnOverOthersGoByBlock();
    void theRaceDrawsBlocksAndEndsOnTheStaircase();
    void aLargestValueHeldAsideMovesNoOther();
    void everySortInEachModeAtEightValues();
};

Q_DECLARE_METATYPE(ValueArray)

namespace {

constexpr int Side = 300;
const QRgb Black = qRgb(0, 0, 0);

QImage Plot(TForm1& form) {
    return form.PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The device pixels of a logical rectangle at the window's scale, which the tests run at
// whole ratios.
QRect Device(const QRect& logical, qreal ratio) {
    auto edge = [&](int x) { return static_cast<int>(std::lround(x * ratio)); };
    return QRect(QPoint(edge(logical.left()), edge(logical.top())),
                 QPoint(edge(logical.left() + logical.width()) - 1,
                        edge(logical.top() + logical.height()) - 1));
}

// The square a block of this width fills: from 4 pixels wide, a pixel less each way, which
// keeps neighbours apart.
int Dot(int block) {
    return block >= 4 ? block - 1 : block;
}

// The first device pixel of `plot` that is not black inside one of `blocks` and the button face
// elsewhere; empty when there is none.
QString Mismatch(const QImage& plot, const QList<QRect>& blocks, const QList<QRgb>& colors = {}) {
    QImage want(plot.size(), QImage::Format_RGB32);
    want.fill(ToQColor(clBtnFace).rgb());
    for (qsizetype b = 0; b < blocks.size(); ++b)
        for (int y = blocks[b].top(); y <= blocks[b].bottom(); ++y)
            for (int x = blocks[b].left(); x <= blocks[b].right(); ++x)
                want.setPixel(x, y, colors.isEmpty() ? Black : colors[b]);
    for (int y = 0; y < plot.height(); ++y)
        for (int x = 0; x < plot.width(); ++x)
            if (plot.pixel(x, y) != want.pixel(x, y))
                return QString("device pixel %1,%2 is %3, not %4")
                    .arg(x)
                    .arg(y)
                    .arg(plot.pixel(x, y), 0, 16)
                    .arg(want.pixel(x, y), 0, 16);
    return {};
}

// The window shown with data from the command line, "Random" pressed.
void ShowData(TForm1& form, const QStringList& arguments) {
    const CommandLine parsed = ParseCommandLine(QStringList{"sortvis"} + arguments);
    QVERIFY2(parsed.options, qPrintable(parsed.output));
    form.ApplyOptions(*parsed.options);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.BitBtn1->click();
}

} // namespace

void BlocksTest::everyBlockWholeSharpAndInPlace_data() {
    QTest::addColumn<int>("size");
    for (int size : {2, 7, 8, 37, 150, 300})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

void BlocksTest::everyBlockWholeSharpAndInPlace() {
    QFETCH(int, size);
    TForm1 form;
    ShowData(form, {"--size", QString::number(size), "--seed", "5", "--speed", "10"});
    QCOMPARE(Values, MakeValues(Shape::Random, 5, size));
    const qreal ratio = form.devicePixelRatioF();
    QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
    // As wide as 300 pixels allow, the blocks together centred: 2 values are 150 wide, 7 are 42
    // wide 3 pixels in, 300 are the one pixel at (position, value).
    const int block = Side / size;
    const int margin = (Side - size * block) / 2;
    QList<QRect> blocks;
    for (int i = 0; i < size; ++i)
        blocks << Device(
            QRect(margin + i * block, margin + Values[i] * block, Dot(block), Dot(block)), ratio);
    const QImage plot = Plot(form);
    QCOMPARE(plot.size(), QSize(Side, Side) * ratio);
    const QString mismatch = Mismatch(plot, blocks);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    // Sorted, they are a clean staircase: each block's corner next to the next one's, a pixel
    // apart from 4 pixels wide.
    form.BitBtn2->click();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    QTRY_VERIFY_WITH_TIMEOUT(form.BitBtn1->isEnabled(), 60000);
    QCOMPARE(Values, Ascending(size));
    blocks.clear();
    for (int i = 0; i < size; ++i)
        blocks << Device(QRect(margin + i * block, margin + i * block, Dot(block), Dot(block)),
                         ratio);
    const QString sorted = Mismatch(Plot(form), blocks);
    QVERIFY2(sorted.isEmpty(), qPrintable(sorted));
}

void BlocksTest::ownValuesReadAsAStaircase() {
    TForm1 form;
    form.TrackBar1->setValue(10);
    ShowData(form, {"--values", "38,27,43,3,9,82,10,27,999,0", "--speed", "10"});
    form.BitBtn2->click();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    QTRY_VERIFY_WITH_TIMEOUT(form.BitBtn1->isEnabled(), 60000);
    const ValueArray sorted{0, 3, 9, 10, 27, 27, 38, 43, 82, 999};
    QCOMPARE(Values, sorted);
    // Ten blocks of 30: one column each, one whole square of 29 in it, higher values lower, the
    // smallest at the top and the largest a pixel above the bottom.
    const qreal ratio = form.devicePixelRatioF();
    const QImage plot = Plot(form);
    int lastTop = -1;
    for (int i = 0; i < 10; ++i) {
        const QRect column = Device(QRect(i * 30, 0, 30, Side), ratio);
        QRect black;
        for (int y = column.top(); y <= column.bottom(); ++y)
            for (int x = column.left(); x <= column.right(); ++x)
                if (plot.pixel(x, y) == Black)
                    black |= QRect(x, y, 1, 1);
        QCOMPARE(black.size(), Device(QRect(0, 0, 29, 29), ratio).size());
        QVERIFY2(Mismatch(plot.copy(column), {black.translated(-column.topLeft())}).isEmpty(),
                 qPrintable(QString("column %1").arg(i)));
        // 1000 possible values share 270 rows: neighbours as near as 9 and 10 may share one.
        QVERIFY(black.top() >= lastTop);
        if (i > 0 && sorted[i] >= sorted[i - 1] + 4) {
            QVERIFY(black.top() > lastTop);
        }
        lastTop = black.top();
        if (i == 0) {
            QCOMPARE(black.top(), 0);
        }
        if (i == 9) {
            QCOMPARE(black.bottom(), plot.height() - 1 - Device(QRect(0, 0, 1, 1), ratio).height());
        }
    }
}

void BlocksTest::marksAndFramesDrawnOverOthersGoByBlock() {
    const int scale = static_cast<int>(qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
    const ValueArray first{5, 1, 7, 0, 3, 6, 2, 4};
    const ValueArray second{5, 1, 0, 7, 3, 6, 4, 2};
    const ValueArray third{0, 1, 5, 7, 3, 6, 4, 2};
    // Frames drawn each over the one before equal each frame drawn alone.
    TCanvas canvas(QSize(Side, Side), scale);
    canvas.Brush.Color = clBtnFace;
    PlotPainter painter;
    painter.Draw(canvas, QSize(Side, Side), first);
    painter.Draw(canvas, QSize(Side, Side), second, first);
    // A redrawn stretch covers whole blocks: of the swapped positions 0 and 2, and those the
    // marks leave.
    QCOMPARE(painter.Draw(canvas, QSize(Side, Side), third, second), QRect(2, 2, 296, 296));
    QList<QRect> blocks;
    QList<QRgb> colors;
    for (std::size_t i = 0; i < third.size(); ++i) {
        blocks << Device(QRect(2 + static_cast<int>(i) * 37, 2 + third[i] * 37, 36, 36), scale);
        colors << (third[i] != second[i] ? ToQColor(clStepHighlight).rgb() : Black);
    }
    const QString mismatch =
        Mismatch(canvas.Image().convertToFormat(QImage::Format_RGB32), blocks, colors);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void BlocksTest::theRaceDrawsBlocksAndEndsOnTheStaircase() {
    const ValueArray start{5, 5, 1, 0, 999, 3, 3, 7};
    TRaceForm form;
    form.SetPause([] { return 10; });
    form.Load(start);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const qreal ratio = form.devicePixelRatioF();
    auto blocksOf = [&](const ValueArray& values) {
        // 999 at the bottom; the rest spread over 999 values' rows.
        QList<QRect> blocks;
        for (int i = 0; i < 8; ++i)
            blocks << Device(QRect(2 + i * 37, 2 + values[i] * (296 - 37) / 999, 36, 36), ratio);
        return blocks;
    };
    for (int racer = 0; racer < 4; ++racer) {
        const QImage plot =
            form.PlotOf(racer)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString mismatch = Mismatch(plot, blocksOf(start));
        QVERIFY2(mismatch.isEmpty(), qPrintable(QString("racer %1: ").arg(racer) + mismatch));
    }
    form.StartRace();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Racing(), 300000);
    const ValueArray sorted{0, 1, 3, 3, 5, 5, 7, 999};
    for (int racer = 0; racer < 4; ++racer) {
        const QImage plot =
            form.PlotOf(racer)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString mismatch = Mismatch(plot, blocksOf(sorted));
        QVERIFY2(mismatch.isEmpty(), qPrintable(QString("racer %1: ").arg(racer) + mismatch));
    }
}

// A library sort shows a value twice while it holds another aside: held aside, the largest
// leaves the rows of the others where the start put them.
void BlocksTest::aLargestValueHeldAsideMovesNoOther() {
    const ValueArray start{38, 27, 43, 3, 9, 82, 10};
    const ValueArray holding{38, 27, 43, 3, 9, 43, 10};
    TCanvas canvas(QSize(Side, Side), 1);
    canvas.Brush.Color = clBtnFace;
    PlotPainter painter;
    painter.Begin(start);
    painter.Draw(canvas, QSize(Side, Side), start);
    painter.Draw(canvas, QSize(Side, Side), holding);
    QList<QRect> blocks;
    for (int i = 0; i < 7; ++i)
        blocks << QRect(3 + i * 42, 3 + holding[i] * (294 - 42) / 82, 41, 41);
    const QString mismatch = Mismatch(canvas.Image().convertToFormat(QImage::Format_RGB32), blocks);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

// Every frame of every sort at 8 values, in each mode, drawn over the frame before as the window
// and the recorder draw them: each value's 37-pixel block where the run log puts it, in its role's
// colour in the finer modes (black at the sort's steps), over quick sort's faint pivot line.
void BlocksTest::everySortInEachModeAtEightValues() {
    const qreal ratio = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
    const ValueArray start{5, 3, 7, 0, 6, 1, 4, 2};
    constexpr int block = Side / 8;
    constexpr int margin = (Side - 8 * block) / 2;
    int lines = 0;
    for (const SortEntry& sort : SortTable()) {
        const RunLog log = LogRun(static_cast<int>(&sort - SortTable().data()), start);
        for (StepBy mode : StepByModes) {
            TCanvas canvas(QSize(Side, Side), ratio);
            canvas.Brush.Color = clBtnFace;
            PlotPainter painter;
            painter.Begin(start);
            RunCursor cursor(log);
            const std::vector<std::size_t> ends = FrameEnds(log, mode);
            for (std::size_t f = 0; f < ends.size(); ++f) {
                cursor.MoveTo(ends[f]);
                const auto state = cursor.State();
                FrameRoles roles;
                if (mode != StepBy::Steps && f > 0)
                    roles = RolesOfFrame(log, ends[f - 1], ends[f], state);
                const auto line = HeldLine(roles);
                painter.Draw(canvas, QSize(Side, Side), state, {}, {roles.at, line});

                QImage want(QSize(Side, Side) * ratio, QImage::Format_RGB32);
                want.fill(ToQColor(clBtnFace).rgb());
                auto fill = [&](const QRect& logical, TColor colour) {
                    const QRect device = Device(logical, ratio);
                    for (int y = device.top(); y <= device.bottom(); ++y)
                        for (int x = device.left(); x <= device.right(); ++x)
                            want.setPixel(x, y, ToQColor(colour).rgb());
                };
                if (line) {
                    ++lines;
                    fill(QRect(margin + line->lo * block, margin + line->value * block + block / 2,
                               (line->hi - line->lo + 1) * block, 1),
                         clHeldLine);
                }
                for (int i = 0; i < 8; ++i) {
                    const auto at = static_cast<std::size_t>(i);
                    fill(QRect(margin + i * block, margin + state[at] * block, Dot(block),
                               Dot(block)),
                         roles.at.empty() ? clBlack : RoleColor(roles.at[at]));
                }
                const QImage drawn = canvas.Image().convertToFormat(QImage::Format_RGB32);
                QVERIFY2(drawn == want, qPrintable(QString("%1 by %2, frame %3 of %4")
                                                       .arg(sort.item)
                                                       .arg(StepByName(mode))
                                                       .arg(f)
                                                       .arg(ends.size() - 1)));
            }
        }
    }
    // Quick sort's partitions drew their lines.
    QVERIFY(lines > 0);
}

SORTVIS_QTEST_MAIN(BlocksTest)
#include "blocks_test.moc"
