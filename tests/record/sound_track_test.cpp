#include "first_sorts.h"
#include "mp4_reader.h"
#include "mp4_writer.h"
#include "qt_test_main.h"
#include "record.h"
#include "run_log.h"
#include "sort_items.h"
#include "step_by.h"
#include "step_synth.h"
#include "step_tones.h"
#include "window_values.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <vector>

Q_DECLARE_METATYPE(StepBy)

namespace {

// What each frame of a recording by a finer mode sounds, read off the log event by event: a
// comparison its two values, a swap its two, a write its one in both voices; a frame after the
// last of them, with other events only, nothing.
std::vector<std::vector<TonePair>> FineFrames(const RunLog& run, StepBy mode) {
    using Kind = RunEvent::Kind;
    std::vector<std::vector<TonePair>> frames;
    bool trailing = false;
    for (std::size_t i = 0; i < run.EventCount(); ++i) {
        const RunEvent e = run.Event(i);
        const auto x = static_cast<std::int16_t>(e.x), y = static_cast<std::int16_t>(e.y);
        if (mode == StepBy::Comparisons && e.kind == Kind::Comparison)
            frames.push_back({{x, y}});
        else if (mode == StepBy::Moves && e.kind == Kind::Swap)
            frames.push_back({{x, y}});
        else if (mode == StepBy::Moves && e.kind == Kind::Write)
            frames.push_back({{x, x}});
        else {
            trailing = true;
            continue;
        }
        trailing = false;
    }
    if (trailing)
        frames.emplace_back();
    return frames;
}

// An MP4's sound track, decoded, and what its streams say of their lengths.
struct DecodedSound {
    bool present = false;
    QString codec;
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
    double soundSeconds = 0;
    double videoSeconds = 0;
};

DecodedSound DecodeSound(const QString& path) {
    DecodedSound sound;
    Mp4Lengths lengths;
    const QString error = DecodeMp4(
        path, AVMEDIA_TYPE_AUDIO,
        [&](const AVCodecContext& decoder, AVRational, const AVFrame& frame) {
            sound.codec = decoder.codec->name;
            sound.rate = decoder.sample_rate;
            sound.channels = decoder.ch_layout.nb_channels;
            const auto* data = reinterpret_cast<const float*>(frame.extended_data[0]);
            if (frame.format == AV_SAMPLE_FMT_FLTP)
                sound.samples.insert(sound.samples.end(), data, data + frame.nb_samples);
        },
        &lengths);
    sound.present = error.isEmpty();
    if (lengths.video != AV_NOPTS_VALUE)
        sound.videoSeconds = static_cast<double>(lengths.video) * av_q2d(lengths.videoBase);
    if (lengths.sound != AV_NOPTS_VALUE)
        sound.soundSeconds = static_cast<double>(lengths.sound) * av_q2d(lengths.soundBase);
    return sound;
}

double Correlation(const std::vector<float>& a, std::size_t aBegin, const std::vector<float>& b,
                   std::size_t bBegin, std::size_t length) {
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t n = 0; n < length; ++n) {
        ab += static_cast<double>(a[aBegin + n]) * b[bBegin + n];
        aa += static_cast<double>(a[aBegin + n]) * a[aBegin + n];
        bb += static_cast<double>(b[bBegin + n]) * b[bBegin + n];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

float Loudest(const std::vector<float>& samples, std::size_t begin, std::size_t end) {
    float loudest = 0;
    for (std::size_t n = begin; n < std::min(end, samples.size()); ++n)
        loudest = std::max(loudest, std::abs(samples[n]));
    return loudest;
}

} // namespace

// An MP4 recorded with sound, read back through FFmpeg.
class SoundTrackTest : public QObject {
    Q_OBJECT

private slots:
    void mp4CarriesTheStepsSound_data();
    void mp4CarriesTheStepsSound();
    void noSoundNoTrack();
};

void SoundTrackTest::mp4CarriesTheStepsSound_data() {
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<int>("pause");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("seed");
    QTest::addColumn<StepBy>("mode");
    const StepBy steps = StepBy::Steps;
    QTest::newRow("QuickSort at 30 ms, scale 2") << SortItem("quick") << 30 << 2 << 5 << steps;
    QTest::newRow("BubbleSort at 10 ms, scale 1") << SortItem("bubble") << 10 << 1 << 5 << steps;
    QTest::newRow("SelectionSort at 47 ms, scale 1")
        << SortItem("selection") << 47 << 1 << 5 << steps;
    QTest::newRow("ShakerSort at 50 ms, scale 2") << SortItem("shaker") << 50 << 2 << 5 << steps;
    // QuickSort's steps of two close tones rise most in coding.
    QTest::newRow("QuickSort at 20 ms, scale 1, seed 7")
        << SortItem("quick") << 20 << 1 << 7 << steps;
    // A frame per event, each sounding what that event compared or moved.
    QTest::newRow("QuickSort, each comparison at 30 ms")
        << SortItem("quick") << 30 << 1 << 5 << StepBy::Comparisons;
    QTest::newRow("MergeSort, each write at 20 ms")
        << SortItem("merge") << 20 << 1 << 5 << StepBy::Moves;
}

// The track lasts as long as the picture, give or take one AAC frame; the holds at the start
// and the end are silent; decoded, it peaks at -3 dBFS at most; each step's sound lies in its
// frame's window, sample-exact: the decoded track matches the synthesizer's step by step, and
// best at no shift at all.
void SoundTrackTest::mp4CarriesTheStepsSound() {
    QFETCH(int, algorithm);
    QFETCH(int, pause);
    QFETCH(int, scale);
    QFETCH(int, seed);
    QFETCH(StepBy, mode);
    QTemporaryDir folder;
    RecordRequest request;
    request.file = folder.filePath("run.mp4");
    request.algorithm = algorithm;
    request.pause = pause;
    request.scale = scale;
    request.start = TestPermutation(static_cast<std::uint32_t>(seed));
    request.sound = true;
    request.stepBy = mode;
    QCOMPARE(RecordRun(request), 0);

    const DecodedSound sound = DecodeSound(request.file);
    QVERIFY(sound.present);
    QCOMPARE(sound.codec, QString("aac"));
    QCOMPARE(sound.rate, 48000);
    QCOMPARE(sound.channels, 1);
    const StepTones log = StepTonesOf(algorithm, request.start);
    const std::vector<std::vector<TonePair>> fine =
        FineFrames(LogRun(algorithm, request.start), mode);
    const std::int64_t steps =
        mode == StepBy::Steps ? log.LastFrame() : static_cast<std::int64_t>(fine.size());
    const std::size_t runStart = 1000 * 48;
    const std::size_t runEnd = static_cast<std::size_t>((1000 + steps * pause) * 48);
    const std::size_t length = runEnd + 2000 * 48;
    const double seconds = static_cast<double>(length) / 48000;
    const double frame = 1024.0 / 48000;
    QVERIFY2(std::abs(sound.soundSeconds - seconds) <= frame,
             qPrintable(QString::number(sound.soundSeconds)));
    QVERIFY2(std::abs(sound.videoSeconds - sound.soundSeconds) <= frame,
             qPrintable(QString::number(sound.videoSeconds - sound.soundSeconds)));
    QVERIFY2(sound.samples.size() + 1024 >= length && sound.samples.size() <= length + 1024,
             qPrintable(QString::number(sound.samples.size())));

    // Silent holds; the coder may spread a little noise one frame around the run's edges.
    QVERIFY(Loudest(sound.samples, 0, runStart - 1024) < 1e-3f);
    QVERIFY(Loudest(sound.samples, runEnd + 1024, sound.samples.size()) < 1e-3f);
    QVERIFY(Loudest(sound.samples, 0, runStart) < 0.05f);
    QVERIFY(Loudest(sound.samples, runEnd, sound.samples.size()) < 0.05f);
    // The coder's error adds to the peak of the samples it was given; the recorder's headroom
    // keeps the decoded track within -3 dBFS, yet near the level it asked for.
    const float loudest = Loudest(sound.samples, 0, sound.samples.size());
    const QByteArray level = QByteArray::number(20 * std::log10(loudest), 'f', 2) + " dBFS";
    QVERIFY2(loudest <= StepSynth::PeakLevel, level.constData());
    QVERIFY2(loudest >= 0.95f * Mp4Writer::SoundPeak, level.constData());

    StepSynth synth(Mp4Writer::SoundPeak);
    std::vector<float> reference(length, 0.0f);
    const auto stepSamples = static_cast<std::size_t>(pause * 48);
    int matched = 0;
    for (std::int64_t step = 1; step <= steps; ++step) {
        const std::vector<TonePair> comparisons =
            mode == StepBy::Steps ? log.Frame(step) : fine[static_cast<std::size_t>(step - 1)];
        if (comparisons.empty())
            continue;
        const std::vector<float> expected = synth.Render(comparisons, stepSamples);
        const std::size_t at = runStart + static_cast<std::size_t>(step - 1) * stepSamples;
        std::copy(expected.begin(), expected.end(),
                  reference.begin() + static_cast<std::ptrdiff_t>(at));
        const double r = Correlation(sound.samples, at, expected, 0, stepSamples);
        QVERIFY2(r > 0.9, qPrintable(QString("step %1: correlation %2").arg(step).arg(r)));
        ++matched;
    }
    QVERIFY(matched > 0);
    // A shift of even one sample matches worse than none.
    const std::size_t span = runEnd - runStart;
    const double atZero = Correlation(sound.samples, runStart, reference, runStart, span);
    for (int shift : {-48, -5, -1, 1, 5, 48})
        QVERIFY2(Correlation(sound.samples, runStart + shift, reference, runStart, span) < atZero,
                 qPrintable(QString("shift %1").arg(shift)));
}

// Without sound, as before: no track at all.
void SoundTrackTest::noSoundNoTrack() {
    QTemporaryDir folder;
    RecordRequest request;
    request.file = folder.filePath("run.mp4");
    request.algorithm = SortItem("quick");
    request.start = TestPermutation(5);
    QCOMPARE(RecordRun(request), 0);
    QVERIFY(!DecodeSound(request.file).present);
    QVERIFY(QFile::exists(request.file));
}

SORTVIS_QTEST_MAIN(SoundTrackTest)
#include "sound_track_test.moc"
