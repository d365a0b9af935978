// The meter's text and the publisher's say-it-once messages.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "apps/lumio-listen/listener.h"
#include "apps/lumio-listen/meter.h"

namespace lumio::listen {
namespace {

// A newline at the end of the text adds no empty last line, so the count is that of the lines
// drawn.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The 40 characters of a bar span 60 dB. An amplitude of 0.01 is -40 dB, 20 dB above the bottom,
// and 20 / 60 * 40 gives 13 full characters.
TEST(Meter, ATerminalPictureHasABarPerSourceOnADecibelScale) {
    MeterReading r;
    r.left = 1.0f;      // 0 dB: a full bar
    r.right = 0.01f;    // -40 dB: a third of it
    r.bands[0] = 0.0f;  // silence: an empty bar
    r.bands[15] = 0.001f;
    const auto shown = lines(meterScreen(r, false));
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(kMeterLines));
    // rfind with position 0 can only match at the start, so this asks whether the row begins with
    // the text.
    EXPECT_EQ(shown[0].rfind("    Left " + std::string(40, '#') + "    0.0 dB", 0), 0u) << shown[0];
    EXPECT_NE(shown[1].find("Right " + std::string(13, '#') + std::string(27, '.') + "  -40.0 dB"), std::string::npos)
        << shown[1];
    EXPECT_NE(shown[2].find("150Hz " + std::string(40, '.') + "   < -60 dB"), std::string::npos) << shown[2];
    // Rows 0 and 1 are left and right, and the 16 bands follow, so row 17 is the last. That makes
    // 18 rows, the number the cursor goes up below.
    EXPECT_NE(shown[17].find("18KHz"), std::string::npos) << shown[17];
    // Redrawn, the picture first goes back up over the last one.
    EXPECT_EQ(meterScreen(r, true).rfind("\x1b[18A\r", 0), 0u);
}

// Levels are sums over the frame's samples: 2.0 / 4 gives 0.500 and 1.0 / 4 gives 0.250. A band
// shows the mean of its two sides, here 0.500 from 0.25 and 0.75.
TEST(Meter, ALineForPipesHasEveryLevel) {
    SoundFrame f;
    f.sampleCount = 4;
    f.levelLeft = 2.0f;
    f.levelRight = 1.0f;
    f.bandsLeft[1] = 0.25f;
    f.bandsRight[1] = 0.75f;
    EXPECT_EQ(meterLine(meterReading(f)),
              "left 0.500 right 0.250 bands 0.000 0.500 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 "
              "0.000 0.000 0.000 0.000\n");
}

TEST(Notices, EachStateIsSaidOnceUntilItChanges) {
    std::vector<std::string> said;
    Notices n([&](std::string_view text) { said.emplace_back(text); });
    EXPECT_TRUE(n.say(Notices::Capture, 3, "no server"));
    EXPECT_FALSE(n.say(Notices::Capture, 3, "no server"));
    EXPECT_TRUE(n.say(Notices::Block, 3, "busy")); // topics apart
    EXPECT_TRUE(n.say(Notices::Capture, 1, "hearing"));
    // Only the topic's latest state counts: 3 was said before, but 1 came in between, so it is
    // news again.
    EXPECT_TRUE(n.say(Notices::Capture, 3, "no server"));
    // set records a state without a message, so saying that same state afterwards stays silent.
    n.set(Notices::Clipping, 1);
    EXPECT_FALSE(n.say(Notices::Clipping, 1, "clips"));
    EXPECT_EQ(said, (std::vector<std::string>{"no server", "busy", "hearing", "no server"}));
}

} // namespace
} // namespace lumio::listen
