/*
 * Turns cost rows into a log-log chart, on screen or in a PNG or SVG file. FillCostChart empties
 * the chart, finds the range of the positive costs, adds the axes, then the reference curves and
 * last the measured lines. The axes have to be there before any series, because Attach ties a
 * series to the axes the chart already has. WriteCostChart fills a chart in a scene of its own,
 * renders it into memory and only then touches the disk.
 */
#include "cost_chart.h"

#include "fit.h"
#include "temp_output.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QtCharts/QChart>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QScatterSeries>
#include <algorithm>
#include <cmath>

namespace {

// Fifteen colours apart from each other, one for each sort of the table, then again.
constexpr QRgb LineColours[] = {0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728, 0x9467bd,
                                0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf,
                                0x393b79, 0xad494a, 0x637939, 0x7b4173, 0x000000};

// A plain function pointer is enough for the cost, as the lambdas in the table below capture
// nothing.
struct Reference {
    const char* label;
    double (*cost)(double n);
};

// The curves are drawn unscaled, as counts: at n = 1024 they stand at 1024, 10240 and 524288.
const Reference References[] = {
    {"n", [](double n) { return n; }},
    {"n log\u2082 n", [](double n) { return n * std::log2(n); }},
    {"n\u00B2/2", [](double n) { return n * n / 2; }},
};

// The order matters: a series can be attached only to axes of the chart it is in, and its legend
// markers exist only once it has been added. The chart owns the series from here on.
void Attach(QChart& chart, QAbstractSeries* series, bool inLegend) {
    chart.addSeries(series);
    for (QAbstractAxis* axis : chart.axes())
        series->attachAxis(axis);
    if (!inLegend)
        for (QLegendMarker* marker : chart.legend()->markers(series))
            marker->setVisible(false);
}

// A faint line over [low, high], drawn by 24 points so that n log2 n bends as it should, and
// its label at its right end.
void AddReference(QChart& chart, const Reference& reference, double low, double high) {
    auto* line = new QLineSeries;
    QPen pen(QColor(150, 150, 150, 150), 1, Qt::DashLine);
    line->setPen(pen);
    constexpr int Points = 24;
    for (int i = 0; i <= Points; ++i) {
        // Equal ratios between the points give equal distances on a logarithmic axis. From 16 to
        // 4096 the ratio is 256, so point 12 of 24 lies at 16 * 16 = 256.
        const double n = low * std::pow(high / low, static_cast<double>(i) / Points);
        line->append(n, reference.cost(n));
    }
    Attach(chart, line, false);
    // The label is a series of one invisible point whose point label Qt draws. The format holds no
    // placeholder for a coordinate, so the text appears as it stands.
    auto* label = new QScatterSeries;
    label->setMarkerSize(1);
    label->setColor(Qt::transparent);
    label->setBorderColor(Qt::transparent);
    label->append(high, reference.cost(high));
    label->setPointLabelsFormat(reference.label);
    label->setPointLabelsColor(QColor(110, 110, 110));
    label->setPointLabelsVisible(true);
    // Without this the text would be cut off where it runs past the plot area.
    label->setPointLabelsClipping(false);
    Attach(chart, label, false);
}

// Both ends must be above zero, as the scale is logarithmic. The caller hands the axis to a chart,
// which then owns it.
QLogValueAxis* MakeAxis(const QString& title, double low, double high) {
    auto* axis = new QLogValueAxis;
    axis->setBase(10);
    axis->setTitleText(title);
    axis->setLabelFormat("%g");
    // With -1 Qt works out the number of minor ticks from the base.
    axis->setMinorTickCount(-1);
    axis->setRange(low, high);
    return axis;
}

// The lines of `first` before the rest, each group in its own order.
std::vector<CostLine> Ordered(std::span<const CostRow> rows, Cost cost, const QString& first) {
    std::vector<CostLine> lines = CostLines(rows, cost);
    // The partition is stable, so a name that matches no line leaves the order of CostLines
    // unchanged.
    std::ranges::stable_partition(lines,
                                  [&](const CostLine& line) { return first == line.sort.c_str(); });
    return lines;
}

} // namespace

QString CostChartTitle(Cost cost) {
    QString name = QString(CostName(cost)).replace('-', ' ');
    name[0] = name[0].toUpper();
    return name + " against n";
}

void FillCostChart(QChart& chart, std::span<const CostRow> rows, Cost cost, const QString& first) {
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        // Removing an axis gives its ownership back to the caller, so it is deleted here;
        // removeAllSeries has already deleted the series.
        chart.removeAxis(axis);
        delete axis;
    }
    chart.setTitle(CostChartTitle(cost));
    chart.legend()->setAlignment(Qt::AlignRight);
    const std::vector<CostLine> lines = Ordered(rows, cost, first);
    // These ranges stand only when no cost is positive; the first positive point replaces them
    // all, so they never widen the range of real data.
    double lowN = 2, highN = 4, lowCost = 1, highCost = 2;
    bool any = false;
    for (const CostLine& line : lines)
        for (const auto& [n, value] : line.points) {
            // Zero has no place on a logarithmic axis; such points are left out of the range here
            // and of the lines below.
            if (value <= 0)
                continue;
            lowN = any ? std::min<double>(lowN, n) : n;
            highN = any ? std::max<double>(highN, n) : n;
            lowCost = any ? std::min(lowCost, value) : value;
            highCost = any ? std::max(highCost, value) : value;
            any = true;
        }
    // A sweep of a single size would give an axis without width: 300 alone becomes 300 to 600.
    highN = std::max(highN, lowN * 2);
    // Room for the references' labels, and the lowest and highest points off the frame.
    lowCost = std::min(lowCost, lowN) / 2;
    // The top must clear the n^2 / 2 curve even when the measured costs are far lower: with n up
    // to 4096 it is at least 8388608 * 2.
    highCost = std::max(highCost, highN * highN / 2) * 2;
    chart.addAxis(MakeAxis("n, the number of values", lowN / 1.2, highN * 1.6), Qt::AlignBottom);
    chart.addAxis(MakeAxis(QString(CostName(cost)).replace('-', ' '), lowCost, highCost),
                  Qt::AlignLeft);
    for (const Reference& reference : References)
        AddReference(chart, reference, lowN, highN);
    bool severalShapes = false;
    for (const CostLine& line : lines)
        severalShapes = severalShapes || line.shape != lines.front().shape;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Colours go by place in the ordered list, so the lines of the chosen sort take the first
        // ones, and a sixteenth line shares the colour of the first.
        const bool bold = first == lines[i].sort.c_str();
        auto* series = new QLineSeries;
        series->setName(QString::fromStdString(LegendText(lines[i], severalShapes)));
        series->setPen(QPen(QColor(LineColours[i % std::size(LineColours)]), bold ? 4 : 2));
        series->setPointsVisible(true);
        series->setMarkerSize(bold ? 7 : 5);
        for (const auto& [n, value] : lines[i].points)
            if (value > 0)
                series->append(n, value);
        Attach(chart, series, true);
        if (bold)
            for (QLegendMarker* marker : chart.legend()->markers(series)) {
                QFont font = marker->font();
                font.setBold(true);
                marker->setFont(font);
            }
    }
}

bool WriteCostChart(const QString& file, std::span<const CostRow> rows, Cost cost,
                    const QString& first, QString* error) {
    // The scene owns the chart and deletes it on return. No view gives the chart a size, so it is
    // set by hand.
    QGraphicsScene scene;
    auto* chart = new QChart;
    scene.addItem(chart);
    chart->setGeometry(0, 0, CostChartSize.width(), CostChartSize.height());
    FillCostChart(*chart, rows, cost, first);
    // The chart lays out its axes and legend in posted events.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QRect area(QPoint(0, 0), CostChartSize);
    // The picture is finished in memory first, so the output file is created only when all its
    // bytes are known.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    if (file.endsWith(".svg", Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setOutputDevice(&bytes);
        svg.setSize(CostChartSize);
        svg.setViewBox(area);
        svg.setTitle(chart->title());
        // The painter is destroyed before the generator at the end of this block, which completes
        // the SVG in the buffer before it is read.
        QPainter painter(&svg);
        scene.render(&painter, area, area);
    } else {
        QImage image(CostChartSize, QImage::Format_RGB32);
        // A new QImage holds undefined pixels until it is filled.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, area, area);
        painter.end();
        image.save(&bytes, "PNG");
    }
    const QByteArray& data = bytes.data();
    TempOutput output(file);
    // Each step runs only if the one before succeeded, so nothing is committed after a failed
    // write.
    return output.Create(error) &&
           output.Write({reinterpret_cast<const unsigned char*>(data.constData()),
                         static_cast<std::size_t>(data.size())},
                        error) &&
           output.Commit(error);
}
