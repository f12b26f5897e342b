#pragma once
// The alert sound: a tune of seven short tones followed by a speaker-like sequence
// of three falling square-wave tones played twice, on the one-shot download thread
// (TControlForm::PlayAlertSound). Played through ALSA; a machine without a sound
// device stays silent and says so once in "Update.log".
#include <string>

namespace kvt {

// The ALSA device the alert sound plays on (tests play on "null"). Read when a
// sound job starts.
inline std::string AlertSoundDevice = "default";

// The tone generator's tone: 880 Hz sine, 100 ms.
inline constexpr int kToneGenFrequency = 880;
inline constexpr int kToneGenDurationMs = 100;

// The whole sound's length: seven tones and six pauses (2000 ms), then the speaker
// part twice (720 ms).
inline constexpr int kAlertSoundMs = 7 * kToneGenDurationMs + (200 + 150 + 300) * 2 + 2 * (80 + 80 + 200);

}  // namespace kvt
