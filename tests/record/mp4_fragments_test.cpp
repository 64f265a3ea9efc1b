// A long recording's MP4 is written in fragments, unless it has words. The same frames and sound
// written as a whole file and as fragments must read back alike, with the index before the
// frames in both.

#include "mp4_reader.h"
#include "mp4_writer.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int Side = 64;
// Several fragments: the encoder puts a key frame at least every 250 frames.
constexpr int Steps = 600;
constexpr std::int64_t StepMs = 10;
constexpr std::int64_t SamplesPerMs = Mp4Writer::SoundRate / 1000;

// A start held 1 s in silence, a dot added each step under a tone, an end held 2 s in
// silence, as a recording lays out a run, with a line of words a step where asked; `frames` is
// the count the writer is told to expect.
QString Write(const QString& path, std::size_t frames, bool words) {
    Mp4Writer mp4;
    QString error;
    if (!mp4.Open(QFile::encodeName(path), QSize(Side, Side), static_cast<int>(StepMs), &error,
                  true, words, frames))
        return error;
    QImage image(Side, Side, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::int64_t at = 0;
    double phase = 0;
    for (int frame = 0; frame <= Steps + 1; ++frame) {
        const bool step = frame > 0 && frame <= Steps;
        const std::int64_t hold = frame == 0 ? 1000 : step ? StepMs : 2000;
        if (step)
            image.setPixel(frame % Side, frame / Side, qRgb(0, 0, 0));
        if (!mp4.AddFrame(image, image.rect(), at, hold, &error))
            return error;
        std::vector<float> samples(static_cast<std::size_t>(hold * SamplesPerMs), 0.0f);
        for (float& sample : samples) {
            sample = step ? 0.3f * static_cast<float>(std::sin(phase)) : 0.0f;
            phase += step ? 2 * M_PI * (200.0 + frame % 50 * 10) / Mp4Writer::SoundRate : 0.0;
        }
        if (!mp4.AddSound(samples, &error))
            return error;
        if (words && step && !mp4.AddWords(at, hold, "step " + std::to_string(frame), &error))
            return error;
        at += hold;
    }
    return mp4.Finish(&error) ? QString() : error;
}

std::vector<float> Sound(const QString& path) {
    std::vector<float> samples;
    DecodeMp4(path, AVMEDIA_TYPE_AUDIO, [&](const AVCodecContext&, AVRational, const AVFrame& f) {
        const auto* data = reinterpret_cast<const float*>(f.extended_data[0]);
        samples.insert(samples.end(), data, data + f.nb_samples);
    });
    return samples;
}

// The file's top-level boxes, by name, in order.
std::vector<std::string> Boxes(const QString& path) {
    QFile file(path);
    std::vector<std::string> boxes;
    if (!file.open(QIODevice::ReadOnly))
        return boxes;
    const QByteArray bytes = file.readAll();
    for (qsizetype at = 0; at + 8 <= bytes.size();) {
        const auto byte = [&](qsizetype i) { return static_cast<std::uint8_t>(bytes[at + i]); };
        std::uint64_t size = std::uint64_t{byte(0)} << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        if (size == 1 && at + 16 <= bytes.size()) {
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = size << 8 | byte(i);
        }
        boxes.push_back(bytes.mid(at + 4, 4).toStdString());
        if (size < 8)
            break;
        at += static_cast<qsizetype>(size);
    }
    return boxes;
}

class Mp4Fragments : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_EQ(Write(m_whole, 0, false), QString());
        ASSERT_EQ(Write(m_fragments, Mp4Writer::LongestWholeFile + 1, false), QString());
    }

    QTemporaryDir m_folder;
    const QString m_whole = m_folder.filePath("whole.mp4");
    const QString m_fragments = m_folder.filePath("fragments.mp4");
};

TEST_F(Mp4Fragments, FramesAndSoundReadAsFromAWholeFile) {
    const DecodedVideo whole = DecodeVideo(m_whole);
    const DecodedVideo fragments = DecodeVideo(m_fragments);
    ASSERT_TRUE(whole.error.isEmpty()) << whole.error.toStdString();
    ASSERT_TRUE(fragments.error.isEmpty()) << fragments.error.toStdString();
    ASSERT_EQ(whole.startMs.size(), static_cast<std::size_t>(Steps + 2));
    EXPECT_EQ(fragments.startMs, whole.startMs);
    EXPECT_EQ(fragments.lengthMs, whole.lengthMs);
    ASSERT_EQ(fragments.luma.size(), whole.luma.size());
    for (std::size_t i = 0; i < whole.luma.size(); ++i)
        EXPECT_EQ(fragments.luma[i], whole.luma[i]) << "frame " << i;

    // The coder's priming is left out of the fragments' sound, so every sample keeps its time:
    // a track a coder's frame late would differ by the tone's whole swing.
    const std::vector<float> wholeSound = Sound(m_whole);
    const std::vector<float> fragmentsSound = Sound(m_fragments);
    const std::size_t length = (1000 + Steps * StepMs + 2000) * SamplesPerMs;
    // Either may end in part of a coder's frame of silence.
    for (const std::vector<float>* sound : {&wholeSound, &fragmentsSound}) {
        ASSERT_GE(sound->size(), length);
        ASSERT_LT(sound->size(), length + 1024);
    }
    float largest = 0;
    for (std::size_t i = 0; i < length; ++i)
        largest = std::max(largest, std::abs(fragmentsSound[i] - wholeSound[i]));
    EXPECT_LT(largest, 0.02f);
}

TEST_F(Mp4Fragments, IndexComesBeforeTheFrames) {
    const std::vector<std::string> whole = Boxes(m_whole);
    const std::vector<std::string> fragments = Boxes(m_fragments);
    const auto before = [](const std::vector<std::string>& boxes, const std::string& first) {
        const auto index = std::find(boxes.begin(), boxes.end(), first);
        const auto frames = std::find(boxes.begin(), boxes.end(), "mdat");
        return index != boxes.end() && frames != boxes.end() && index < frames;
    };
    EXPECT_TRUE(before(whole, "moov"));
    EXPECT_EQ(std::count(whole.begin(), whole.end(), "moof"), 0);
    EXPECT_TRUE(before(fragments, "moov"));
    EXPECT_TRUE(before(fragments, "moof"));
}

// The muxer gives the empty sample that ends a line a frame's length where a fragment ends on
// it, which moves the next line; so a long file with words stays whole, each line its frame's.
TEST(Mp4Words, LongFileWithWordsStaysWhole) {
    QTemporaryDir folder;
    const QString path = folder.filePath("words.mp4");
    ASSERT_EQ(Write(path, Mp4Writer::LongestWholeFile + 1, true), QString());
    const std::vector<std::string> boxes = Boxes(path);
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "moof"), 0);
    const DecodedWords words = ReadWords(path);
    ASSERT_TRUE(words.error.isEmpty()) << words.error.toStdString();
    ASSERT_EQ(words.lines.size(), static_cast<std::size_t>(Steps));
    for (std::size_t i = 0; i < words.lines.size(); ++i) {
        EXPECT_EQ(words.lines[i], "step " + std::to_string(i + 1));
        EXPECT_EQ(words.startMs[i], 1000 + static_cast<std::int64_t>(i) * StepMs) << "line " << i;
        EXPECT_EQ(words.holdMs[i], StepMs) << "line " << i;
    }
}

} // namespace
