#pragma once

#include "shapes.h"
#include "sweep.h"

#include <QTimer>
#include <QWidget>
#include <atomic>
#include <thread>
#include <vector>

namespace Ui {
class CostsWindow;
}
class QChartView;

// "Costs against n": the chart of the chosen sorts' cost at doubling sizes, measured off the
// window's thread so that the window stays live and Cancel stops at once, keeping the rows so
// far. Any change of the sorts, the shapes or the range measures anew; the cost only redraws.
class CostsWindow : public QWidget {
    Q_OBJECT

public:
    // Opens on the sort `first` and the shape `shape`; the sort is drawn first and bold.
    CostsWindow(int first, Shape shape, QWidget* parent = nullptr);
    ~CostsWindow() override;

    // Measures the chosen sorts, shapes and sizes anew.
    void Measure();
    // Stops the sweep, keeping the rows so far on the chart.
    void Cancel();
    bool Measuring() const { return m_thread.joinable(); }
    const std::vector<CostRow>& Rows() const { return m_rows; }
    // The rows drawn on the chart so far.
    std::size_t RowsDrawn() const { return m_rowsDrawn; }

signals:
    // The chart was drawn anew from the rows so far.
    void ChartDrawn();
    // The sweep ended, whole or cancelled.
    void MeasuringEnded();

private:
    void FillChoosers(int first, Shape shape);
    CostPlan ChosenPlan() const;
    Cost ChosenCost() const;
    void AddRow(unsigned sweep, const CostRow& row);
    void Ended(unsigned sweep);
    void StopThread();
    void Redraw();
    void Copy();
    void Save();
    QString CsvText() const;

    Ui::CostsWindow* ui;
    QChartView* m_view;
    QString m_first;
    std::vector<CostRow> m_rows;
    std::size_t m_rowsDrawn = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    // Which sweep a row comes from, so that a late row of a stopped one is not taken.
    unsigned m_sweep = 0;
    // Redraws at most every tenth of a second while rows come.
    QTimer m_redraw;
    QTimer m_remeasure;
};
