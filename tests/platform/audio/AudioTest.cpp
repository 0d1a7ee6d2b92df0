/*
 * Checks WAV header parsing and the playback service against files built in memory, without
 * needing sound hardware. The byte helpers assemble a silent WAV, writeFile puts it in the build
 * directory, and Audio loads and plays it. Completion is driven by a Loop on a VirtualClock, so a
 * sound ends when the test advances the loop by its duration, not when real time passes. The
 * fixture makes its loop the current one before a test body creates an Audio, and withdraws it
 * afterwards.
 */
#include "platform/audio/Audio.h"
#include "platform/loop/Clock.h"
#include "platform/loop/Loop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace tav;
using namespace tav::audio;

namespace {

// WAV numbers are little-endian, so the lowest byte goes first whatever the host's byte order: 16
// becomes 10 00 00 00 in hex.
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(std::uint8_t(x >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& v, std::uint16_t x) {
    v.push_back(std::uint8_t(x)), v.push_back(std::uint8_t(x >> 8));
}
// Copies exactly four characters without the terminator, so t must hold at least four.
void tag(std::vector<std::uint8_t>& v, const char* t) { v.insert(v.end(), t, t + 4); }

// A 16-bit PCM WAV of `frames` silent frames; an odd "LIST" chunk before
// "data" when asked (chunks pad to even sizes).
std::vector<std::uint8_t> wav(int rate, int channels, std::uint32_t frames, bool extraChunk = false,
                              std::uint32_t declaredData = 0) {
    // Two bytes per sample per channel: 11025 stereo frames make 44100 bytes, which at 44100
    // frames a second last 250 ms.
    std::uint32_t data = frames * channels * 2;
    std::vector<std::uint8_t> v;
    tag(v, "RIFF");
    // Placeholder for the RIFF size, which is patched in at the end once the total length is
    // known.
    put32(v, 0);
    tag(v, "WAVE");
    tag(v, "fmt ");
    put32(v, 16);
    put16(v, 1);
    put16(v, std::uint16_t(channels));
    put32(v, std::uint32_t(rate));
    put32(v, std::uint32_t(rate * channels * 2));
    put16(v, std::uint16_t(channels * 2));
    put16(v, 16);
    if (extraChunk) {
        tag(v, "LIST");
        // The declared size is 3 but four bytes follow, the last being padding. A parser that
        // skips just 3 bytes would look for "data" one byte too early.
        put32(v, 3);
        v.insert(v.end(), {'a', 'b', 'c', 0});
    }
    tag(v, "data");
    // A non-zero declaredData lets the header disagree with the samples that really follow; zero
    // means the true size.
    put32(v, declaredData ? declaredData : data);
    v.insert(v.end(), data, 0);
    // The RIFF size leaves out the 8 bytes of the "RIFF" tag and of the size field itself.
    std::uint32_t riff = std::uint32_t(v.size() - 8);
    for (int i = 0; i < 4; ++i) v[4 + i] = std::uint8_t(riff >> (8 * i));
    return v;
}

std::string writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    auto p = std::filesystem::path(TAVRIN_BINARY_DIR) / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller can load the file.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return p.string();
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { Loop::setCurrent(&loop); }
    void TearDown() override { Loop::setCurrent(nullptr); }
    VirtualClock clock;
    // Declared after clock because it is constructed from it, and members are built in declaration
    // order.
    Loop loop{clock};
};

} // namespace

TEST(WavHeader, DurationFromTheHeader) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool ok;
        double ms;
    };
    auto cut = wav(8000, 1, 8000);
    // The header still declares 16000 data bytes but 8000 remain, which is 4000 frames or 500 ms.
    cut.resize(cut.size() - 8000);  // half the samples missing
    auto headerOnly = wav(8000, 1, 0);
    // Twelve bytes of RIFF header plus the "fmt " tag and its size make 20, so the file ends
    // before the format fields.
    headerOnly.resize(20);
    std::vector<Case> cases = {
        {"one second mono", wav(8000, 1, 8000), true, 1000},
        {"stereo 44.1k, 250 ms", wav(44100, 2, 11025), true, 250},
        {"odd chunk before data", wav(8000, 1, 4000, true), true, 500},
        {"cut file counts what is there", cut, true, 500},
        {"not RIFF", {'J', 'U', 'N', 'K', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, 0},
        {"empty", {}, false, 0},
        {"header only", headerOnly, false, 0},
    };
    for (const auto& c : cases) {
        std::string err;
        auto info = parseWav(c.bytes.data(), c.bytes.size(), &err);
        EXPECT_EQ(info.has_value(), c.ok) << c.what << ": " << err;
        if (info && c.ok) {
            EXPECT_DOUBLE_EQ(info->durationMs, c.ms) << c.what;
        }
        if (!c.ok) {
            EXPECT_FALSE(err.empty()) << c.what;
        }
    }
}

TEST_F(AudioTest, RecorderCompletesAfterTheDurationOnTheLoopClock) {
    Audio audio;
    auto s = audio.load(writeFile("audio-test-woosh.wav", wav(8000, 1, 2400)));  // 300 ms
    ASSERT_NE(s, nullptr);
    std::vector<AudioEvent> done;
    int ch = audio.play(s, [&](const AudioEvent& e) { done.push_back(e); });
    ASSERT_NE(ch, 0);
    EXPECT_TRUE(audio.playing(ch));
    // 2400 frames at 8000 a second last 300 ms, so one millisecond short must leave the sound
    // playing.
    loop.advance(299);
    EXPECT_TRUE(done.empty());
    loop.advance(1);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_TRUE(done[0].completed);
    EXPECT_EQ(done[0].channel, ch);
    EXPECT_FALSE(audio.playing(ch));
}

TEST_F(AudioTest, StopCompletesAtOnceAsNotCompleted) {
    Audio audio;
    auto s = audio.load(writeFile("audio-test-notify.wav", wav(8000, 1, 8000)));
    std::vector<bool> done;
    int ch = audio.play(s, [&](const AudioEvent& e) { done.push_back(e.completed); });
    loop.advance(100);
    EXPECT_TRUE(audio.stop(ch));
    // The channel was freed by the first stop, so a second one reports that there was nothing to
    // stop.
    EXPECT_FALSE(audio.stop(ch));
    // Runs well past the sound's natural end at 1000 ms, to show that the stopped sound does not
    // complete a second time.
    loop.advance(2000);
    EXPECT_EQ(done, (std::vector<bool>{false}));
}

TEST_F(AudioTest, MissingOrBadFilesAndVolume) {
    Audio audio;
    EXPECT_EQ(audio.load(std::string(TAVRIN_BINARY_DIR) + "/no-such.wav"), nullptr);
    EXPECT_EQ(audio.load(writeFile("audio-test-bad.wav", {'n', 'o', 'p', 'e'})), nullptr);
    // Zero is the channel number for nothing played, which is why the other tests expect a
    // non-zero one.
    EXPECT_EQ(audio.play(nullptr), 0);
    EXPECT_EQ(audio.log().last("load")["error"], "not a RIFF/WAVE file");
    audio.setVolume(1.7);
    EXPECT_DOUBLE_EQ(audio.volume(), 1);
    audio.setVolume(-1);
    EXPECT_DOUBLE_EQ(audio.volume(), 0);
    audio.setVolume(0.4);
    auto s = audio.load(writeFile("audio-test-v.wav", wav(8000, 1, 80)));
    audio.play(s);
    EXPECT_DOUBLE_EQ(audio.log().last("play")["volume"].get<double>(), 0.4);
}

TEST_F(AudioTest, SdlDummyDeviceKeepsTheSameClock) {
    // The final 0 keeps a driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Audio audio;
    if (!audio.openDevice()) GTEST_SKIP() << "no SDL audio driver";
    EXPECT_TRUE(audio.usingDevice());
    auto s = audio.load(writeFile("audio-test-sdl.wav", wav(22050, 2, 2205)));  // 100 ms
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->pcm.empty());
    int completed = 0;
    // Adds the flag itself, so a completion reported as cut short would not be counted.
    audio.play(s, [&](const AudioEvent& e) { completed += e.completed; });
    loop.advance(99);
    EXPECT_EQ(completed, 0);
    loop.advance(1);
    EXPECT_EQ(completed, 1);
}

TEST_F(AudioTest, NothingCompletesAfterTheServiceIsGone) {
    auto audio = std::make_unique<Audio>();
    auto s = audio->load(writeFile("audio-test-gone.wav", wav(8000, 1, 800)));
    bool called = false;
    audio->play(s, [&](const AudioEvent&) { called = true; });
    // The sound lasts 100 ms and is still playing here. Its pending completion must go with the
    // service, or the advance below would run it.
    audio.reset();
    loop.advance(500);
    EXPECT_FALSE(called);
}
