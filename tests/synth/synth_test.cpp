#include "course_sorts.h"
#include "first_sorts.h"
#include "frame_tones.h"
#include "permutations.h"
#include "run_sound.h"
#include "run_states.h"
#include "sort_items.h"
#include "sort_table.h"
#include "sound_figures.h"
#include "step_synth.h"
#include "step_tones.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Values = std::vector<std::int32_t>;

// The amplitude of a sine of `frequency` in samples[begin, end): Goertzel's filter over a
// raised-cosine window, so that tones cut by the window's edges do not leak into every bin.
double Amplitude(const std::vector<float>& samples, std::size_t begin, std::size_t end,
                 double frequency) {
    const double w = 2.0 * std::numbers::pi * frequency / StepSynth::SampleRate;
    const double k = 2.0 * std::cos(w);
    const double length = static_cast<double>(end - begin);
    double s1 = 0.0;
    double s2 = 0.0;
    double weights = 0.0;
    for (std::size_t n = begin; n < end; ++n) {
        const double weight = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi *
                                                   (static_cast<double>(n - begin) + 0.5) / length);
        weights += weight;
        const double s = weight * samples[n] + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / weights;
}

// Each step's comparisons and bit tests, in order, read off the log event by event; the events
// after the last step's end belong to no step.
std::vector<std::vector<TonePair>> StepComparisons(const RunLog& run) {
    std::vector<std::vector<TonePair>> steps;
    std::vector<TonePair> step;
    for (std::size_t i = 0; i < run.EventCount(); ++i) {
        const RunEvent e = run.Event(i);
        const auto x = static_cast<std::int16_t>(e.x);
        if (e.kind == RunEvent::Kind::Comparison)
            step.push_back({x, static_cast<std::int16_t>(e.y)});
        else if (e.kind == RunEvent::Kind::BitTest)
            step.push_back({x, x});
        else if (e.kind == RunEvent::Kind::StepEnd)
            steps.push_back(std::exchange(step, {}));
    }
    return steps;
}

struct Case {
    const char* name;
    void (*sort)(std::span<std::int32_t>, SortMeter&);
    Values values;
    int pauseMs;
};

// Small runs whose values lie far apart in pitch, so that every tone can be told from the
// others; each step compares a few of them.
const Case cases[] = {
    {"Bubble50", BubbleSort, {299, 0, 150, 230, 90}, 50},
    {"Bubble30", BubbleSort, {230, 299, 0, 150}, 30},
    {"Shaker50", ShakerSort, {150, 299, 0, 230}, 50},
    {"Selection50", SelectionSort, {230, 0, 299, 150}, 50},
    {"Quick50", SortEntryNamed("quick").sort, {299, 150, 0, 230, 90}, 50},
    {"Quick30", SortEntryNamed("quick").sort, {0, 299, 230, 150}, 30},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class StepSound : public testing::TestWithParam<Case> {};

// In the span of each tone, the values its comparison compared sound, and the values no nearby
// comparison compared do not. Each value is loudest where it is compared: the tones come in the
// comparisons' order.
TEST_P(StepSound, ComparedValuesSoundInOrderAndOthersDoNot) {
    const Case& c = GetParam();
    const StepTones log = StepTonesOf(c.sort, c.values);
    ASSERT_GE(log.LastFrame(), 1);
    const auto samples = static_cast<std::size_t>(c.pauseMs * StepSynth::SamplesPerMs);
    StepSynth synth;
    for (std::int64_t step = 1; step <= log.LastFrame(); ++step) {
        const auto comparisons = log.Frame(step);
        const std::size_t count = comparisons.size();
        if (count == 0)
            continue;
        SCOPED_TRACE("step " + std::to_string(step));
        const std::vector<float> sound = synth.Render(comparisons, samples);
        ASSERT_EQ(sound.size(), samples);
        // Tone i sounds over [i, i + 2) of count + 1 equal slots.
        const std::size_t slot = samples / (count + 1);
        auto toneBegin = [&](std::size_t i) { return i * slot; };
        auto toneEnd = [&](std::size_t i) { return (i + 2) * slot; };
        auto heart = [&](std::size_t i) { return std::pair{toneBegin(i), toneEnd(i)}; };
        // Far enough in pitch that the analysis of a tone cannot mistake one for the other:
        // four frequency bins of the tone's length, the main lobe of two raised cosines.
        const double guard = 4.0 * StepSynth::SampleRate / static_cast<double>(2 * slot);
        auto near = [&](int v, std::size_t i) {
            for (std::size_t j = i > 0 ? i - 1 : 0; j <= std::min(i + 1, count - 1); ++j)
                for (int u : {comparisons[j].x, comparisons[j].y})
                    if (std::abs(StepSynth::Frequency(v) - StepSynth::Frequency(u)) < guard)
                        return true;
            return false;
        };
        double quietestPresent = 1.0;
        double loudestAbsent = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            const auto [begin, end] = heart(i);
            for (int v : {comparisons[i].x, comparisons[i].y})
                quietestPresent = std::min(quietestPresent,
                                           Amplitude(sound, begin, end, StepSynth::Frequency(v)));
            for (int v : c.values)
                if (!near(v, i))
                    loudestAbsent = std::max(loudestAbsent,
                                             Amplitude(sound, begin, end, StepSynth::Frequency(v)));
            // In order: a compared value is louder in its own tone than in any tone two or more
            // places away that does not sound it.
            for (int v : {comparisons[i].x, comparisons[i].y}) {
                const double here = Amplitude(sound, begin, end, StepSynth::Frequency(v));
                for (std::size_t j = 0; j < count; ++j) {
                    if ((j + 1 >= i && j <= i + 1) || near(v, j))
                        continue;
                    const auto [b, e] = heart(j);
                    EXPECT_GT(here, 4 * Amplitude(sound, b, e, StepSynth::Frequency(v)))
                        << "value " << v << " of tone " << i << " against tone " << j;
                }
            }
            EXPECT_LE(toneEnd(i), samples);
        }
        EXPECT_GT(quietestPresent, 0.1 * StepSynth::PeakLevel);
        EXPECT_LT(loudestAbsent, quietestPresent / 8);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, StepSound, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every step of every sort of 300 values, at the shortest and the longest pause: nothing goes
// above the peak level, every step that compared something reaches it, each begins and ends at
// rest, and no sample jumps further than the step's highest pitch and its envelope allow, so
// nothing clicks.
TEST(StepSoundLevels, PeakAndEdgesOfEveryStep) {
    StepSynth synth;
    for (const SortEntry& entry : SortTable().first(FirstSortCount)) {
        const char* name = entry.item;
        const StepTones log = StepTonesOf(entry.sort, Shuffled(300, 7));
        for (int pause : {10, 50}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(pause) + " ms");
            const auto samples = static_cast<std::size_t>(pause * StepSynth::SamplesPerMs);
            for (std::int64_t step = 1; step <= log.LastFrame(); ++step) {
                const auto comparisons = log.Frame(step);
                const std::vector<float> sound = synth.Render(comparisons, samples);
                double peak = 0.0;
                double jump = 0.0;
                for (std::size_t n = 0; n < sound.size(); ++n) {
                    peak = std::max(peak, std::abs(static_cast<double>(sound[n])));
                    if (n > 0)
                        jump =
                            std::max(jump, std::abs(static_cast<double>(sound[n] - sound[n - 1])));
                }
                ASSERT_LE(peak, StepSynth::PeakLevel) << "step " << step;
                ASSERT_GT(peak, 0.99 * StepSynth::PeakLevel) << "step " << step;
                int highest = 0;
                for (const TonePair& c : comparisons)
                    highest = std::max({highest, int{c.x}, int{c.y}});
                const std::size_t tone = std::clamp<std::size_t>(
                    2 * samples / (comparisons.size() + 1), StepSynth::ShortestTone, samples);
                // A raised cosine over `tone` samples widens the spectrum by two bins of it.
                const double top = StepSynth::Frequency(highest) +
                                   2.0 * StepSynth::SampleRate / static_cast<double>(tone);
                const double allowed = 1.25 * StepSynth::PeakLevel * 2.0 * std::numbers::pi * top /
                                       StepSynth::SampleRate;
                ASSERT_LE(jump, allowed) << "step " << step;
                ASSERT_LT(std::abs(sound.front()), 0.02 * StepSynth::PeakLevel) << "step " << step;
                ASSERT_LT(std::abs(sound.back()), 0.02 * StepSynth::PeakLevel) << "step " << step;
            }
        }
    }
}

// The pitch curve at its ends and its middle, and a step that compared nothing.
TEST(StepSoundLevels, CurveAndSilence) {
    EXPECT_DOUBLE_EQ(StepSynth::Frequency(0), 120.0);
    EXPECT_DOUBLE_EQ(StepSynth::Frequency(299), 1320.0);
    EXPECT_NEAR(StepSynth::Frequency(150), 120.0 + 1200.0 * (150.0 / 299) * (150.0 / 299), 1e-9);
    StepSynth synth;
    const std::vector<float> silence = synth.Render({}, 480);
    EXPECT_EQ(silence, std::vector<float>(480, 0.0f));
}

// What a listener hears, whatever a step's density: tones in the pitch curve's band, with no
// level that rises and falls with the steps (a DC offset), and a dense step as loud as a sparse
// one. A bubble pass of 300 values makes 299 comparisons, a quick-sort step a few.
TEST(StepSoundFigures, DenseAndSparseStepsSoundAsTones) {
    const StepTones bubble = StepTonesOf(BubbleSort, Shuffled(300, 7));
    const StepTones quick = StepTonesOf(SortEntryNamed("quick").sort, Shuffled(300, 7));
    ASSERT_GE(bubble.Frame(1).size(), 299u);
    ASSERT_LE(quick.Frame(1).size(), 20u);
    for (int pause : {10, 30, 50}) {
        const auto samples = static_cast<std::size_t>(pause * StepSynth::SamplesPerMs);
        double loudness[2];
        int k = 0;
        for (const auto& [name, comparisons] :
             {std::pair{"bubble pass", bubble.Frame(1)}, std::pair{"quick step", quick.Frame(1)}}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(pause) + " ms");
            StepSynth synth;
            const std::vector<float> sound = synth.Render(comparisons, samples);
            EXPECT_LE(std::abs(sound_figures::DcOffset(sound)), 0.01);
            EXPECT_GE(sound_figures::BandShare(sound, 100, 2000), 0.8);
            loudness[k++] = sound_figures::StepLoudness(sound);
        }
        EXPECT_LE(std::abs(loudness[0] - loudness[1]), 3.0)
            << "at " << pause << " ms: bubble pass " << loudness[0] << " LUFS, quick step "
            << loudness[1] << " LUFS";
    }
}

// The same figures for the recorder's track of a whole run of each sort, holds included, as a
// meter reads a recording: the four sorts sound within 3 LU of each other at every pace.
TEST(StepSoundFigures, WholeRunsOfEverySort) {
    constexpr std::int64_t startHold = 1000;
    constexpr std::int64_t finalHold = 2000;
    for (int pause : {10, 30, 50}) {
        double quietest = 0.0;
        double loudest = -1000.0;
        std::string levels;
        for (const SortEntry& entry : SortTable().first(FirstSortCount)) {
            const char* name = entry.item;
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(pause) + " ms");
            const StepTones log = StepTonesOf(entry.sort, Shuffled(300, 7));
            const std::vector<float> track = RunSound(log.Tones(), startHold, pause, finalHold);
            EXPECT_LE(std::abs(sound_figures::DcOffset(track)), 0.01);
            const std::span<const float> run = std::span<const float>(track).subspan(
                startHold * StepSynth::SamplesPerMs,
                track.size() - (startHold + finalHold) * StepSynth::SamplesPerMs);
            EXPECT_GE(sound_figures::BandShare(run, 100, 2000), 0.8);
            const double lufs = sound_figures::IntegratedLoudness(track);
            quietest = levels.empty() ? lufs : std::min(quietest, lufs);
            loudest = std::max(loudest, lufs);
            levels += std::string(" ") + name + " " + std::to_string(lufs);
        }
        EXPECT_LE(loudest - quietest, 3.0) << "at " << pause << " ms, LUFS:" << levels;
    }
}

// The recorder's track: silent holds, each step's sound from its frame's first sample on.
TEST(RunSoundTrack, StepsAtTheirFramesAndSilentHolds) {
    const StepTones log = StepTonesOf(BubbleSort, {299, 0, 150, 230, 90});
    const int pause = 30;
    const std::vector<float> track = RunSound(log.Tones(), 1000, pause, 2000);
    const std::int64_t steps = log.LastFrame();
    ASSERT_EQ(track.size(), static_cast<std::size_t>((3000 + steps * pause) * 48));
    auto silent = [&](std::size_t begin, std::size_t end) {
        return std::all_of(track.begin() + static_cast<std::ptrdiff_t>(begin),
                           track.begin() + static_cast<std::ptrdiff_t>(end),
                           [](float s) { return s == 0.0f; });
    };
    EXPECT_TRUE(silent(0, 1000 * 48));
    EXPECT_TRUE(silent(static_cast<std::size_t>((1000 + steps * pause) * 48), track.size()));
    StepSynth synth;
    for (std::int64_t step = 1; step <= steps; ++step) {
        const std::vector<float> sound = synth.Render(log.Frame(step), pause * 48);
        const auto at = static_cast<std::ptrdiff_t>((1000 + (step - 1) * pause) * 48);
        EXPECT_TRUE(std::equal(sound.begin(), sound.end(), track.begin() + at)) << "step " << step;
    }
}

// The log keeps each step's comparisons apart; step 0 and steps not taken have none.
TEST(StepTonesOfARun, EachStepItsOwn) {
    const StepTones log = StepTonesOf(BubbleSort, {2, 1, 0});
    ASSERT_EQ(log.LastFrame(), 2);
    EXPECT_TRUE(log.Frame(0).empty());
    EXPECT_TRUE(log.Frame(3).empty());
    const std::vector<TonePair> first = log.Frame(1);
    const std::vector<TonePair> second = log.Frame(2);
    EXPECT_EQ(first, (std::vector<TonePair>{{1, 2}, {0, 2}}));
    EXPECT_EQ(second, (std::vector<TonePair>{{0, 1}}));
}

// Radix sort compares nothing: each bit it tests sounds its one value in both voices. Worked
// by hand: bit 1 over all four, then bit 0 over each half.
TEST(StepTonesOfARun, EachBitTestSoundsItsValue) {
    const StepTones log = StepTonesOf(RadixSort, {3, 1, 2, 0});
    ASSERT_EQ(log.LastFrame(), 3);
    const std::vector<std::vector<TonePair>> expected{{{3, 3}, {0, 0}, {1, 1}, {2, 2}, {2, 2}},
                                                      {{0, 0}, {1, 1}, {1, 1}},
                                                      {{2, 2}, {3, 3}, {3, 3}}};
    for (std::int64_t step = 1; step <= 3; ++step) {
        const std::vector<TonePair> sounded = log.Frame(step);
        EXPECT_EQ(sounded, expected[static_cast<std::size_t>(step - 1)]) << "step " << step;
    }
}

// Each frame's tones, by how far a frame goes. Worked by hand: bubble sort on 2 1 0 compares
// 1 with 2 and swaps them, compares 0 with 2 and swaps them, ends its pass, compares 0 with 1,
// swaps them and ends. A frame that ends on no event of the mode sounds nothing of it.
TEST(FrameTonesOfAMode, EachComparisonOrEachMoveOnItsOwn) {
    RunLog run;
    std::vector<std::int32_t> values{2, 1, 0};
    run.Start(values);
    SortMeter meter;
    meter.Watch(values);
    meter.Observe(&run);
    BubbleSort(values, meter);
    using Tones = std::vector<std::vector<TonePair>>;
    const auto tones = [&](StepBy mode) {
        const FrameTones frames(run, mode);
        Tones all;
        for (std::int64_t frame = 1; frame <= frames.LastFrame(); ++frame)
            all.push_back(frames.Frame(frame));
        EXPECT_TRUE(frames.Frame(0).empty());
        EXPECT_TRUE(frames.Frame(frames.LastFrame() + 1).empty());
        return all;
    };
    EXPECT_EQ(tones(StepBy::Steps), (Tones{{{1, 2}, {0, 2}}, {{0, 1}}}));
    EXPECT_EQ(tones(StepBy::Comparisons), (Tones{{{1, 2}}, {{0, 2}}, {{0, 1}}, {}}));
    EXPECT_EQ(tones(StepBy::Moves), (Tones{{{2, 1}}, {{2, 0}}, {{1, 0}}, {}}));
}

// A write sounds its one value in both voices; by steps a frame sounds the step's comparisons
// and bit tests, read here event by event, and the whole track is theirs.
TEST(FrameTonesOfAMode, WritesAndStepsAsTheRunHasThem) {
    const std::vector<std::int32_t> start = Shuffled(300, 7);
    for (int algorithm = 0; algorithm < SortCount; ++algorithm) {
        const RunLog run = LogRun(algorithm, start);
        const std::vector<std::vector<TonePair>> compared = StepComparisons(run);
        const FrameTones steps(run, StepBy::Steps);
        ASSERT_EQ(steps.LastFrame(), static_cast<std::int64_t>(compared.size()))
            << SortAt(algorithm)->item;
        for (std::int64_t step = 1; step <= steps.LastFrame(); ++step)
            ASSERT_EQ(steps.Frame(step), compared[static_cast<std::size_t>(step - 1)])
                << SortAt(algorithm)->item << " step " << step;
        const FrameTones moves(run, StepBy::Moves);
        std::int64_t frame = 0;
        for (std::size_t i = 0; i < run.EventCount(); ++i) {
            const RunEvent event = run.Event(i);
            if (event.kind == RunEvent::Kind::Write) {
                const auto tone = moves.Frame(++frame);
                ASSERT_EQ(tone.size(), 1u);
                EXPECT_EQ(tone[0], (TonePair{static_cast<std::int16_t>(event.x),
                                             static_cast<std::int16_t>(event.x)}));
            } else if (event.kind == RunEvent::Kind::Swap) {
                ++frame;
            }
        }
    }
    const RunLog bubble = LogRun(SortItem("bubble"), start);
    const std::vector<std::vector<TonePair>> compared = StepComparisons(bubble);
    std::vector<float> track((3000 + compared.size() * 30) * 48, 0.0f);
    StepSynth synth;
    for (std::size_t step = 0; step < compared.size(); ++step) {
        const std::vector<float> sound = synth.Render(compared[step], 30 * 48);
        std::ranges::copy(sound,
                          track.begin() + static_cast<std::ptrdiff_t>((1000 + step * 30) * 48));
    }
    EXPECT_EQ(RunSound(FrameTones(bubble, StepBy::Steps), 1000, 30, 2000), track);
}

// Handed out in stretches of any length, the track is the whole one's, then silence.
TEST(FrameTonesOfAMode, TheStreamIsTheWholeTrack) {
    const RunLog run = LogRun(3, Shuffled(300, 7));
    for (StepBy mode : StepByModes) {
        const FrameTones frames(run, mode);
        const std::vector<float> whole = RunSound(frames, 1000, 23, 2000, 0.5f);
        RunSoundStream stream(frames, 1000, 23, 2000, 0.5f);
        std::vector<float> streamed;
        for (std::size_t stretch = 1; streamed.size() < whole.size() + 5000; stretch += 997) {
            const std::vector<float> next = stream.Next(stretch);
            ASSERT_EQ(next.size(), stretch);
            streamed.insert(streamed.end(), next.begin(), next.end());
        }
        EXPECT_TRUE(std::equal(whole.begin(), whole.end(), streamed.begin())) << StepByName(mode);
        EXPECT_TRUE(std::all_of(streamed.begin() + static_cast<std::ptrdiff_t>(whole.size()),
                                streamed.end(), [](float sample) { return sample == 0.0f; }));
    }
}

} // namespace

// A frame of one event sounds that event's values over the frame's pause: a comparison its
// two, a swap the two it moves, a write the value written, a bit test the value read; a step's
// end nothing. Both tones are there at full strength, no third one, and the frame peaks as any
// step does.
TEST(EventFrameSound, EachEventSoundsItsOwnValues) {
    using Kind = RunEvent::Kind;
    const struct {
        RunEvent event;
        std::optional<TonePair> tones;
    } table[] = {
        {{Kind::Comparison, 3, 4, 230, 40}, TonePair{230, 40}},
        {{Kind::Comparison, 7, RunEvent::Held, 20, 180}, TonePair{20, 180}},
        {{Kind::Swap, 3, 4, 230, 40}, TonePair{230, 40}},
        {{Kind::Write, 2, RunEvent::Held, 270, 5}, TonePair{270, 270}},
        {{Kind::BitTest, 9, RunEvent::Held, 120, 3}, TonePair{120, 120}},
        {{}, std::nullopt},
    };
    const std::size_t samples = 50 * StepSynth::SamplesPerMs;
    for (const auto& [event, tones] : table) {
        SCOPED_TRACE("event kind " + std::to_string(static_cast<int>(event.kind)));
        ASSERT_EQ(EventTones(event), tones);
        if (!tones)
            continue;
        StepSynth synth;
        const TonePair one[] = {*tones};
        const std::vector<float> sound = synth.Render(one, samples);
        ASSERT_EQ(sound.size(), samples);
        float peak = 0.0f;
        for (float s : sound)
            peak = std::max(peak, std::abs(s));
        EXPECT_NEAR(peak, StepSynth::PeakLevel, 1e-4);
        // The tone fills the middle of the frame, between its envelope's edges.
        const std::size_t begin = samples / 4;
        const std::size_t end = samples * 3 / 4;
        for (int v : {tones->x, tones->y})
            EXPECT_GT(Amplitude(sound, begin, end, StepSynth::Frequency(v)),
                      0.2 * StepSynth::PeakLevel)
                << "value " << v;
        EXPECT_LT(Amplitude(sound, begin, end, StepSynth::Frequency(299)),
                  0.02 * StepSynth::PeakLevel);
    }
}
