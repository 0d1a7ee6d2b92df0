#pragma once
// Sound playback: WAV files, a master volume and a completion per play.
//
// Two ways to play. With an SDL audio device (openDevice(): the window
// runner, or tests with SDL_AUDIODRIVER=dummy) the samples are converted
// to the device's format at load, scaled by the master volume and queued.
// Without one the stand-in is a recorder: it plays nothing. Either way the
// completion comes from the loop clock, the file's duration after play()
// (the duration read from the WAV header), so it is the same headless and
// windowed; stop() completes at once with completed = false.
// Every load, play and stop is recorded.

#include "platform/loop/Bindable.h"
#include "platform/loop/Loop.h"
#include "platform/native/CallLog.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tav::audio {

struct WavInfo {
    int format = 0;          // 1 = PCM, 3 = IEEE float
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::uint32_t byteRate = 0;
    std::uint32_t dataBytes = 0;  // as present in the file (a cut file counts what is there)
    double durationMs = 0;
};

// Reads the RIFF/WAVE header; nullopt (and a reason in *error) when the
// bytes are not a usable WAV file.
std::optional<WavInfo> parseWav(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);
std::optional<WavInfo> parseWavFile(const std::string& path, std::string* error = nullptr);

struct Sound {
    std::string path;
    WavInfo info;
    std::vector<std::uint8_t> pcm;  // in the device's format; empty for the recorder
};
using SoundPtr = std::shared_ptr<Sound>;

struct AudioEvent {
    int channel = 0;
    bool completed = true;  // false when stopped
    std::string path;
};
using AudioListener = std::function<void(const AudioEvent&)>;

class Audio {
public:
    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    static Audio* current();
    static void setCurrent(Audio* a);

    // Opens the default SDL audio output; false keeps the recorder.
    bool openDevice();
    bool usingDevice() const { return device_ != 0; }

    // nullptr for a missing or unreadable file (recorded with the reason).
    SoundPtr load(const std::string& path);
    // Returns the channel, or 0 when nothing could be played.
    int play(const SoundPtr& sound, AudioListener onComplete = {});
    bool stop(int channel);
    void stopAll();
    bool playing(int channel) const { return channels_.count(channel) > 0; }
    std::size_t activeChannels() const { return channels_.size(); }

    // Master volume from 0 to 1 (clamped); applies to sounds played after.
    void setVolume(double v);
    double volume() const { return volume_; }

    CallLog& log() { return log_; }
    void setLogFile(const std::string& path) { log_.setLogFile(path); }

private:
    struct Channel {
        SoundPtr sound;
        AudioListener listener;
        TimerId timer = 0;
    };
    void finish(int channel, bool completed);

    std::uint32_t device_ = 0;
    int deviceFormat_ = 0, deviceChannels_ = 0, deviceRate_ = 0;
    bool ownsSubsystem_ = false;
    double volume_ = 1;
    int nextChannel_ = 1;
    std::map<int, Channel> channels_;
    OwnerToken owner_ = makeOwnerToken();
    CallLog log_;
};

} // namespace tav::audio
