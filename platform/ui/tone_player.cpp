/*
 * Computes tone samples block by block and writes them to an ALSA playback device. Open must
 * succeed before Play or Hold, which both go through Write. The place in the wave is kept in
 * phase_: Play starts it afresh, Hold carries it on, so successive Hold calls join without a jump.
 * Close drains the device before closing it, while the destructor closes it without draining.
 */
#include "platform/ui/tone_player.h"

#include <alsa/asoundlib.h>

#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

namespace kvt {
namespace {

// A quarter of full scale: an alert, not a shock.
constexpr double kAmplitude = 0.25 * 32767;
// The device may buffer this much before a write waits (microseconds).
constexpr unsigned kLatencyUs = 100000;

snd_pcm_t* Pcm(void* p) { return static_cast<snd_pcm_t*>(p); }

// ALSA writes its own complaints to stderr; the caller reports a failure once, in
// its log, instead.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaMessages() {
    // ALSA's error handler is shared by the whole process, so one call does for all players.
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(&QuietAlsa); });
}

}  // namespace

TonePlayer::TonePlayer(std::string device, unsigned sampleRate)
    : device_(std::move(device)), rate_(sampleRate == 0 ? 44100 : sampleRate) {}

TonePlayer::~TonePlayer() {
    if (pcm_) snd_pcm_close(Pcm(pcm_));
}

Status TonePlayer::Open() {
    if (pcm_) return {};
    SilenceAlsaMessages();
    snd_pcm_t* pcm = nullptr;
    int rc = snd_pcm_open(&pcm, device_.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
    if (rc < 0) return Error{"cannot open sound device \"" + device_ + "\": " + snd_strerror(rc)};
    rc = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, rate_, 1, kLatencyUs);
    if (rc < 0) {
        // pcm_ is set only after both steps succeed, so this handle is closed here and a later
        // Open can try again.
        snd_pcm_close(pcm);
        return Error{"cannot set up sound device \"" + device_ + "\": " + snd_strerror(rc)};
    }
    pcm_ = pcm;
    frames_ = 0;
    phase_ = 0;
    return {};
}

std::int64_t TonePlayer::FramesFor(int durationMs) const {
    // Widening before the multiplication keeps long durations from overflowing int. 100 ms at
    // 44100 gives 4410 frames.
    return durationMs <= 0 ? 0 : static_cast<std::int64_t>(rate_) * durationMs / 1000;
}

Status TonePlayer::Play(const Tone& tone) {
    phase_ = 0;
    return Write(tone.FrequencyHz, tone.Shape, tone.DurationMs);
}

Status TonePlayer::Hold(int durationMs) { return Write(speakerHz_, Waveform::Square, durationMs); }

Status TonePlayer::Write(int frequencyHz, Waveform shape, int durationMs) {
    if (!pcm_) return Error{"sound device not open"};
    const std::int64_t total = FramesFor(durationMs);
    // The part of a wave that one sample covers: 441 Hz at 44100 gives 0.01. With 0 the samples
    // stay 0, which is silence.
    const double step = frequencyHz > 0 ? static_cast<double>(frequencyHz) / rate_ : 0.0;
    std::vector<std::int16_t> block(4096);
    std::int64_t done = 0;
    while (done < total) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(total - done, static_cast<std::int64_t>(block.size())));
        for (std::size_t i = 0; i < n; ++i) {
            double v = 0;
            if (step > 0) {
                v = shape == Waveform::Sine ? std::sin(2 * std::numbers::pi * phase_) : (phase_ < 0.5 ? 1.0 : -1.0);
                phase_ += step;
                // Only the fraction is kept, so phase_ stays below 1, as the square wave's test
                // against 0.5 needs.
                phase_ -= std::floor(phase_);
            }
            block[i] = static_cast<std::int16_t>(std::lround(v * kAmplitude));
        }
        std::size_t offset = 0;
        while (offset < n) {
            snd_pcm_sframes_t written =
                snd_pcm_writei(Pcm(pcm_), block.data() + offset, static_cast<snd_pcm_uframes_t>(n - offset));
            if (written < 0) written = snd_pcm_recover(Pcm(pcm_), static_cast<int>(written), 1);
            if (written < 0) return Error{std::string("sound device write failed: ") + snd_strerror(static_cast<int>(written))};
            if (written == 0) return Error{"sound device takes no samples"};
            offset += static_cast<std::size_t>(written);
            frames_ += written;
        }
        done += static_cast<std::int64_t>(n);
    }
    return {};
}

void TonePlayer::Close() {
    if (!pcm_) return;
    snd_pcm_drain(Pcm(pcm_));
    snd_pcm_close(Pcm(pcm_));
    pcm_ = nullptr;
}

}  // namespace kvt
