#include "record.h"

#include "application.h"
#include "canvas.h"
#include "code_panel.h"
#include "colors.h"
#include "data_source.h"
#include "file_names.h"
#include "first_sorts.h"
#include "gif_writer.h"
#include "mp4_writer.h"
#include "offscreen.h"
#include "plot.h"
#include "plot_marks.h"
#include "plot_painter.h"
#include "race_grid.h"
#include "record_progress.h"
#include "run_frames.h"
#include "run_roles.h"
#include "run_sound.h"
#include "script_recording.h"
#include "sort_table.h"
#include "temp_output.h"
#include "texts.h"

#include <QApplication>
#include <QFileInfo>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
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

// What writing a recording's frames needs, whatever its format, and its one line for each way
// it can fail.
struct Recording {
    Recording(const RecordRequest& request, const InterruptFlag& interrupt, TempOutput& output,
              RecordProgress& progress)
        : request(request), named(ShellQuoted(request.file)), interrupt(interrupt), output(output),
          progress(progress) {}

    const RecordRequest& request;
    // The file as the shell would name it, on one line.
    QString named;
    const InterruptFlag& interrupt;
    TempOutput& output;
    RecordProgress& progress;
    std::vector<TimedFrame> timeline;
    // Draws the state of a frame into the image and returns what changed, in its pixels.
    std::function<QRect(std::size_t state)> draw;
    const QImage* image = nullptr;
    QString reason;
    std::size_t frames = 0;
    std::int64_t lengthMs = 0;

    int CannotWrite() {
        progress.End();
        return Complain(1, "cannot write " + named + ": " + reason);
    }
    int Stopped() {
        progress.End();
        const QString by = interrupt.Status() == 128 + SIGINT ? "" : " by " + interrupt.Name();
        return Complain(interrupt.Status(), "interrupted" + by + "; " + named + " was not written");
    }
};

// The line before the first frame: what is recorded and how many steps, or, for a frame per
// event, which is long, the file's frames and length.
void AnnounceRecording(const Recording& recording, bool race, std::size_t steps, Format format) {
    const RecordRequest& request = recording.request;
    if (request.stepBy == StepBy::Steps) {
        if (race)
            std::fprintf(stderr, "recording the race by %s: %zu %s\n",
                         qPrintable(MeasureName(request.measure)), steps,
                         Plural(steps, "frame", "frames"));
        else
            std::fprintf(stderr, "recording %s: %zu %s\n", RecordedName(request), steps,
                         Plural(steps, "step", "steps"));
        return;
    }
    std::int64_t total = 0;
    for (const TimedFrame& frame : recording.timeline)
        total += frame.hold * (format == Format::Gif ? 10 : 1);
    const QString what = race ? "the race by " + MeasureName(request.measure) + ", one a frame"
                              : QString(RecordedName(request)) + ", " + ModeWords(request.stepBy);
    std::fprintf(stderr, "recording %s: %zu %s, %.3f s\n", qPrintable(what),
                 recording.timeline.size(), Plural(recording.timeline.size(), "frame", "frames"),
                 static_cast<double>(total) / 1000.0);
}

// The GIF's colours: the background and the dots, then the roles' or the marks' colours, the
// labels' and the listing's.
std::vector<QRgb> GifPalette(bool inRoles, bool highlight, bool marks, bool code) {
    std::vector<QRgb> palette{ToQColor(clBtnFace).rgb(), ToQColor(clBlack).rgb()};
    if (inRoles) {
        for (TColor colour : RoleColours)
            palette.push_back(ToQColor(colour).rgb());
    } else if (highlight) {
        palette.push_back(ToQColor(clStepHighlight).rgb());
    }
    // The labels' plates.
    if (marks)
        palette.push_back(ToQColor(clWhite).rgb());
    if (code)
        CodePanel::AddColours(palette);
    return palette;
}

// The GIF is written out frame by frame, so that none of it waits in memory.
int WriteGif(Recording& recording, QSize size, std::vector<QRgb> palette) {
    GifWriter gif(size, std::move(palette));
    for (const TimedFrame& frame : recording.timeline) {
        if (recording.interrupt.Raised())
            return recording.Stopped();
        const QRect changed = recording.draw(frame.state);
        if (!gif.AddFrame(*recording.image, changed, static_cast<int>(frame.hold),
                          &recording.reason) ||
            !recording.output.Write(gif.TakeBytes(), &recording.reason))
            return recording.CannotWrite();
        recording.progress.Frame(++recording.frames);
        recording.lengthMs += frame.hold * 10;
    }
    if (!gif.Finish(&recording.reason) ||
        !recording.output.Write(gif.TakeBytes(), &recording.reason))
        return recording.CannotWrite();
    return 0;
}

int WriteMp4(Recording& recording, QSize size, int perFrame, const RunLog& run,
             const RunFrames& states) {
    const RecordRequest& request = recording.request;
    Mp4Writer mp4;
    const auto frameMs =
        static_cast<int>(ShortestVideoFrameMs(request.pause, static_cast<std::size_t>(perFrame)));
    if (!mp4.Open(recording.output.Path(), size, frameMs, &recording.reason, request.sound,
                  request.words, recording.timeline.size()))
        return recording.CannotWrite();
    // The run's sound as the recording lays it out, from the same run the frames come from,
    // made a frame at a time; without sound, not even where its frames end.
    std::optional<FrameTones> tones;
    std::optional<RunSoundStream> sound;
    if (request.sound) {
        tones.emplace(run, request.stepBy);
        sound.emplace(*tones, StartHoldMs, request.pause, FinalHoldMs, Mp4Writer::SoundPeak);
    }
    constexpr std::int64_t samplesPerMs = Mp4Writer::SoundRate / 1000;
    for (const TimedFrame& frame : recording.timeline) {
        if (recording.interrupt.Raised())
            return recording.Stopped();
        const QRect changed = recording.draw(frame.state);
        const std::int64_t at = recording.lengthMs;
        if (!mp4.AddFrame(*recording.image, changed, at, frame.hold, &recording.reason))
            return recording.CannotWrite();
        // The frame's own stretch of sound, so that the two tracks interleave.
        if (request.sound &&
            !mp4.AddSound(sound->Next(static_cast<std::size_t>(frame.hold * samplesPerMs)),
                          &recording.reason))
            return recording.CannotWrite();
        // The frame's line, exactly as long as the frame.
        const std::string words =
            request.words ? states.Words(RecordedAlgorithm(request), frame.state) : std::string();
        if (!words.empty() && !mp4.AddWords(at, frame.hold, words, &recording.reason))
            return recording.CannotWrite();
        recording.progress.Frame(++recording.frames);
        recording.lengthMs += frame.hold;
    }
    if (!mp4.Finish(&recording.reason))
        return recording.CannotWrite();
    return 0;
}

// Draws each frame of a run, or of a race, over the one before it, only where the two differ,
// and gives back that rectangle in the image's pixels: at large scales most of a frame stays
// as it was. Marks go to every dot moved since the state the frame before showed.
class FramePainter {
public:
    FramePainter(const RecordRequest& request, const RunLog& run, RunFrames& states,
                 const std::optional<Race>& race, std::size_t steps)
        : m_request(request), m_run(run), m_states(states), m_steps(steps),
          m_logical(race ? RaceGrid::LogicalSize(race->Count()) : QSize(ValueCount, ValueCount)),
          m_canvas(m_logical, request.scale), m_race(race.has_value()),
          // Highlighted, the frames of a finer mode show their values' roles.
          m_inRoles(!race && request.highlight && request.stepBy != StepBy::Steps) {
        m_canvas.Brush.Color = clBtnFace;
        if (race)
            m_grid.emplace(*race, request.scale, request.highlight, request.marks);
        // With the listing, the frame is the plot and the panel beside it.
        if (request.code)
            m_code.emplace(run, request.algorithm, request.stepBy, m_logical * request.scale,
                           request.scale);
        m_painter.Begin(request.start);
    }

    QSize Size() const { return m_code ? m_code->Image().size() : m_logical * m_request.scale; }
    const QImage& Image() const {
        return m_code ? m_code->Image() : m_grid ? m_grid->Image() : m_canvas.Image();
    }
    std::vector<QRgb> Palette() const {
        return GifPalette(m_inRoles, m_request.highlight, m_request.marks, m_code.has_value());
    }

    QRect Draw(std::size_t state) {
        // A frame that shows the same values as the one before (the final hold) keeps its
        // marks.
        const bool same =
            m_race ? std::min(state, m_steps) == std::min(m_lastShown, m_steps)
                   : state == m_lastShown || (state == m_steps + 1 && m_states.FinalIsLast());
        if (!same || state == 0)
            m_marksFrom = m_lastShown;
        m_lastShown = state;
        const QRect changed = DrawPlot(state, m_marksFrom);
        return m_code ? m_code->Compose(m_canvas.Image(), changed, state) : changed;
    }

private:
    QRect DrawPlot(std::size_t state, std::size_t from) {
        const int scale = m_request.scale;
        if (m_grid) {
            m_grid->Draw(std::min(state, m_steps), std::min(from, m_steps));
            return QRect(QPoint(0, 0), m_logical * scale);
        }
        QRect changed;
        if (m_inRoles && state > 0 && state <= m_steps) {
            // A frame of single events colours its values by their roles in the events since
            // the frame before.
            const auto shown = m_states.State(state);
            const FrameRoles roles =
                RolesOfFrame(m_run, m_states.EndOf(from), m_states.EndOf(state), shown);
            // The pointers of the frame's last event; a script has no listing to take them from.
            const SortEntry* sort = SortAt(RecordedAlgorithm(m_request));
            const std::vector<CodePointer> pointers =
                m_request.marks && sort ? PointersAfter(m_run, sort->code, m_states.EndOf(state))
                                        : std::vector<CodePointer>();
            changed = m_painter.Draw(m_canvas, m_logical, shown, {}, {roles.at, HeldLine(roles)},
                                     {m_request.marks, pointers});
        } else {
            const std::span<const std::int32_t> marks = m_request.highlight && state > 0
                                                            ? m_states.MarksBefore(from, state)
                                                            : std::span<const std::int32_t>();
            changed = m_painter.Draw(m_canvas, m_logical, m_states.State(state), marks, {},
                                     {m_request.marks, {}});
        }
        return QRect(changed.topLeft() * scale, changed.size() * scale);
    }

    const RecordRequest& m_request;
    const RunLog& m_run;
    RunFrames& m_states;
    std::size_t m_steps;
    QSize m_logical;
    TCanvas m_canvas;
    bool m_race;
    bool m_inRoles;
    std::optional<RaceGrid> m_grid;
    std::optional<CodePanel> m_code;
    PlotPainter m_painter;
    std::size_t m_marksFrom = 0;
    std::size_t m_lastShown = 0;
};

// Writes the frames of a run, or of a race, into the recording's file.
int WriteRecording(Recording& recording, Format format, const RunLog& run, RunFrames& states,
                   const std::optional<Race>& race) {
    const RecordRequest& request = recording.request;
    // A race's frames take the place of a run's steps; its last frame is its final state.
    const std::size_t steps = race ? race->LastFrame() : states.Steps();
    FramePainter painter(request, run, states, race, steps);
    const QSize size = painter.Size();
    // Large fast frames merge steps, as a GIF's under 20 ms do, to keep the level.
    const int perFrame = Mp4Writer::StepsPerFrame(size, request.pause);
    recording.timeline = format == Format::Gif ? GifFrames(steps, request.pause)
                                               : VideoFrames(steps, request.pause,
                                                             static_cast<std::size_t>(perFrame));
    AnnounceRecording(recording, race.has_value(), steps, format);
    recording.draw = [&](std::size_t state) { return painter.Draw(state); };
    recording.image = &painter.Image();
    // The codec needs even dimensions; every scale of an even size has them.
    static_assert(ValueCount % 2 == 0);
    recording.progress.Begin(recording.timeline.size());
    return format == Format::Gif ? WriteGif(recording, size, painter.Palette())
                                 : WriteMp4(recording, size, perFrame, run, states);
}

int Record(const RecordRequest& request, Format format, const RunLog* scripted,
           std::span<const OwnRacer> own) {
    if (format == Format::Mp4 && request.code)
        if (const QString fault = CodePanel::Mp4Fault(request.algorithm, request.scale);
            !fault.isEmpty())
            return Complain(2, ShellQuoted(request.file) + ": " + fault);
    // From here on Ctrl+C stops between frames and leaves no file.
    InterruptFlag interrupt;
    // The run is sorted once: its frames and its sound are read from its log.
    const RunLog run = request.race ? RunLog()
                       : scripted   ? *scripted
                                    : LogRun(request.algorithm, request.start);
    // Each frame's state and words are read from the log as it is drawn: none is kept.
    RunFrames states(run, request.stepBy);
    std::optional<Race> race;
    if (request.race)
        race.emplace(request.start, request.measure, RequestedRacers(request), request.stepBy, own);
    QuietFfmpeg quiet;
    TempOutput output(request.file);
    RecordProgress progress;
    Recording recording(request, interrupt, output, progress);
    // A file that cannot be made gets its one line before any progress.
    if (!output.Create(&recording.reason))
        return recording.CannotWrite();
    if (const int status = WriteRecording(recording, format, run, states, race))
        return status;
    if (interrupt.Raised())
        return recording.Stopped();
    if (!output.Commit(&recording.reason))
        return recording.CannotWrite();
    progress.End();
    std::printf("wrote %s: %zu %s, %.3f s\n", EncodeLocalName(recording.named).constData(),
                recording.frames, Plural(recording.frames, "frame", "frames"),
                static_cast<double>(recording.lengthMs) / 1000.0);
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
    if (request.race && request.code)
        return Complain(2, "the race has no listing; record one sort with --code");
    if (request.race && request.words)
        return Complain(2, "the race has no words; record one sort with --words");
    if (format == Format::Gif && request.sound)
        return Complain(2, ShellQuoted(request.file) +
                               ": a GIF has no sound; record an .mp4 with --sound");
    if (request.race && !IsRaceOfSorts(RequestedRacers(request), request.raceScripts.size()))
        return Complain(2, "a race holds two to six different sorts, in the table's order");
    const auto racers = static_cast<int>(RequestedRacers(request).size());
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

    int status = 0;
    std::optional<RunLog> scripted;
    if (request.script && !(scripted = RunRequestedScript(request, &status)))
        return status;
    const std::optional<std::vector<OwnRacer>> own = RunRequestedRaceScripts(request, &status);
    if (!own)
        return status;
    const RunLog* run = scripted ? &*scripted : nullptr;
    if (QCoreApplication::instance()) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return Complain(1, "recording needs the program's QApplication or none");
        return Record(request, format, run, *own);
    }
    // No display needed: the offscreen platform, with the window's own colours.
    return RunOffscreen([&](int& argc, char** argv) {
        Application->Initialize(argc, argv);
        return Record(request, format, run, *own);
    });
}
