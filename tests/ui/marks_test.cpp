#include "Unit1.h"
#include "code_form.h"
#include "colors.h"
#include "colour_vision.h"
#include "options.h"
#include "plot.h"
#include "plot_geometry.h"
#include "plot_marks.h"
#include "plot_painter.h"
#include "qt_test_main.h"
#include "run_log.h"
#include "run_roles.h"
#include "sort_table.h"
#include "step_by.h"
#include "values.h"

#include <QAction>
#include <QImage>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

// Run with QT_SCALE_FACTOR set: the values and positions of small data and the listing's
// pointers are drawn where they belong, over the plot and nowhere else, and every label stands
// out against what it is drawn on by WCAG's 4.5:1 for text, in every role's colour, also zoomed.
class MarksTest : public QObject {
    Q_OBJECT

private slots:
    void labelsOnSmallData_data();
    void labelsOnSmallData();
    void nothingMoreOnLargerData_data();
    void nothingMoreOnLargerData();
    void pointersUnderThePlot_data();
    void pointersUnderThePlot();
    void framesDrawnOverOthersEqualFramesAlone();
    void theWindowMarksItsFrameBesideTheCode();
};

Q_DECLARE_METATYPE(Role)

namespace {

using namespace colour_vision;

constexpr int Side = PlotGeometry::PlotSide;

struct NamedRole {
    const char* name;
    Role role;
};
const NamedRole Roles[] = {{"none", Role::None},
                           {"compared", Role::Compared},
                           {"moved", Role::Moved},
                           {"held", Role::Held}};

int ScreenScale() {
    return static_cast<int>(qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
}

// A frame drawn alone on an off-screen canvas at the screen's scale times the zoom.
QImage Drawn(int ratio, std::span<const std::int32_t> values, std::span<const Role> roles,
             const PlotMarks& marks) {
    TCanvas canvas(QSize(Side, Side), ratio);
    canvas.Brush.Color = clBtnFace;
    DrawPlot(canvas, QRect(0, 0, Side, Side), values, {}, {roles, std::nullopt}, 0, marks);
    return canvas.Image().convertToFormat(QImage::Format_RGB32);
}

QRect Device(const QRect& logical, int ratio) {
    return QRect(logical.topLeft() * ratio, logical.size() * ratio);
}

// The colours of the device pixels of `image` within `rect`.
QSet<QRgb> ColoursIn(const QImage& image, const QRect& rect) {
    QSet<QRgb> colours;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            colours.insert(image.pixel(x, y));
    return colours;
}

double ContrastOf(QRgb a, QRgb b) {
    const Matrix& normal = Visions[0].second;
    return Contrast(Seen(QColor(a), normal), Seen(QColor(b), normal));
}

// Empty when a label's pixels in `rect` are its text's colour on its ground and nothing
// else, with some of each, at a contrast of at least 4.5:1; else what is wrong.
QString LabelFault(const QImage& image, const QRect& rect, QRgb text, QRgb ground) {
    const QSet<QRgb> colours = ColoursIn(image, rect);
    if (colours != QSet<QRgb>{text, ground})
        return QString("%1 colours in %2,%3 %4x%5")
            .arg(colours.size())
            .arg(rect.x())
            .arg(rect.y())
            .arg(rect.width())
            .arg(rect.height());
    const double contrast = ContrastOf(text, ground);
    if (contrast < 4.5)
        return QString("contrast %1:1").arg(contrast, 0, 'f', 2);
    return {};
}

// The first device pixel outside `covered` where the two pictures differ; empty when none.
QString DiffersOutside(const QImage& a, const QImage& b, const QList<QRect>& covered) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) &&
                std::ranges::none_of(covered, [&](const QRect& r) { return r.contains(x, y); }))
                return QString("device pixel %1,%2").arg(x).arg(y);
    return {};
}

} // namespace

void MarksTest::labelsOnSmallData_data() {
    QTest::addColumn<std::vector<std::int32_t>>("values");
    QTest::addColumn<Role>("role");
    QTest::addColumn<int>("zoom");
    // 18 values are the most with blocks of 16; 7 values take blocks of 42, and their own
    // values may be as large as the program takes.
    std::vector<std::int32_t> eighteen(18);
    for (int i = 0; i < 18; ++i)
        eighteen[static_cast<std::size_t>(i)] = (i * 7) % 18;
    std::vector<std::int32_t> large(18);
    for (int i = 0; i < 18; ++i)
        large[static_cast<std::size_t>(i)] = 999 - (i * 389) % 1000;
    const std::vector<std::int32_t> seven{38, 27, 43, 3, 9, 82, 10};
    for (const auto& [name, role] : Roles)
        for (int zoom : {1, 2}) {
            const QString at = QString(", %1, zoom %2").arg(name).arg(zoom);
            QTest::newRow(qPrintable("18 values" + at)) << eighteen << role << zoom;
            QTest::newRow(qPrintable("18 own values up to 999" + at)) << large << role << zoom;
            QTest::newRow(qPrintable("7 own values" + at)) << seven << role << zoom;
        }
}

// Each block shows its value in white, and each position its number in black on a white plate
// along the bottom edge; all else is the plot as it is without them.
void MarksTest::labelsOnSmallData() {
    QFETCH(std::vector<std::int32_t>, values);
    QFETCH(Role, role);
    QFETCH(int, zoom);
    const int ratio = ScreenScale() * zoom;
    const std::vector<Role> roles(values.size(), role);
    const PlotGeometry geometry = PlotGeometry::Of(values);
    QVERIFY(HoldsLabels(geometry));
    const QImage plain = Drawn(ratio, values, roles, {});
    const QImage marked = Drawn(ratio, values, roles, {true, {}});
    const QRgb white = ToQColor(clWhite).rgb();
    const QRgb block = ToQColor(RoleColor(role)).rgb();

    const std::vector<PlotTag> tags = LayOutTags(geometry, roles, {true, {}});
    QCOMPARE(tags.size(), values.size());
    QList<QRect> covered;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const PlotTag& tag = tags[i];
        QCOMPARE(tag.text, QString::number(i));
        // Under its own block's column, at the bottom edge.
        const QRect column(geometry.Column(static_cast<int>(i)), 0, geometry.block, Side);
        QVERIFY(column.contains(tag.plate));
        QCOMPARE(tag.plate.bottom(), Side - 1);
        const QString fault =
            LabelFault(marked, Device(tag.plate, ratio), ToQColor(clBlack).rgb(), white);
        QVERIFY2(fault.isEmpty(), qPrintable(QString("position %1: ").arg(i) + fault));
        covered << Device(tag.plate, ratio);
    }
    std::vector<QImage> glyphs;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const QRect area = ValueLabelArea(geometry, static_cast<int>(i), values[i]);
        QVERIFY(geometry.Dot(static_cast<int>(i), values[i]).contains(area));
        // Above the positions' numbers, or hidden by one where a block reaches them.
        const QRect shown = Device(area, ratio);
        const QString fault = LabelFault(marked, shown, white, block);
        QVERIFY2(fault.isEmpty(), qPrintable(QString("value %1: ").arg(values[i]) + fault));
        glyphs.push_back(marked.copy(shown));
        covered << shown;
    }
    // Two values tell apart, and the same value reads the same.
    QVERIFY(glyphs[0] != glyphs[1]);
    const QString outside = DiffersOutside(plain, marked, covered);
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
}

void MarksTest::nothingMoreOnLargerData_data() {
    QTest::addColumn<int>("count");
    QTest::newRow("19 values, blocks of 15") << 19;
    QTest::newRow("300 values") << 300;
}

void MarksTest::nothingMoreOnLargerData() {
    QFETCH(int, count);
    std::vector<std::int32_t> values(static_cast<std::size_t>(count));
    std::iota(values.rbegin(), values.rend(), 0);
    QVERIFY(!HoldsLabels(PlotGeometry::Of(values)));
    QCOMPARE(Drawn(ScreenScale(), values, {}, {true, {}}), Drawn(ScreenScale(), values, {}, {}));
}

void MarksTest::pointersUnderThePlot_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("labels");
    QTest::addColumn<int>("zoom");
    for (int zoom : {1, 2}) {
        const QString at = QString(", zoom %1").arg(zoom);
        QTest::newRow(qPrintable("300 values" + at)) << 300 << false << zoom;
        QTest::newRow(qPrintable("12 values with labels" + at)) << 12 << true << zoom;
    }
}

// Each pointer is a tick at its position's column on the bottom edge, or on the positions'
// numbers, in its position's role colour, with its name in that colour above it; names at one
// position or at neighbours stay apart, and every name keeps 4.5:1 against its plate.
void MarksTest::pointersUnderThePlot() {
    QFETCH(int, count);
    QFETCH(bool, labels);
    QFETCH(int, zoom);
    const int ratio = ScreenScale() * zoom;
    std::vector<std::int32_t> values(static_cast<std::size_t>(count));
    std::iota(values.begin(), values.end(), 0);
    std::vector<Role> roles(values.size(), Role::None);
    const int last = count - 1;
    roles[1] = Role::Compared;
    roles[2] = Role::Moved;
    roles[static_cast<std::size_t>(last)] = Role::Held;
    // Two names at one position, neighbours, and the two ends.
    const std::vector<CodePointer> pointers{{"lo", 0},  {"i", 1},   {"j", 1},
                                            {"min", 2}, {"top", 3}, {"hi", last}};
    const PlotMarks marks{labels, pointers};
    const PlotGeometry geometry = PlotGeometry::Of(values);
    const QImage plain = Drawn(ratio, values, roles, {labels, {}});
    const QImage marked = Drawn(ratio, values, roles, marks);
    const std::vector<PlotTag> numbers = LayOutTags(geometry, roles, {labels, {}});
    const std::vector<PlotTag> tags = LayOutTags(geometry, roles, marks);
    QCOMPARE(std::vector(tags.begin(), tags.begin() + static_cast<long>(numbers.size())), numbers);
    const int base = numbers.empty() ? Side : numbers.front().plate.top();
    const QRgb white = ToQColor(clWhite).rgb();

    QList<QRect> covered;
    std::vector<QRect> names;
    int ticks = 0;
    for (std::size_t t = numbers.size(); t < tags.size(); ++t) {
        const PlotTag& tag = tags[t];
        covered << Device(tag.plate, ratio);
        QVERIFY(QRect(0, 0, Side, base).contains(tag.plate));
        if (tag.text.isEmpty()) {
            // A tick stands on the bottom edge or on the numbers, at its position's column.
            ++ticks;
            const auto at = std::ranges::find_if(pointers, [&](const CodePointer& p) {
                return geometry.Dot(p.at, 0).center().x() == tag.tick.x();
            });
            QVERIFY(at != pointers.end());
            QCOMPARE(tag.plate.bottom(), base - 1);
            QCOMPARE(tag.colour, RoleColor(roles[static_cast<std::size_t>(at->at)]));
            QCOMPARE(ColoursIn(marked, Device(tag.tick, ratio)),
                     QSet<QRgb>{ToQColor(tag.colour).rgb()});
            continue;
        }
        const auto named = std::ranges::find_if(
            pointers, [&](const CodePointer& p) { return tag.text == QString(p.name); });
        QVERIFY(named != pointers.end());
        QCOMPARE(tag.colour, RoleColor(roles[static_cast<std::size_t>(named->at)]));
        // Its name's plate spans its column, and no other name's.
        const int x = geometry.Dot(named->at, 0).center().x();
        QVERIFY(tag.plate.left() <= x && x <= tag.plate.right());
        for (const QRect& other : names)
            QVERIFY2(!other.intersects(tag.plate), qPrintable(tag.text));
        names.push_back(tag.plate);
        const QString fault =
            LabelFault(marked, Device(tag.plate, ratio), ToQColor(tag.colour).rgb(), white);
        QVERIFY2(fault.isEmpty(), qPrintable(tag.text + ": " + fault));
    }
    QCOMPARE(names.size(), pointers.size());
    QCOMPARE(ticks, 5);
    const QString outside = DiffersOutside(plain, marked, covered);
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
}

// Frames of a real run drawn by one painter, each over the one before, with the pointers of
// each frame's last event, equal each frame drawn alone: tags that go leave nothing behind.
void MarksTest::framesDrawnOverOthersEqualFramesAlone() {
    const int ratio = ScreenScale();
    const std::vector<std::int32_t> start{5, 3, 7, 0, 6, 1, 4, 2, 9, 8};
    for (const char* name : {"quick", "selection", "pancake"}) {
        const int item = *SortNamed(name);
        const RunLog log = LogRun(item, start);
        const std::vector<std::size_t> ends = FrameEnds(log, StepBy::Comparisons);
        TCanvas canvas(QSize(Side, Side), ratio);
        canvas.Brush.Color = clBtnFace;
        PlotPainter painter;
        painter.Begin(start);
        RunCursor cursor(log);
        int pointed = 0;
        for (std::size_t f = 1; f < ends.size(); ++f) {
            cursor.MoveTo(ends[f]);
            const auto state = cursor.State();
            const FrameRoles roles = RolesOfFrame(log, ends[f - 1], ends[f], state);
            const std::vector<CodePointer> pointers =
                PointersAfter(log, SortAt(item)->code, ends[f]);
            pointed += !pointers.empty();
            const PlotMarks marks{true, pointers};
            const PlotRoles plotRoles{roles.at, HeldLine(roles)};
            painter.Draw(canvas, QSize(Side, Side), state, {}, plotRoles, marks);
            TCanvas alone(QSize(Side, Side), ratio);
            alone.Brush.Color = clBtnFace;
            DrawPlot(alone, QRect(0, 0, Side, Side), state, {}, plotRoles, 0, marks);
            QVERIFY2(canvas.Image() == alone.Image(),
                     qPrintable(QString("%1, frame %2").arg(name).arg(f)));
        }
        QVERIFY(pointed > 0);
    }
}

// With the code window open, the window's plot paused at a comparison shows that frame's
// roles, labels and pointers as DrawPlot draws them; with the window closed, none of them.
void MarksTest::theWindowMarksItsFrameBesideTheCode() {
    TForm1 form;
    form.ApplyOptions(
        *ParseCommandLine({"sortvis", "--values", "5,3,7,0,6,1,4,2,9,8", "--algorithm", "insertion",
                           "--step-by", "comparisons", "--highlight", "--speed", "10"})
             .options);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    const std::vector<std::int32_t> start(Values.begin(), Values.end());
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    form.PaintBox1->setFocus();
    QTest::keyClick(&form, Qt::Key_Space);
    QTRY_VERIFY(form.PaintBox1->accessibleDescription().startsWith("Paused"));
    QTest::keyClick(&form, Qt::Key_C);
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_Period);
    QTest::keyClick(&form, Qt::Key_Period);
    QTest::qWait(50);

    const int item = *SortNamed("insertion");
    const RunLog log = LogRun(item, start);
    const std::vector<std::size_t> ends = FrameEnds(log, StepBy::Comparisons);
    const QString description = form.PaintBox1->accessibleDescription();
    const QString frameWord = description.section(' ', 3, 3).remove(',');
    const std::size_t frame = frameWord.toULongLong();
    QVERIFY2(frame > 0 && frame < ends.size(), qPrintable(description));
    RunCursor cursor(log);
    cursor.MoveTo(ends[frame]);
    const FrameRoles roles = RolesOfFrame(log, ends[frame - 1], ends[frame], cursor.State());
    const std::vector<CodePointer> pointers = PointersAfter(log, SortAt(item)->code, ends[frame]);
    QVERIFY(!pointers.empty());
    const int ratio = static_cast<int>(form.PaintBox1->devicePixelRatioF());
    const QImage shown = form.PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, Drawn(ratio, cursor.State(), roles.at, {true, pointers}));

    auto* code = form.findChild<TCodeForm*>();
    QVERIFY(code && code->isVisible());
    code->close();
    QTRY_COMPARE(form.PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32),
                 Drawn(ratio, cursor.State(), roles.at, {}));
}

SORTVIS_QTEST_MAIN(MarksTest)
#include "marks_test.moc"
