#include "Unit1.h"

#include "application.h"
#include "plot.h"
#include "sleep.h"
#include "sorts.h"
#include "values.h"

#include <QIcon>
#include <QLocale>
#include <algorithm>

TForm1* Form1 = nullptr;

namespace {

constexpr int HighestIndex = ValueCount - 1;
constexpr int PauseAtStart = 30;

// The first high + 1 elements, never more than the array holds.
std::span<std::int32_t> UpTo(std::span<std::int32_t> a, int high) {
    return a.first(static_cast<std::size_t>(std::clamp(high + 1, 0, static_cast<int>(a.size()))));
}

} // namespace

TForm1::TForm1(QWidget* parent) : TForm(parent) {
    setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    // The form file keeps only the size of a top-level window, not its place.
    move(317, 145);
    QIcon icon;
    icon.addFile(":/icons/sortvis-48.png");
    icon.addFile(":/icons/sortvis-256.png");
    setWindowIcon(icon);
    m_restingCaption = windowTitle();
    BitBtn1->setFocus();

    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
}

void TForm1::ShowD() {
    DrawPlot(PaintBox1->Canvas(), QRect(0, 0, PaintBox1->width(), PaintBox1->height()), Values);
    Application->ProcessMessages();
}

SortMeter::StepHandler TForm1::Stepper(const char* algorithm) {
    return [this, algorithm](const SortCounts& counts) {
        setWindowTitle(m_restingCaption + ": " + CostsText(algorithm, counts));
        ShowD();
        // Read after the redraw, so a slider move handled there already sets this pause.
        Sleep(TrackBar1->value());
    };
}

QString CostsText(const QString& algorithm, const SortCounts& counts) {
    static const QLocale english(QLocale::English);
    auto count = [&](std::int64_t n, const char* one, const char* many) {
        return english.toString(static_cast<qlonglong>(n)) + ' ' + (n == 1 ? one : many);
    };
    return algorithm + ", " + count(counts.steps, "step", "steps") + ", " +
           count(counts.comparisons, "comparison", "comparisons") + ", " +
           count(counts.swaps, "swap", "swaps");
}

void TForm1::VizBubbleSort(std::span<std::int32_t> a, int high) {
    BitBtn2->setEnabled(false);
    SortMeter meter(Stepper("BubbleSort"));
    BubbleSort(UpTo(a, high), meter);
}

void TForm1::VizShakerSort(std::span<std::int32_t> a, int high) {
    BitBtn2->setEnabled(false);
    SortMeter meter(Stepper("ShakerSort"));
    ShakerSort(UpTo(a, high), meter);
}

void TForm1::VizSelectionSort(std::span<std::int32_t> a, int high) {
    BitBtn2->setEnabled(false);
    SortMeter meter(Stepper("SelectionSort"));
    SelectionSort(UpTo(a, high), meter);
}

void TForm1::VizQuickSort(int lo, int hi, std::span<std::int32_t> a) {
    BitBtn2->setEnabled(false);
    SortMeter meter(Stepper("QuickSort"));
    const int high = static_cast<int>(a.size()) - 1;
    QuickSort(a, std::max(lo, 0), std::min(hi, high), meter);
}

void TForm1::BitBtn1Click() {
    setWindowTitle(m_restingCaption);
    BitBtn1->setEnabled(false);
    GenerateValues();
    PaintBox1->Canvas().Brush.Color = clBtnFace;
    ShowD();
    BitBtn2->setEnabled(true);
    BitBtn1->setEnabled(true);
}

void TForm1::BitBtn2Click() {
    TrackBar1->setValue(PauseAtStart);
    ComboBox1->setEnabled(false);
    BitBtn1->setEnabled(false);
    // The selector is disabled, so exactly one of these runs.
    if (ComboBox1->currentIndex() == 0)
        VizBubbleSort(Values, HighestIndex);
    if (ComboBox1->currentIndex() == 1)
        VizShakerSort(Values, HighestIndex);
    if (ComboBox1->currentIndex() == 2)
        VizSelectionSort(Values, HighestIndex);
    if (ComboBox1->currentIndex() == 3)
        VizQuickSort(0, HighestIndex, Values);
    BitBtn1->setEnabled(true);
    BitBtn2->setEnabled(false);
    ComboBox1->setEnabled(true);
}
