/*
 * Checks the shading values a Blinn derives from its colour and a control point (u, v). The first
 * test sets both on a fresh material and reads the results through the getters. The second calls
 * the static secondary colour function directly, once with a point outside the unit square.
 */
#include "matkit/blinn.h"

#include <gtest/gtest.h>

namespace {

using zeUtil::Color;

void expectColor(const Color& got, const Color& want, const std::string& what)
{
  EXPECT_NEAR(got.r, want.r, 1e-5) << what;
  EXPECT_NEAR(got.g, want.g, 1e-5) << what;
  EXPECT_NEAR(got.b, want.b, 1e-5) << what;
  EXPECT_EQ(got.a, 1.0f) << what;
}

Color grey(float v)
{
  return {v, v, v};
}

TEST(BlinnShading, DerivedFromColourAndControlPoint)
{
  const Color orange{0.8f, 0.4f, 0.2f};  // hue 20, saturation 0.75, value 0.8
  const Color darkOrange{0.2f, 0.1f, 0.05f};
  struct Case {
    const char* name;
    Color color;
    double u, v;
    double gloss, specularity, rolloff, eccentricity, reflectivity;
    Color secondary, diffuse, specular;
  };
  // The expected numbers follow from u and v: gloss is v, specularity u, rolloff 0.7 × (1 - u),
  // eccentricity 0.75 - u / 2 and reflectivity 0.68 × v. At (0.2, 0.2) the last three are 0.56,
  // 0.65 and 0.136. At u = 1 the diffuse and specular colours have changed places; at 0.75 both
  // are the mean, (0.5 + 0.5625) / 2 = 0.53125.
  const Case cases[] = {
      {"default grey", grey(0.5f), 0.2, 0.2, 0.2, 0.2, 0.56, 0.65, 0.136, grey(0.62f), grey(0.5f), grey(0.62f)},
      {"origin", orange, 0, 0, 0, 0, 0.7, 0.75, 0, orange, orange, orange},
      {"top middle", orange, 0.5, 1, 1, 0.5, 0.35, 0.5, 0.68, grey(1), orange, grey(1)},
      {"top right swaps", orange, 1, 1, 1, 1, 0, 0.25, 0.68, darkOrange, darkOrange, orange},
      {"right half blends", grey(0.5f), 0.75, 0.5, 0.5, 0.75, 0.175, 0.375, 0.34, grey(0.5625f), grey(0.53125f),
       grey(0.53125f)},
  };
  for (const Case& c : cases) {
    voMAT::Blinn blinn;
    blinn.setColor(c.color);
    blinn.setColorUV({c.u, c.v});
    EXPECT_NEAR(blinn.getGloss(), c.gloss, 1e-12) << c.name;
    EXPECT_NEAR(blinn.getSpecularity(), c.specularity, 1e-12) << c.name;
    EXPECT_NEAR(blinn.getSpecRolloff(), c.rolloff, 1e-12) << c.name;
    EXPECT_NEAR(blinn.getEccentricity(), c.eccentricity, 1e-12) << c.name;
    EXPECT_NEAR(blinn.getReflectivity(), c.reflectivity, 1e-12) << c.name;
    expectColor(blinn.getSecondaryColor(), c.secondary, std::string(c.name) + ": secondary");
    expectColor(blinn.getDiffuseColor(), c.diffuse, std::string(c.name) + ": diffuse");
    expectColor(blinn.getSpecularColor(), c.specular, std::string(c.name) + ": specular");
  }
}

TEST(BlinnShading, SecondaryKeepsTheHueAndExtrapolatesOutsideTheSquare)
{
  zeUtil::HSV secondary;
  voMAT::Blinn::computeSecondaryColor({200, 0.5f, 0.4f}, 0.5, 1, secondary);
  // The result is white, which has no hue of its own, yet the input's 200 must come through.
  EXPECT_EQ(secondary.h, 200.0f);
  EXPECT_EQ(secondary.s, 0.0f);
  EXPECT_EQ(secondary.v, 1.0f);
  // Not clamped: v = 2 carries the top row's trend on.
  voMAT::Blinn::computeSecondaryColor({0, 0.5f, 0.4f}, 0.5, 2, secondary);
  // 0.7 is the value at v = 0, halfway from 0.4 to 1, and 1 is the value at v = 1, so v = 2 gives
  // 1.3.
  EXPECT_NEAR(secondary.v, 0.7 + 2 * (1 - 0.7), 1e-6);
}

}  // namespace
