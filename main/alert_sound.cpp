// The alert sound and the alert switches of the browse panel, with the main
// window's small menu and log commands of the same part.
#include "main/alert_sound.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>

#include "database/logs.h"
#include "database/settings_record.h"
#include "main/control_form.h"
#include "platform/ui/tone_player.h"

namespace kvt {

// Plays the alert sound and holds the small click handlers beside it. PlayAlertSound opens a
// TonePlayer on the given device, plays the tune and then the speaker part, and returns the number
// of frames written, or 0 with a log line when the device cannot be opened. The two alert check
// boxes copy their state into Settings and save it at once, so a failed write leaves the new
// choice in memory and only logs the error.
std::int64_t TControlForm::PlayAlertSound(const std::string& device) {
    TonePlayer player(device);
    if (const Status s = player.Open(); !s) {
        WriteUpdateLog("Alert sound not played: " + s.error());
        return 0;
    }
    // A failure ends each part silently.
    PlayToneSequence(player);
    // A failed Hold leaves the rounds but not the method, so the speaker is still switched off,
    // the player closed and the frames written so far returned.
    for (int round = 0; round < 2; ++round) {
        SpeakerTone(player, 1000);
        if (!player.Hold(80)) break;
        SpeakerTone(player, 800);
        if (!player.Hold(80)) break;
        SpeakerTone(player, 500);
        if (!player.Hold(200)) break;
    }
    SpeakerOff(player);
    const std::int64_t frames = player.FramesWritten();
    player.Close();
    return frames;
}

// The tone sounds once before the loop and once after each pause, so six pauses give seven tones.
// The speaker is set to 0 before each Hold to keep the pause silent.
void TControlForm::PlayToneSequence(TonePlayer& player) {
    static constexpr int kPausesMs[] = {200, 150, 300, 200, 150, 300};
    const Tone tone{kToneGenFrequency, kToneGenDurationMs, Waveform::Sine};
    if (!player.Play(tone)) return;
    for (const int pause : kPausesMs) {
        player.SetSpeaker(0);
        if (!player.Hold(pause) || !player.Play(tone)) return;
    }
}

void TControlForm::SpeakerTone(TonePlayer& player, int frequencyHz) { player.SetSpeaker(frequencyHz); }

void TControlForm::SpeakerOff(TonePlayer& player) { player.SetSpeaker(0); }

void TControlForm::Defs_AlertsOnOff_CbClick() {
    Settings.AlertPopup = Defs_AlertsOnOff_Cb->isChecked() ? 1 : 0;
    if (const Status s = SaveSettings(); !s) WriteUpdateLog("Defs2010.Dat not written: " + s.error());
}

void TControlForm::Defs_AlertsSound_CbClick() {
    Settings.AlertBeep = Defs_AlertsSound_Cb->isChecked() ? 1 : 0;
    if (const Status s = SaveSettings(); !s) WriteUpdateLog("Defs2010.Dat not written: " + s.error());
}

void TControlForm::YahooButMouseDown() {
    for (QAction* item : YahooPopUp->actions()) {
        const QString name = item->objectName();
        if (name == "YahooP1" || name == "YahooP2") item->setVisible(true);
    }
    SoundOnOff->setVisible(false);
}

void TControlForm::AdvHttp1ClosingConnection() { WriteUpdateLog("***** AdvHttp1ClosingConnection"); }

}  // namespace kvt
