#include "record.h"

#include "application.h"
#include "canvas.h"
#include "colors.h"
#include "data_source.h"
#include "file_names.h"
#include "first_sorts.h"
#include "gif_writer.h"
#include "mp4_writer.h"
#include "plot.h"
#include "plot_painter.h"
#include "race_grid.h"
#include "record_progress.h"
#include "run_frames.h"
#include "run_roles.h"
#include "run_sound.h"
#include "sort_table.h"
#include "temp_output.h"
#include "texts.h"

#include <QApplication>
#include <QFileInfo>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string.h>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace {

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int signal) {
    interrupted = signal;
}

// The signals that end a program from outside, all taken as Ctrl+C is: those whose default is
// to end it, but for the faults below and SIGKILL, which no program can catch.
std::vector<int> StopSignals() {
    std::vector<int> stops{SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,  SIGALRM,
                           SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGXCPU, SIGSTKFLT};
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        stops.push_back(signal);
    return stops;
}

// A broken pipe on stderr or stdout must not end a recording, and a write past the file-size
// limit fails as on a full disk.
constexpr int IgnoredSignals[] = {SIGPIPE, SIGXFSZ};

// Turns the stop signals into a flag for as long as it lives.
class InterruptFlag {
public:
    InterruptFlag() {
        interrupted = 0;
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        // Writes and waits under way carry on; the flag is read between frames.
        action.sa_flags = SA_RESTART;
        for (const int signal : StopSignals())
            Take(signal, action);
        action.sa_handler = SIG_IGN;
        for (const int signal : IgnoredSignals)
            Take(signal, action);
    }
    ~InterruptFlag() {
        for (const auto& [signal, previous] : m_previous)
            sigaction(signal, &previous, nullptr);
    }
    InterruptFlag(const InterruptFlag&) = delete;
    InterruptFlag& operator=(const InterruptFlag&) = delete;

    bool Raised() const { return interrupted != 0; }
    // The exit status of a program that a signal ended: 128 and its number.
    int Status() const { return 128 + interrupted; }
    QString Name() const {
        if (interrupted >= SIGRTMIN && interrupted <= SIGRTMAX)
            return QString("SIGRTMIN+%1").arg(interrupted - SIGRTMIN);
        if (const char* name = sigabbrev_np(interrupted))
            return QString("SIG") + name;
        return QString("signal %1").arg(interrupted);
    }

private:
    void Take(int signal, const struct sigaction& action) {
        struct sigaction previous {};
        if (sigaction(signal, &action, &previous) == 0)
            m_previous.emplace_back(signal, previous);
    }

    std::vector<std::pair<int, struct sigaction>> m_previous;
};

// FFmpeg's notes about its encoder would bury the progress lines.
class QuietFfmpeg {
public:
    QuietFfmpeg() : m_level(av_log_get_level()) { av_log_set_level(AV_LOG_ERROR); }
    ~QuietFfmpeg() { av_log_set_level(m_level); }
    QuietFfmpeg(const QuietFfmpeg&) = delete;
    QuietFfmpeg& operator=(const QuietFfmpeg&) = delete;

private:
    int m_level;
};

enum class Format { Gif, Mp4 };

int Complain(int status, const QString& line) {
    // A file name is printed as the bytes it was given in.
    std::fprintf(stderr, "sortvis: %s\n", EncodeLocalName(line).constData());
    return status;
}

// "each comparison": the mode's title in a line's middle.
QString ModeWords(StepBy mode) {
    QString title = StepByTitle(mode);
    title[0] = title[0].toLower();
    return title;
}

bool IsValueRange(std::span<const std::int32_t> values) {
    const auto count = static_cast<int>(values.size());
    return count >= FewestValues && count <= ValueCount &&
           std::all_of(values.begin(), values.end(),
                       [](std::int32_t v) { return v >= 0 && v <= LargestOwnValue; });
}

int Record(const RecordRequest& request, Format format) {
    const QString& file = request.file;
    // Messages name the file as the shell would, on one line.
    const QString named = ShellQuoted(file);
    // From here on Ctrl+C stops between frames and leaves no file.
    InterruptFlag interrupt;
    // The run is sorted once: its frames and its sound are read from its log.
    const RunLog run = request.race ? RunLog() : LogRun(request.algorithm, request.start);
    const std::vector<ValueArray> states =
        request.race ? std::vector<ValueArray>{} : CaptureRun(run, request.stepBy);
    const std::vector<std::string> words = request.words
                                               ? FrameWords(run, request.algorithm, request.stepBy)
                                               : std::vector<std::string>{};
    std::optional<Race> race;
    if (request.race)
        race.emplace(request.start, request.measure,
                     request.sorts.empty() ? FirstSorts() : request.sorts, request.stepBy);
    // A race's frames take the place of a run's steps; its last frame is its final state.
    const std::size_t steps = race ? race->LastFrame() : states.size() - 2;
    QuietFfmpeg quiet;
    TempOutput output(file);
    QString reason;
    RecordProgress progress;
    auto cannotWrite = [&] {
        progress.End();
        return Complain(1, "cannot write " + named + ": " + reason);
    };
    auto stopped = [&] {
        progress.End();
        const QString by = interrupt.Status() == 128 + SIGINT ? "" : " by " + interrupt.Name();
        return Complain(interrupt.Status(), "interrupted" + by + "; " + named + " was not written");
    };
    // A file that cannot be made gets its one line before any progress.
    if (!output.Create(&reason))
        return cannotWrite();

    const QSize logical =
        race ? RaceGrid::LogicalSize(race->Count()) : QSize(ValueCount, ValueCount);
    const QSize size = logical * request.scale;
    // Large fast frames merge steps, as a GIF's under 20 ms do, to keep the level.
    const int perFrame = Mp4Writer::StepsPerFrame(size, request.pause);
    const std::vector<TimedFrame> timeline =
        format == Format::Gif
            ? GifFrames(steps, request.pause)
            : VideoFrames(steps, request.pause, static_cast<std::size_t>(perFrame));
    if (request.stepBy == StepBy::Steps) {
        if (race)
            std::fprintf(stderr, "recording the race by %s: %zu %s\n",
                         qPrintable(MeasureName(request.measure)), steps,
                         Plural(steps, "frame", "frames"));
        else
            std::fprintf(stderr, "recording %s: %zu %s\n", AlgorithmName(request.algorithm), steps,
                         Plural(steps, "step", "steps"));
    } else {
        // A frame per event is long: the file's frames and length, before the first of them.
        std::int64_t total = 0;
        for (const TimedFrame& frame : timeline)
            total += frame.hold * (format == Format::Gif ? 10 : 1);
        const QString what =
            race ? "the race by " + MeasureName(request.measure) + ", one a frame"
                 : QString(AlgorithmName(request.algorithm)) + ", " + ModeWords(request.stepBy);
        std::fprintf(stderr, "recording %s: %zu %s, %.3f s\n", qPrintable(what), timeline.size(),
                     Plural(timeline.size(), "frame", "frames"),
                     static_cast<double>(total) / 1000.0);
    }
    TCanvas canvas(logical, request.scale);
    canvas.Brush.Color = clBtnFace;
    std::optional<RaceGrid> grid;
    if (race)
        grid.emplace(*race, request.scale, request.highlight);
    PlotPainter painter;
    painter.Begin(request.start);
    // Highlighted, the frames of a finer mode show their values' roles; where each frame ends.
    const bool inRoles = !race && request.highlight && request.stepBy != StepBy::Steps;
    const std::vector<std::size_t> ends =
        inRoles ? FrameEnds(run, request.stepBy) : std::vector<std::size_t>();
    // Draws a state over the one drawn before it, only where the two differ, and returns that
    // rectangle in the image's pixels: at large scales most of a frame stays as it was. Marks
    // go to every dot moved since `from`, the state the frame before showed.
    auto draw = [&](std::size_t state, std::size_t from) -> QRect {
        if (grid) {
            grid->Draw(std::min(state, steps), std::min(from, steps));
            return QRect(QPoint(0, 0), logical * request.scale);
        }
        if (inRoles && state > 0 && state < ends.size()) {
            // A frame of single events colours its values by their roles in the events since
            // the frame before.
            const FrameRoles roles = RolesOfFrame(run, ends[from], ends[state], states[state]);
            const std::vector<CodePointer> pointers =
                request.marks ? PointersAfter(run, SortAt(request.algorithm)->code, ends[state])
                              : std::vector<CodePointer>();
            const QRect changed =
                painter.Draw(canvas, logical, states[state], {}, {roles.at, HeldLine(roles)},
                             {request.marks, pointers});
            return QRect(changed.topLeft() * request.scale, changed.size() * request.scale);
        }
        std::optional<ValueArray> marks;
        if (request.highlight && state > 0)
            marks = MarksBefore(states, from, state);
        const QRect changed = painter.Draw(canvas, logical, states[state],
                                           marks ? std::span<const std::int32_t>(*marks)
                                                 : std::span<const std::int32_t>(),
                                           {}, {request.marks, {}});
        return QRect(changed.topLeft() * request.scale, changed.size() * request.scale);
    };
    // Which state each frame's marks are counted from: the one the frame before showed. A frame
    // that shows the same values as the one before (the final hold) keeps its marks.
    std::size_t marksFrom = 0;
    std::size_t lastShown = 0;
    auto marksOf = [&](std::size_t state) {
        const bool same =
            race ? std::min(state, steps) == std::min(lastShown, steps)
                 : state == lastShown || (state == steps + 1 && states[state] == states[steps]);
        if (!same || state == 0)
            marksFrom = lastShown;
        lastShown = state;
        return marksFrom;
    };
    const QImage& image = grid ? grid->Image() : canvas.Image();
    // The codec needs even dimensions; every scale of an even size has them.
    static_assert(ValueCount % 2 == 0);

    std::size_t frames = 0;
    std::int64_t lengthMs = 0;
    progress.Begin(timeline.size());
    if (format == Format::Gif) {
        std::vector<QRgb> palette{ToQColor(clBtnFace).rgb(), ToQColor(clBlack).rgb()};
        if (inRoles) {
            for (TColor colour : RoleColours)
                palette.push_back(ToQColor(colour).rgb());
        } else if (request.highlight) {
            palette.push_back(ToQColor(clStepHighlight).rgb());
        }
        if (request.marks)
            palette.push_back(ToQColor(clWhite).rgb());
        GifWriter gif(size, palette);
        for (const TimedFrame& frame : timeline) {
            if (interrupt.Raised())
                return stopped();
            const QRect changed = draw(frame.state, marksOf(frame.state));
            if (!gif.AddFrame(image, changed, static_cast<int>(frame.hold), &reason))
                return cannotWrite();
            progress.Frame(++frames);
            lengthMs += frame.hold * 10;
        }
        if (!gif.Finish(&reason) || !output.Write(gif.Bytes(), &reason))
            return cannotWrite();
    } else {
        Mp4Writer mp4;
        const auto frameMs = static_cast<int>(
            ShortestVideoFrameMs(request.pause, static_cast<std::size_t>(perFrame)));
        if (!mp4.Open(output.Path(), size, frameMs, &reason, request.sound, request.words))
            return cannotWrite();
        // The run's sound as the recording lays it out, from the same run the frames come from,
        // made a frame at a time.
        const FrameTones tones(run, request.stepBy);
        RunSoundStream sound(tones, StartHoldMs, request.pause, FinalHoldMs, Mp4Writer::SoundPeak);
        constexpr std::int64_t samplesPerMs = Mp4Writer::SoundRate / 1000;
        for (const TimedFrame& frame : timeline) {
            if (interrupt.Raised())
                return stopped();
            const QRect changed = draw(frame.state, marksOf(frame.state));
            if (!mp4.AddFrame(image, changed, lengthMs, frame.hold, &reason))
                return cannotWrite();
            // The frame's own stretch of sound, so that the two tracks interleave.
            if (request.sound &&
                !mp4.AddSound(sound.Next(static_cast<std::size_t>(frame.hold * samplesPerMs)),
                              &reason))
                return cannotWrite();
            // The frame's line, exactly as long as the frame.
            if (request.words && !words[frame.state].empty() &&
                !mp4.AddWords(lengthMs, frame.hold, words[frame.state], &reason))
                return cannotWrite();
            progress.Frame(++frames);
            lengthMs += frame.hold;
        }
        if (!mp4.Finish(&reason))
            return cannotWrite();
    }
    if (interrupt.Raised())
        return stopped();
    if (!output.Commit(&reason))
        return cannotWrite();
    progress.End();
    std::printf("wrote %s: %zu %s, %.3f s\n", EncodeLocalName(named).constData(), frames,
                Plural(frames, "frame", "frames"), static_cast<double>(lengthMs) / 1000.0);
    std::fflush(stdout);
    return 0;
}

} // namespace

int RecordRun(const RecordRequest& request) {
    const QString suffix = QFileInfo(request.file).suffix().toLower();
    if (suffix != "gif" && suffix != "mp4")
        return Complain(2, ShellQuoted(request.file) +
                               ": cannot record into this kind of file; use .gif or .mp4");
    if (request.algorithm < 0 || request.algorithm >= AlgorithmCount)
        return Complain(2, QString("no algorithm number %1").arg(request.algorithm));
    if (request.pause < FastestPauseMs || request.pause > SlowestRecordedPauseMs)
        return Complain(2, QString("pause %1 ms is outside %2 to %3")
                               .arg(request.pause)
                               .arg(FastestPauseMs)
                               .arg(SlowestRecordedPauseMs));
    if (request.scale < 1 || request.scale > 8)
        return Complain(2, QString("scale %1 is outside 1 to 8").arg(request.scale));
    if (!IsValueRange(request.start))
        return Complain(2, QString("start data of other than %1 to %2 values from 0 to %3")
                               .arg(FewestValues)
                               .arg(ValueCount)
                               .arg(LargestOwnValue));
    const Format format = suffix == "gif" ? Format::Gif : Format::Mp4;
    if (format == Format::Gif && request.words)
        return Complain(2, ShellQuoted(request.file) +
                               ": a GIF has no subtitles; record an .mp4 with --words");
    if (request.race && request.words)
        return Complain(2, "the race has no words; record one sort with --words");
    if (format == Format::Gif && request.sound)
        return Complain(2, ShellQuoted(request.file) +
                               ": a GIF has no sound; record an .mp4 with --sound");
    if (request.race && !request.sorts.empty() && !IsRaceOfSorts(request.sorts))
        return Complain(2, "a race holds two to six different sorts, in the table's order");
    const int racers =
        request.sorts.empty() ? FirstSortCount : static_cast<int>(request.sorts.size());
    if (format == Format::Mp4 && request.race &&
        !Mp4Writer::FitsLevel(RaceGrid::LogicalSize(racers) * request.scale)) {
        int largest = 1;
        while (Mp4Writer::FitsLevel(RaceGrid::LogicalSize(racers) * (largest + 1)))
            ++largest;
        return Complain(2, ShellQuoted(request.file) +
                               QString(": an MP4 of the race is at most --scale %1, beyond which "
                                       "many players cannot decode it; record a .gif")
                                   .arg(largest));
    }

    if (QCoreApplication::instance()) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return Complain(1, "recording needs the program's QApplication or none");
        return Record(request, format);
    }
    // No display needed: the offscreen platform, with the window's own colours.
    static char name[] = "sortvis";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    static int argc = 3;
    // What Qt says as it starts (a missing runtime folder, say) does not touch a recording.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication application(argc, argv);
    qInstallMessageHandler(previous);
    Application->Initialize(argc, argv);
    return Record(request, format);
}
