/*
 * Draws a chart of the sorts' costs while a worker thread measures them. Measure reads the
 * choosers into a plan and starts the thread, which touches no widget: it posts its rows and its
 * end as queued calls, so AddRow and Ended run on the window's thread and m_rows needs no lock.
 * The window sets m_stop to end the sweep and then joins the thread, which must happen before a
 * new sweep starts or the window goes. The chart, the clipboard and the saved file are all made
 * from m_rows.
 */
#include "costs_window.h"

#include "cost_chart.h"
#include "sort_table.h"
#include "table_writer.h"
#include "temp_output.h"
#include "ui_costs_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QVBoxLayout>
#include <QtCharts/QChartView>
#include <sstream>

namespace {

// The order here is the order of costBox's entries: ChosenCost uses the box's index to look up
// this array.
constexpr Cost ChoosableCosts[] = {Cost::Comparisons, Cost::Swaps, Cost::Writes,
                                   Cost::Moves,       Cost::Steps, Cost::BitTests};

// The list passed to the constructor appends the item and owns it. The state is set even when
// unchecked, since an item without one shows no check box.
QListWidgetItem* CheckItem(QListWidget* list, const QString& text, bool checked) {
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

} // namespace

CostsWindow::CostsWindow(int first, Shape shape, QWidget* parent)
    : QWidget(parent, Qt::Window), ui(new Ui::CostsWindow), m_view(new QChartView) {
    ui->setupUi(this);
    auto* holder = new QVBoxLayout(ui->chartHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(m_view);
    m_view->setRenderHint(QPainter::Antialiasing);
    if (const SortEntry* entry = SortAt(first))
        m_first = entry->item;
    // Filled before the connections below, so that the box's first index change does not reach
    // Redraw.
    FillChoosers(first, shape);
    m_redraw.setSingleShot(true);
    m_redraw.setInterval(100);
    connect(&m_redraw, &QTimer::timeout, this, &CostsWindow::Redraw);
    // A change measures anew once the event that made it is done, so that several at once
    // measure once.
    m_remeasure.setSingleShot(true);
    m_remeasure.setInterval(0);
    connect(&m_remeasure, &QTimer::timeout, this, &CostsWindow::Measure);
    connect(ui->sortList, &QListWidget::itemChanged, &m_remeasure, qOverload<>(&QTimer::start));
    connect(ui->shapeList, &QListWidget::itemChanged, &m_remeasure, qOverload<>(&QTimer::start));
    connect(ui->fromBox, &QSpinBox::valueChanged, &m_remeasure, qOverload<>(&QTimer::start));
    connect(ui->toBox, &QSpinBox::valueChanged, &m_remeasure, qOverload<>(&QTimer::start));
    // The cost is only a view of the rows already held, so it redraws without a new sweep.
    connect(ui->costBox, &QComboBox::currentIndexChanged, this, &CostsWindow::Redraw);
    connect(ui->cancelButton, &QPushButton::clicked, this, &CostsWindow::Cancel);
    connect(ui->copyButton, &QPushButton::clicked, this, &CostsWindow::Copy);
    connect(ui->saveButton, &QPushButton::clicked, this, &CostsWindow::Save);
    Measure();
}

// The thread uses this object, and destroying a joinable std::thread ends the program, so it is
// joined first. Calls still queued for the window are dropped with it.
CostsWindow::~CostsWindow() {
    StopThread();
    delete ui;
}

void CostsWindow::FillChoosers(int first, Shape shape) {
    const QSignalBlocker sorts(ui->sortList);
    const QSignalBlocker shapes(ui->shapeList);
    // Rows are added in table order, so until the move below a row's number is its table item.
    // With `first` 3 the rows become 3, 0, 1, 2, 4 and so on.
    for (int item = 0; item < SortCount; ++item)
        CheckItem(ui->sortList, SortAt(item)->item, true);
    // The window's own sort first, as the chart draws it.
    if (QListWidgetItem* own = ui->sortList->takeItem(first))
        ui->sortList->insertItem(0, own);
    for (Shape each : Shapes)
        CheckItem(ui->shapeList, ShapeName(each), each == shape);
    for (Cost cost : ChoosableCosts)
        ui->costBox->addItem(QString(CostName(cost)).replace('-', ' '));
}

Cost CostsWindow::ChosenCost() const {
    return ChoosableCosts[std::max(ui->costBox->currentIndex(), 0)];
}

// The sorts are looked up by name because FillChoosers moved one of them, while the shapes keep
// the order of Shapes and go by row.
CostPlan CostsWindow::ChosenPlan() const {
    CostPlan plan;
    for (int row = 0; row < ui->sortList->count(); ++row) {
        const QListWidgetItem* item = ui->sortList->item(row);
        if (item->checkState() == Qt::Checked)
            plan.sorts.push_back(TableCostSort(*SortNamed(item->text().toStdString())));
    }
    plan.shapes.clear();
    for (int row = 0; row < ui->shapeList->count(); ++row)
        if (ui->shapeList->item(row)->checkState() == Qt::Checked)
            plan.shapes.push_back(Shapes[static_cast<std::size_t>(row)]);
    // A range given backwards shrinks to its start: from 50 to 20 gives only 50, while from 16 to
    // 100 gives 16, 32 and 64. Doubling needs a start of at least 1.
    const int to = std::max(ui->fromBox->value(), ui->toBox->value());
    for (int n = ui->fromBox->value(); n <= to; n *= 2)
        plan.sizes.push_back(n);
    return plan;
}

void CostsWindow::Measure() {
    StopThread();
    m_rows.clear();
    // Rows of the previous sweep may still be queued; the new number makes AddRow and Ended pass
    // over them.
    const unsigned sweep = ++m_sweep;
    const CostPlan plan = ChosenPlan();
    // At least 1, because a progress bar with the range 0 to 0 shows a busy animation.
    ui->progress->setRange(0, static_cast<int>(std::max<std::int64_t>(CostRowCount(plan), 1)));
    ui->progress->setValue(0);
    ui->progress->setFormat("%v of %m rows");
    ui->cancelButton->setEnabled(true);
    Redraw();
    // Cleared only now that the old thread is joined; StopThread leaves it true, which would stop
    // the new sweep too.
    m_stop = false;
    m_thread = std::thread([this, plan, sweep] {
        RunCostSweep(
            plan,
            [this, sweep](const CostRow& row) {
                // The row is captured by value, since the call runs later on the window's thread.
                QMetaObject::invokeMethod(
                    this, [this, sweep, row] { AddRow(sweep, row); }, Qt::QueuedConnection);
            },
            m_stop);
        QMetaObject::invokeMethod(
            this, [this, sweep] { Ended(sweep); }, Qt::QueuedConnection);
    });
}

// Does no harm without a thread. It blocks the window's thread until the sweep sees the flag and
// returns.
void CostsWindow::StopThread() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void CostsWindow::Cancel() {
    if (!Measuring())
        return;
    StopThread();
    ui->progress->setFormat("Cancelled at %v of %m rows");
    ui->cancelButton->setEnabled(false);
    Redraw();
    emit MeasuringEnded();
}

// A running timer is left alone, since restarting it at each row would put off the drawing as long
// as rows kept coming. With rows at 0, 10, 50 and 90 ms, the first is drawn at once and the others
// together at about 110 ms.
void CostsWindow::AddRow(unsigned sweep, const CostRow& row) {
    if (sweep != m_sweep)
        return;
    m_rows.push_back(row);
    ui->progress->setValue(static_cast<int>(m_rows.size()));
    // The first row is drawn at once, the rest at most every tenth of a second.
    if (m_rowsDrawn == 0)
        Redraw();
    else if (!m_redraw.isActive())
        m_redraw.start();
}

// After Cancel the number still matches but the thread is already joined; a second join would
// throw, and MeasuringEnded would be sent twice.
void CostsWindow::Ended(unsigned sweep) {
    if (sweep != m_sweep || !m_thread.joinable())
        return;
    m_thread.join();
    ui->cancelButton->setEnabled(false);
    Redraw();
    emit MeasuringEnded();
}

void CostsWindow::Redraw() {
    // This drawing covers whatever a pending tick would have drawn.
    m_redraw.stop();
    FillCostChart(*m_view->chart(), m_rows, ChosenCost(), m_first);
    m_rowsDrawn = m_rows.size();
    ui->copyButton->setEnabled(!m_rows.empty());
    ui->saveButton->setEnabled(!m_rows.empty());
    emit ChartDrawn();
}

QString CostsWindow::CsvText() const {
    std::ostringstream text;
    const auto writer = MakeTableWriter(TableFormat::Csv, text);
    writer->Begin();
    for (const CostRow& row : m_rows)
        writer->Row(row);
    writer->End();
    return QString::fromStdString(text.str());
}

void CostsWindow::Copy() {
    auto* data = new QMimeData;
    data->setImageData(m_view->grab().toImage());
    data->setText(CsvText());
    // The clipboard takes ownership of the data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
}

void CostsWindow::Save() {
    QString filter;
    QString file = QFileDialog::getSaveFileName(
        this, "Save the costs", "costs.png",
        "PNG picture (*.png);;SVG drawing (*.svg);;CSV table (*.csv)", &filter);
    // Rows can go on arriving while the dialog is open; what is saved is the rows held once it
    // closes.
    if (file.isEmpty())
        return;
    QString error;
    bool saved = false;
    if (file.endsWith(".csv", Qt::CaseInsensitive)) {
        const QByteArray bytes = CsvText().toUtf8();
        TempOutput output(file);
        // Each step runs only if the one before it succeeded, so `error` holds the first failure
        // and Commit follows a complete write.
        saved = output.Create(&error) &&
                output.Write({reinterpret_cast<const unsigned char*>(bytes.constData()),
                              static_cast<std::size_t>(bytes.size())},
                             &error) &&
                output.Commit(&error);
    } else {
        if (!file.endsWith(".png", Qt::CaseInsensitive) &&
            !file.endsWith(".svg", Qt::CaseInsensitive))
            file += filter.startsWith("SVG") ? ".svg" : ".png";
        saved = WriteCostChart(file, m_rows, ChosenCost(), m_first, &error);
    }
    if (!saved)
        QMessageBox::warning(this, "Save the costs", "Cannot save " + file + ": " + error);
}
