/*
 * Checks irradiance computed from a single image and from a cube map by evaluating it along chosen
 * directions. Constant images make the answer known in advance, since the same light arrives from
 * everywhere. The other cube map tests spoil one face or all of them and look for the darkening
 * that follows. Where memory matters, the fixture's manager shows what was announced and whether
 * it was given back.
 */
#include "matkit/irradiance.h"

#include "corekit/cache_accountant.h"
#include "testing/image_cache_fixture.h"

#include <gtest/gtest.h>

namespace {

using imagetest::ImageCacheTest;
using zeImage::Byte4;
using voMAT::CubeMap;

using IrradianceTest = ImageCacheTest;

// Both directions of each coordinate axis, so that a face missing or put in the wrong place shows
// up on one of them.
const zeLinear::Vector axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

TEST_F(IrradianceTest, OfAConstantImageIsThatConstant)
{
  // As fractions of 255 the bytes 51, 102 and 153 are 0.2, 0.4 and 0.6.
  const auto irradiance = voMAT::computeIrradiance(imagetest::solidImage(64, 32, {51, 102, 153, 255}));
  for (const auto& n : axes) {
    const auto e = irradiance.evaluate(n);
    EXPECT_NEAR(e.r, 0.2, 2e-3);
    EXPECT_NEAR(e.g, 0.4, 2e-3);
    EXPECT_NEAR(e.b, 0.6, 2e-3);
  }
}

TEST_F(IrradianceTest, OfAConstantCubeMapIsThatConstantBrightened)
{
  // Faces of 8 x 8 fill a cross of 24 x 32: every face must land in it.
  ze::Reference<CubeMap> cube = new CubeMap;
  for (int face = 0; face < CubeMap::numPositions; ++face)
    cube->setImage(face, pictureKey(imagetest::solidImage(8, 8, {102, 51, 0, 255})));
  manager().setMemoryLimit(1 << 20);
  const auto irradiance = voMAT::computeIrradiance(cube);
  for (const auto& n : axes) {
    const auto e = irradiance.evaluate(n);
    // A cube map comes out 2.5 times as bright as its pixels: 102 / 255 = 0.4 becomes 1.0, and 51
    // / 255 = 0.2 becomes 0.5.
    EXPECT_NEAR(e.r, 1.0, 1e-3);
    EXPECT_NEAR(e.g, 0.5, 1e-3);
    EXPECT_NEAR(e.b, 0.0, 1e-3);
  }
  // The face buffer and the 24 x 32 cross were announced, and given back.
  EXPECT_EQ(manager().getMemoryLimit(), 1u << 20);
  // Twelve bytes a pixel, three floats: 768 for a face and 9216 for the cross, so at least 9984
  // bytes must have been locked at the peak.
  EXPECT_GE(manager().accountant().maxLockedSize(), 8u * 8 * 12 + 24u * 32 * 12);
}

TEST_F(IrradianceTest, FacesThatDoNotFitAreLeftOut)
{
  struct Case {
    const char* name;
    ze::Reference<zeImage::Image> odd;  // the image of face -Y
  };
  // The float face has the right size, 8 x 8, so it shows that the pixel type is checked as well.
  const Case cases[] = {
      {"larger face", imagetest::solidImage(16, 16, {255, 255, 255, 255})},
      {"smaller face", imagetest::solidImage(4, 4, {255, 255, 255, 255})},
      {"float face", new zeImage::TypedImage<float>(8, 8)},
  };
  for (const Case& c : cases) {
    ze::Reference<CubeMap> cube = new CubeMap;
    for (int face = 0; face < CubeMap::numPositions; ++face)
      cube->setImage(face, pictureKey(face == CubeMap::NegativeY ? c.odd
                                                                 : imagetest::solidImage(8, 8, {255, 255, 255, 255})));
    const auto irradiance = voMAT::computeIrradiance(cube);
    // White faces give about 2.5. The side of the face left out must be clearly darker, while the
    // opposite side stays near that value, so one bad face does not spoil the rest.
    EXPECT_LT(irradiance.evaluate({0, -1, 0}).r, irradiance.evaluate({0, 1, 0}).r - 0.5) << c.name;
    EXPECT_NEAR(irradiance.evaluate({0, 1, 0}).r, 2.5, 0.5) << c.name;
  }
}

TEST_F(IrradianceTest, WithoutAUsableFirstFaceIsBlack)
{
  ze::Reference<CubeMap> empty = new CubeMap;
  // Its faces agree with one another but are not square, which has to be refused like missing
  // ones.
  ze::Reference<CubeMap> oblong = new CubeMap;
  for (int face = 0; face < CubeMap::numPositions; ++face)
    oblong->setImage(face, pictureKey(imagetest::solidImage(8, 4, {255, 255, 255, 255})));
  for (const auto& cube : {empty, oblong})
    EXPECT_EQ(voMAT::computeIrradiance(cube).evaluate({0, 0, 1}), (zeImage::FloatPixel3<float>{}));
  EXPECT_EQ(voMAT::computeIrradiance(ze::Reference<zeImage::Image>()).evaluate({0, 0, 1}),
            (zeImage::FloatPixel3<float>{}));
}

TEST(CubeMap, KeepsSixKeysAndIgnoresOtherPositions)
{
  CubeMap cube;
  // The positions just outside 0..5: setting must be ignored and reading must give an empty key.
  for (int position : {-1, 6}) {
    cube.setImage(position, voRES::ImageKey());
    EXPECT_TRUE(cube.getImage(position).isEmpty());
  }
  const CubeMap copy(cube);
  EXPECT_TRUE(copy.getImage(CubeMap::NegativeZ).isEmpty());
}

}  // namespace
