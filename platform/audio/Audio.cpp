/*
 * Reads WAV headers and plays sounds on numbered channels, with an SDL device or silently. A
 * file's header gives its duration, load() turns the samples into the device's format, and play()
 * queues them and sets a loop timer for that duration. The timer and stop() both end in finish(),
 * which removes the channel and tells its listener. The device only produces sound: completions
 * never depend on it.
 */
#include "platform/audio/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tav::audio {

namespace {
// A plain pointer that owns nothing; the destructor clears it only if it still points to the
// object being destroyed.
Audio* g_audio = nullptr;

// Put together byte by byte, so neither the host's byte order nor the alignment of p matters: 44
// AC 00 00 in hex gives 44100.
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}
} // namespace

// Walks the chunks after the 12-byte RIFF header, skipping unknown ones, and returns at the first
// data chunk. The fmt chunk has to come earlier, since the duration is worked out from its byte
// rate.
std::optional<WavInfo> parseWav(const std::uint8_t* d, std::size_t size, std::string* error) {
    if (!d || size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) {
        fail(error, "not a RIFF/WAVE file");
        return std::nullopt;
    }
    WavInfo info;
    bool haveFmt = false;
    std::size_t pos = 12;
    while (pos + 8 <= size) {
        const std::uint8_t* chunk = d + pos;
        std::uint32_t len = le32(chunk + 4);
        std::size_t body = pos + 8;
        std::size_t avail = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Both the declared length and the bytes really present are checked, as a cut file may
            // promise more than it holds.
            if (len < 16 || avail < 16) {
                fail(error, "short fmt chunk");
                return std::nullopt;
            }
            info.format = le16(d + body);
            info.channels = le16(d + body + 2);
            info.sampleRate = static_cast<int>(le32(d + body + 4));
            info.byteRate = le32(d + body + 8);
            info.bitsPerSample = le16(d + body + 14);
            // In the extensible layout the real format code is the first two bytes of the
            // sub-format GUID, 24 bytes into the chunk.
            if (info.format == 0xFFFE && len >= 26 && avail >= 26) info.format = le16(d + body + 24);  // extensible
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFmt) {
                fail(error, "data before fmt");
                return std::nullopt;
            }
            info.dataBytes = static_cast<std::uint32_t>(std::min<std::size_t>(len, avail));
            if (info.channels <= 0 || info.sampleRate <= 0 || info.bitsPerSample <= 0 || info.byteRate == 0) {
                fail(error, "bad format fields");
                return std::nullopt;
            }
            // With 88200 data bytes at 176400 bytes a second this gives 500 ms. The check above
            // has already ruled out a zero byte rate.
            info.durationMs = 1000.0 * info.dataBytes / info.byteRate;
            return info;
        }
        // Chunks are padded to an even length.
        std::size_t next = body + len + (len & 1);
        // A length near 4 GiB can wrap the sum where size_t has 32 bits; stopping here keeps the
        // walk moving forward.
        if (next <= pos) break;
        pos = next;
    }
    fail(error, haveFmt ? "no data chunk" : "no fmt chunk");
    return std::nullopt;
}

std::optional<WavInfo> parseWavFile(const std::string& path, std::string* error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        fail(error, "missing file");
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return parseWav(bytes.data(), bytes.size(), error);
}

Audio::Audio() = default;

// Listeners of channels still playing are dropped without being called. The device is closed
// before the subsystem it belongs to, and the subsystem is shut down only if this object started
// it.
Audio::~Audio() {
    owner_.reset();  // pending completions do nothing now
    if (device_) SDL_CloseAudioDevice(device_);
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (g_audio == this) g_audio = nullptr;
}

Audio* Audio::current() { return g_audio; }
void Audio::setCurrent(Audio* a) { g_audio = a; }

// Calling it again with a device open changes nothing. On failure the object goes on as a
// recorder, and a subsystem started here is released again.
bool Audio::openDevice() {
    if (device_) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log_.add({{"call", "openDevice"}, {"ok", false}, {"error", SDL_GetError()}});
            return false;
        }
        ownsSubsystem_ = true;
    }
    // The zeroed spec leaves the callback null, which puts SDL in the queueing mode that play()
    // needs for SDL_QueueAudio.
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        log_.add({{"call", "openDevice"}, {"ok", false}, {"error", SDL_GetError()}});
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
        return false;
    }
    deviceFormat_ = have.format;
    deviceChannels_ = have.channels;
    deviceRate_ = have.freq;
    // SDL opens a device paused; nothing queued would be heard without this.
    SDL_PauseAudioDevice(device_, 0);
    log_.add({{"call", "openDevice"}, {"ok", true}, {"driver", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : ""}});
    return true;
}

// Samples are decoded only if the device is already open. A sound loaded before openDevice() keeps
// an empty pcm and plays silently, though its completion still arrives on time.
SoundPtr Audio::load(const std::string& path) {
    std::string why;
    auto info = parseWavFile(path, &why);
    if (!info) {
        log_.add({{"call", "load"}, {"path", path}, {"ok", false}, {"error", why}});
        return nullptr;
    }
    auto s = std::make_shared<Sound>();
    s->path = path;
    s->info = *info;
    if (device_) {
        SDL_AudioSpec spec{};
        Uint8* buf = nullptr;
        Uint32 len = 0;
        if (SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
            SDL_AudioCVT cvt;
            if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, static_cast<SDL_AudioFormat>(deviceFormat_),
                                  static_cast<Uint8>(deviceChannels_), deviceRate_) >= 0) {
                // SDL converts in place and the data may grow on the way, so the buffer is made
                // len_mult times larger first and cut to the converted length afterwards.
                std::vector<std::uint8_t> work(static_cast<std::size_t>(len) * std::max(1, cvt.len_mult));
                std::memcpy(work.data(), buf, len);
                cvt.buf = work.data();
                cvt.len = static_cast<int>(len);
                if (cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0) {
                    work.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : static_cast<int>(len)));
                    s->pcm = std::move(work);
                }
            }
            SDL_FreeWAV(buf);
        }
        // A file SDL cannot decode still "plays" on the clock, silently.
    }
    log_.add({{"call", "load"}, {"path", path}, {"ok", true}, {"durationMs", info->durationMs}});
    return s;
}

void Audio::setVolume(double v) {
    // A NaN would pass through clamp unchanged, so non-finite values are ignored and the old
    // volume stays.
    if (!std::isfinite(v)) return;
    volume_ = std::clamp(v, 0.0, 1.0);
    log_.add({{"call", "setVolume"}, {"volume", volume_}});
}

// The channel shares ownership of the sound, so the caller may drop its pointer while it plays.
// With no loop the listener runs before this returns, so it has to take the channel number from
// the event.
int Audio::play(const SoundPtr& sound, AudioListener onComplete) {
    if (!sound) {
        log_.add({{"call", "play"}, {"ok", false}});
        return 0;
    }
    // Numbers start at 1 and count up, which leaves 0 free to mean that nothing was played.
    int ch = nextChannel_++;
    log_.add({{"call", "play"}, {"ok", true}, {"channel", ch}, {"path", sound->path}, {"volume", volume_},
              {"durationMs", sound->info.durationMs}, {"device", device_ != 0}});
    if (device_ && !sound->pcm.empty() && volume_ > 0) {
        std::vector<std::uint8_t> mixed(sound->pcm.size(), 0);
        // Silence is not zero for unsigned 8-bit formats.
        if (deviceFormat_ == AUDIO_U8) std::fill(mixed.begin(), mixed.end(), 0x80);
        // Mixing into a silent buffer is how the volume gets applied: 0.5 becomes 64 of SDL's 128.
        // The sound's own samples stay untouched for later plays at another volume.
        SDL_MixAudioFormat(mixed.data(), sound->pcm.data(), static_cast<SDL_AudioFormat>(deviceFormat_),
                           static_cast<Uint32>(mixed.size()), static_cast<int>(std::lround(volume_ * SDL_MIX_MAXVOLUME)));
        SDL_QueueAudio(device_, mixed.data(), static_cast<Uint32>(mixed.size()));
    }
    Channel c{sound, std::move(onComplete), 0};
    if (Loop* l = Loop::current()) {
        // The callback holds a bare this, so the timer is tied to owner_, which the destructor
        // releases first.
        c.timer = l->setTimer(
            sound->info.durationMs, [this, ch] { finish(ch, true); }, 1, std::weak_ptr<const Bindable>(owner_));
        channels_[ch] = std::move(c);
    } else {
        // No loop to wait on: complete at once.
        channels_[ch] = std::move(c);
        finish(ch, true);
    }
    return ch;
}

bool Audio::stop(int channel) {
    auto it = channels_.find(channel);
    if (it == channels_.end()) return false;
    if (it->second.timer)
        if (Loop* l = Loop::current()) l->cancelTimer(it->second.timer);
    log_.add({{"call", "stop"}, {"channel", channel}});
    // The queue holds every channel's samples back to back; clearing it is
    // the stand-in's stop (it silences the others too).
    if (device_) SDL_ClearQueuedAudio(device_);
    finish(channel, false);
    return true;
}

void Audio::stopAll() {
    // The ids are copied first because stop() erases from the map and runs listeners that may
    // change it too. A sound started by such a listener is not in the list and keeps playing.
    std::vector<int> ids;
    for (const auto& [id, c] : channels_) ids.push_back(id);
    for (int id : ids) stop(id);
}

void Audio::finish(int channel, bool completed) {
    auto it = channels_.find(channel);
    if (it == channels_.end()) return;
    // The channel is taken out of the map before its listener runs, so the listener can call
    // play() or stop() freely and already sees this channel as not playing. A second finish for
    // the same number finds nothing, so a listener hears at most once.
    Channel c = std::move(it->second);
    channels_.erase(it);
    if (completed) log_.add({{"call", "completed"}, {"channel", channel}, {"path", c.sound->path}});
    if (!c.listener) return;
    AudioEvent e{channel, completed, c.sound->path};
    runGuarded([&] { c.listener(e); });
}

} // namespace tav::audio
