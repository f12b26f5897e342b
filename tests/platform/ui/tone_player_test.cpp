// The tone player: what it writes to a device, and a device that does not open.
#include "platform/ui/tone_player.h"

#include <gtest/gtest.h>

namespace kvt {
namespace {

TEST(TonePlayer, WritesEveryToneAndPauseAsFrames) {
    TonePlayer player("null", 8000);
    ASSERT_TRUE(player.Open().ok());
    ASSERT_TRUE(player.Play({880, 100, Waveform::Sine}).ok());
    player.SetSpeaker(1000);
    ASSERT_TRUE(player.Hold(80).ok());
    player.SetSpeaker(0);
    ASSERT_TRUE(player.Hold(200).ok());  // silence still takes its time
    EXPECT_EQ(player.FramesWritten(), 800 + 640 + 1600);
    player.Close();
    EXPECT_FALSE(player.IsOpen());
}

TEST(TonePlayer, DeviceThatDoesNotOpenIsAnError) {
    TonePlayer player("no_such_device_kvt");
    const Status s = player.Open();
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().find("no_such_device_kvt"), std::string::npos);
    EXPECT_FALSE(player.Play({880, 100, Waveform::Sine}).ok());
    EXPECT_EQ(player.FramesWritten(), 0);
}

}  // namespace
}  // namespace kvt
