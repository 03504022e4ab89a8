/*
 * Checks that the linked Version string carries the expected banner text.
 */
#include <gtest/gtest.h>
#include <string>

extern const std::string Version;

TEST(Build, BannerIsLinked) { EXPECT_NE(Version.find("Carvelo"), std::string::npos); }
