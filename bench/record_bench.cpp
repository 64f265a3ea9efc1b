// How long recording takes and how large the files are, at scale 2: every algorithm at 30 ms in
// both formats, QuickSort at 50 ms, and the fastest pause, 10 ms, where GIF steps merge; then
// QuickSort at 30 ms at scales 1 and 8; the race at scales 1, 2 and 4, and a marked GIF; last,
// QuickSort's MP4 with sound beside the same without. Beside each GIF, the size `gifsicle -O3`
// makes of it, where gifsicle is installed, and the ratio.

#include "application.h"
#include "record.h"
#include "run_frames.h"
#include "values.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Application->Initialize(argc, argv);
    QTemporaryDir folder;
    const ValueArray start = RandomValues();

    struct Case {
        int algorithm;
        int pause;
        const char* format;
    };
    const int bubble = *SortNamed("bubble");
    const int quick = *SortNamed("quick");
    std::vector<Case> cases;
    for (const char* format : {"gif", "mp4"})
        for (int algorithm = 0; algorithm < SortCount; ++algorithm)
            cases.push_back({algorithm, 30, format});
    cases.insert(cases.end(), {{quick, 50, "gif"},
                               {quick, 50, "mp4"},
                               {bubble, 10, "gif"},
                               {quick, 10, "gif"},
                               {quick, 10, "mp4"}});
    const bool gifsicle = !QStandardPaths::findExecutable("gifsicle").isEmpty();
    std::printf("%-14s %5s %6s %5s %10s %10s %10s %6s\n", "algorithm", "pause", "format", "scale",
                "record ms", "bytes", "-O3 bytes", "ratio");
    int failures = 0;
    // Records one request and prints its line.
    auto record = [&](const char* name, RecordRequest request, const char* format) {
        QElapsedTimer timer;
        timer.start();
        const int status = RecordRun(request);
        const qint64 ms = timer.elapsed();
        failures += status != 0 ? 1 : 0;
        const qint64 bytes = QFileInfo(request.file).size();
        std::printf("%-14s %5d %6s %5d %10lld %10lld", name, request.pause, format, request.scale,
                    static_cast<long long>(ms), static_cast<long long>(bytes));
        if (gifsicle && QString(format) == "gif" && status == 0) {
            const QString optimized = request.file + ".O3.gif";
            QProcess::execute("gifsicle", {"-O3", request.file, "-o", optimized});
            const qint64 least = QFileInfo(optimized).size();
            std::printf(" %10lld %6.3f", static_cast<long long>(least),
                        least > 0 ? static_cast<double>(bytes) / static_cast<double>(least) : 0.0);
            QFile::remove(optimized);
        }
        std::printf("\n");
        std::fflush(stdout);
        QFile::remove(request.file);
    };
    for (int scale : {2, 1, 8}) {
        for (const Case& c : cases) {
            // The other scales for one algorithm only: the largest takes a while.
            if (scale != 2 && (c.pause != 30 || c.algorithm != quick))
                continue;
            RecordRequest request;
            request.file = folder.filePath(
                QString("%1-%2-%3.%4").arg(c.algorithm).arg(c.pause).arg(scale).arg(c.format));
            request.algorithm = c.algorithm;
            request.pause = c.pause;
            request.scale = scale;
            request.start = start;
            record(AlgorithmName(c.algorithm), request, c.format);
        }
    }

    // The race by comparisons at 30 ms, and one run marked at 10 ms, two steps to a GIF frame.
    struct RaceCase {
        int scale;
        const char* format;
    };
    for (const RaceCase& c : {RaceCase{1, "gif"}, RaceCase{1, "mp4"}, RaceCase{2, "gif"},
                              RaceCase{2, "mp4"}, RaceCase{4, "gif"}}) {
        RecordRequest request;
        request.file = folder.filePath(QString("race-%1.%2").arg(c.scale).arg(c.format));
        request.race = true;
        request.pause = 30;
        request.scale = c.scale;
        request.start = start;
        record("race", request, c.format);
    }
    RecordRequest marked;
    marked.file = folder.filePath("marked.gif");
    marked.algorithm = bubble;
    marked.pause = 10;
    marked.scale = 2;
    marked.highlight = true;
    marked.start = start;
    record("Bubble, marks", marked, "gif");

    // The sound track's cost: QuickSort at 30 ms, scale 2, as an MP4 without and with sound,
    // five of each in turn, the medians.
    std::vector<qint64> silent, sounding;
    for (int round = 0; round < 5; ++round)
        for (bool sound : {false, true}) {
            RecordRequest request;
            request.file = folder.filePath(QString("sound-%1.mp4").arg(sound));
            request.algorithm = quick;
            request.pause = 30;
            request.scale = 2;
            request.start = start;
            request.sound = sound;
            QElapsedTimer timer;
            timer.start();
            failures += RecordRun(request) != 0 ? 1 : 0;
            (sound ? sounding : silent).push_back(timer.elapsed());
        }
    std::sort(silent.begin(), silent.end());
    std::sort(sounding.begin(), sounding.end());
    std::printf("\nQuickSort 30 ms, scale 2, MP4, median of 5: %lld ms silent, %lld ms with sound "
                "(%.2f times)\n",
                static_cast<long long>(silent[2]), static_cast<long long>(sounding[2]),
                static_cast<double>(sounding[2]) / static_cast<double>(silent[2]));
    return failures == 0 ? 0 : 1;
}
