#pragma once
// A small tone player over ALSA: the alert sound's tones, written as 16-bit mono
// samples to a PCM device. The alert sounds are written for two sound sources,
// a tone generator (a sine tone played for a fixed time) and the PC
// speaker (a square wave that sounds from the moment it is switched on until it
// is switched off or changed), so it keeps both ways of playing:
//
//   Play(tone)         a tone of fixed length, then silence
//   SetSpeaker(hz)     the speaker's square wave from now on (0 switches it off)
//   Hold(ms)           lets ms pass: the speaker's wave, or silence when it is off
//
// Every call writes its samples before it returns (a real device plays at its own
// pace, so a call takes about as long as it sounds): run it away from the GUI
// thread. Pauses are written as silence, so the frames written always add up to
// the length of the whole sound.
#include <cstdint>
#include <string>

#include "platform/sys/result.h"

namespace kvt {

enum class Waveform { Sine, Square };

struct Tone {
    int FrequencyHz = 880;
    int DurationMs = 100;
    Waveform Shape = Waveform::Sine;
};

class TonePlayer {
public:
    // device: an ALSA PCM name ("default", "null", "hw:0,0" ...).
    explicit TonePlayer(std::string device = "default", unsigned sampleRate = 44100);
    ~TonePlayer();
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    // Opens and sets up the device; an error names the device and ALSA's reason.
    Status Open();
    bool IsOpen() const { return pcm_ != nullptr; }

    Status Play(const Tone& tone);
    void SetSpeaker(int frequencyHz) { speakerHz_ = frequencyHz > 0 ? frequencyHz : 0; }
    Status Hold(int durationMs);
    // Waits until the device has played what was written, then closes it.
    void Close();

    unsigned SampleRate() const { return rate_; }
    // Frames written since Open.
    std::int64_t FramesWritten() const { return frames_; }
    // The frames of a stretch of the given length at this player's rate.
    std::int64_t FramesFor(int durationMs) const;

private:
    Status Write(int frequencyHz, Waveform shape, int durationMs);

    std::string device_;
    unsigned rate_;
    void* pcm_ = nullptr;  // snd_pcm_t
    int speakerHz_ = 0;
    double phase_ = 0;     // the speaker's wave goes on across Hold calls
    std::int64_t frames_ = 0;
};

}  // namespace kvt
