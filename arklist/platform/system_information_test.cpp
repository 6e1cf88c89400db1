#include "arklist/platform/system_information.h"

#include <gtest/gtest.h>

#include "win16/system_testing.h"

namespace platform {
namespace {

TEST(SystemInformationTest, IsAnEnhancedModeSystemWithFreeMemory) {
    EXPECT_NE(WinFlags() & 0x20u, 0u);
    EXPECT_GT(FreeMemory(), 0u);
}

// Without a screen (no GUI application here) the screen counts as 96 dots
// per inch, and the device context asked is given back.
TEST(SystemInformationTest, TheScreensResolutionKeepsNoDeviceContext) {
    EXPECT_EQ(ScreenPixelsPerInchY(), 96);
    EXPECT_EQ(win16_testing::LiveScreenDCs(), 0u);
}

}  // namespace
}  // namespace platform
