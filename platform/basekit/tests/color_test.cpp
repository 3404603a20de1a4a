#include "platform/basekit/color.h"

#include <gtest/gtest.h>

namespace {

using zeUtil::Color;
using zeUtil::HSV;

TEST(Color, HSVTable)
{
  struct Case {
    Color rgb;
    HSV hsv;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 1}},        {{0, 1, 0}, {120, 1, 1}},     {{0, 0, 1}, {240, 1, 1}},
      {{1, 1, 0}, {60, 1, 1}},       {{0, 1, 1}, {180, 1, 1}},     {{1, 0, 1}, {300, 1, 1}},
      {{0.5f, 0.5f, 0.5f}, {0, 0, 0.5f}}, {{0, 0, 0}, {0, 0, 0}},  {{1, 0, 0.5f}, {330, 1, 1}},
      {{0.2f, 0.4f, 0.3f}, {150, 0.5f, 0.4f}},
  };
  for (const Case& c : cases) {
    HSV hsv = zeUtil::RGBtoHSV(c.rgb);
    EXPECT_NEAR(hsv.h, c.hsv.h, 1e-4f);
    EXPECT_NEAR(hsv.s, c.hsv.s, 1e-6f);
    EXPECT_NEAR(hsv.v, c.hsv.v, 1e-6f);
    Color back(9, 9, 9, 0.25f);
    zeUtil::HSVtoRGB(hsv, back);
    EXPECT_NEAR(back.r, c.rgb.r, 1e-6f);
    EXPECT_NEAR(back.g, c.rgb.g, 1e-6f);
    EXPECT_NEAR(back.b, c.rgb.b, 1e-6f);
    EXPECT_EQ(back.a, 0.25f);  // alpha is left alone
  }
}

TEST(Color, HueWrapsAround)
{
  Color a, b;
  zeUtil::HSVtoRGB({-30, 1, 1}, a);
  zeUtil::HSVtoRGB({330, 1, 1}, b);
  EXPECT_EQ(a, b);
  zeUtil::HSVtoRGB({720, 1, 1}, a);
  EXPECT_EQ(a, Color(1, 0, 0));
}

TEST(Color, CompareIsLexicographic)
{
  EXPECT_EQ(Color(0.1f, 0.2f, 0.3f, 1).compare(Color(0.1f, 0.2f, 0.3f, 1)), 0);
  EXPECT_EQ(Color(0.1f, 0.9f, 0, 0).compare(Color(0.2f, 0, 0, 0)), -1);
  EXPECT_EQ(Color(0.1f, 0.2f, 0.3f, 1).compare(Color(0.1f, 0.2f, 0.3f, 0.5f)), 1);
  EXPECT_EQ(zeUtil::hashValue(Color(0, 0, 0, 1)), zeUtil::hashValue(Color(-0.0f, 0, 0, 1)));
}

}  // namespace
