// How long recording takes and how large the files are, at scale 2: every algorithm at 30 ms in
// both formats, QuickSort at 50 ms, and the fastest pause, 10 ms, where GIF steps merge; then
// QuickSort at 30 ms at scales 1 and 8; last, QuickSort's MP4 with sound beside the same without.

#include "application.h"
#include "record.h"
#include "run_frames.h"
#include "values.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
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
    std::printf("%-14s %5s %6s %5s %10s %10s\n", "algorithm", "pause", "format", "scale",
                "record ms", "bytes");
    int failures = 0;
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
            QElapsedTimer timer;
            timer.start();
            const int status = RecordRun(request);
            const qint64 ms = timer.elapsed();
            failures += status != 0 ? 1 : 0;
            std::printf("%-14s %5d %6s %5d %10lld %10lld\n", AlgorithmName(c.algorithm), c.pause,
                        c.format, scale, static_cast<long long>(ms),
                        static_cast<long long>(QFileInfo(request.file).size()));
            std::fflush(stdout);
        }
    }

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
