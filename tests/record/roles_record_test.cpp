/*
 * Runs a sort on fixed data, draws its first frames incrementally into one canvas, encodes them as
 * a GIF and decodes that GIF to compare it with frames drawn from scratch. The shared canvas and
 * painter carry each picture over to the next, so the frames must be drawn and added in run order.
 * A stale pixel, a wrong changed area or a shifted palette colour then shows up as a mismatch.
 */
#include "colors.h"
#include "gif_writer.h"
#include "plot.h"
#include "plot_painter.h"
#include "qt_test_main.h"
#include "run_log.h"
#include "run_roles.h"
#include "sort_table.h"
#include "step_by.h"
#include "values.h"

#include <QBuffer>
#include <QImageReader>
#include <vector>

class RolesRecordTest : public QObject {
    Q_OBJECT

private slots:
    void gifFramesKeepTheRoles_data();
    void gifFramesKeepTheRoles();
};

void RolesRecordTest::gifFramesKeepTheRoles_data() {
    QTest::addColumn<QString>("sort");
    QTest::addColumn<int>("scale");
    QTest::newRow("quick sort, its pivot's line, scale 2") << "quick" << 2;
    QTest::newRow("merge sort's writes and copies, scale 1") << "merge" << 1;
    QTest::newRow("bubble sort, scale 3") << "bubble" << 3;
}

// The frames of a run, one comparison each with its roles, drawn as the recorder draws them:
// over the frame before, only where they differ, into a GIF whose palette holds the roles'
// colours. Read back, every frame is the frame drawn whole, in its roles' exact colours.
void RolesRecordTest::gifFramesKeepTheRoles() {
    QFETCH(QString, sort);
    QFETCH(int, scale);
    std::vector<std::int32_t> start(ValueCount);
    // Fixed arithmetic instead of a random shuffle, so each run gives the same frames: index 0
    // gets 41 % ValueCount, index 1 gets 154 % ValueCount.
    for (int i = 0; i < ValueCount; ++i)
        start[static_cast<std::size_t>(i)] = (i * 113 + 41) % ValueCount;
    const RunLog log = LogRun(*SortNamed(sort.toStdString()), start);
    const std::vector<std::size_t> ends = FrameEnds(log, StepBy::Comparisons);
    const QSize logical(ValueCount, ValueCount);

    // The background and black must stay at indexes 0 and 1, as the count of coloured pixels below
    // excludes these two.
    std::vector<QRgb> palette{ToQColor(clBtnFace).rgb(), ToQColor(clBlack).rgb()};
    for (TColor colour : RoleColours)
        palette.push_back(ToQColor(colour).rgb());
    GifWriter gif(logical * scale, palette);
    TCanvas canvas(logical, scale);
    canvas.Brush.Color = clBtnFace;
    PlotPainter painter;
    std::vector<QImage> expected;
    RunCursor cursor(log);
    QString error;
    const std::size_t frames = std::min<std::size_t>(ends.size(), 60);
    // Starts at 1 because a frame's roles come from the events between the previous end and its
    // own; 60 ends thus give 59 images.
    for (std::size_t f = 1; f < frames; ++f) {
        cursor.MoveTo(ends[f]);
        const FrameRoles roles = RolesOfFrame(log, ends[f - 1], ends[f], cursor.State());
        const PlotRoles plotRoles{roles.at, HeldLine(roles)};
        const QRect changed = painter.Draw(canvas, logical, cursor.State(), {}, plotRoles);
        // The painter reports logical units while the GIF takes pixels: at scale 2, a 3 by 2 area
        // at (10, 4) becomes 6 by 4 at (20, 8).
        QVERIFY2(gif.AddFrame(canvas.Image(),
                              QRect(changed.topLeft() * scale, changed.size() * scale), 2, &error),
                 qPrintable(error));
        TCanvas whole(logical, scale);
        whole.Brush.Color = clBtnFace;
        DrawPlot(whole, QRect(QPoint(0, 0), logical), cursor.State(), {}, plotRoles);
        expected.push_back(whole.Image().convertToFormat(QImage::Format_RGB32));
    }
    QVERIFY2(gif.Finish(&error), qPrintable(error));

    QByteArray bytes(reinterpret_cast<const char*>(gif.Bytes().data()),
                     static_cast<qsizetype>(gif.Bytes().size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "gif");
    QCOMPARE(reader.imageCount(), static_cast<int>(expected.size()));
    int coloured = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Images of different formats never compare equal, so both sides are brought to RGB32.
        const QImage frame = reader.read().convertToFormat(QImage::Format_RGB32);
        QImage want = expected[i];
        want.setDevicePixelRatio(frame.devicePixelRatio());
        QVERIFY2(frame == want, qPrintable(QString("frame %1").arg(i)));
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                coloured += frame.pixel(x, y) != palette[0] && frame.pixel(x, y) != palette[1];
    }
    // Without this, frames that match but show no role colour would pass.
    QVERIFY(coloured > 0);
}

SORTVIS_QTEST_MAIN(RolesRecordTest)
#include "roles_record_test.moc"
