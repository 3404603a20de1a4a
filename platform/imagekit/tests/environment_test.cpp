#include "platform/imagekit/cross_map.h"
#include "platform/imagekit/environment_map.h"
#include "platform/imagekit/image_convert.h"
#include "platform/imagekit/irradiance_alg.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using zeImage::Byte4;
using zeImage::FloatPixel3;
using zeImage::TypedImage;
using Float3Image = TypedImage<FloatPixel3<float>>;

template <class P>
ze::Reference<TypedImage<P>> filled(int w, int h, P value)
{
  ze::Reference<TypedImage<P>> image = new TypedImage<P>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image->at(x, y) = value;
  return image;
}

zeImage::Irradiance irradianceOf(const zeImage::EnvironmentMap& map)
{
  zeImage::IrradianceAlg alg;
  alg.accumulate(map);
  zeImage::Irradiance irradiance;
  alg.getIrradiance(irradiance);
  return irradiance;
}

const zeLinear::Vector directions[] = {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0.6, 0, -0.8}, {0, 0.8, 0.6}};

TEST(EnvironmentMap, LayoutFollowsTheImageShape)
{
  struct Case {
    const char* name;
    ze::Reference<zeImage::Image> image;
    bool made;
    bool cross;
  };
  const Case cases[] = {
      {"cross of 8 x 8 faces", new Float3Image(24, 32), true, true},
      {"latitude-longitude", new TypedImage<Byte4>(16, 8), true, false},
      {"grey floats", new TypedImage<float>(4, 2), true, false},
      {"empty image", new Float3Image(0, 0), false, false},
      {"null image", nullptr, false, false},
  };
  for (const Case& c : cases) {
    const auto map = zeImage::newEnvironmentMap(c.image);
    EXPECT_EQ(bool(map), c.made) << c.name;
    EXPECT_EQ(dynamic_cast<zeImage::CrossMap*>(map.get()) != nullptr, c.cross) << c.name;
  }
}

TEST(EnvironmentMap, TexelsCoverTheWholeSphere)
{
  for (auto image : {ze::Reference<zeImage::Image>(new Float3Image(6, 8)), ze::Reference<zeImage::Image>(new Float3Image(7, 5))}) {
    double total = 0;
    zeImage::newEnvironmentMap(image)->forEachTexel(
        [&](const zeLinear::Vector&, double solidAngle, const FloatPixel3<float>&) { total += solidAngle; });
    EXPECT_NEAR(total, 4 * std::numbers::pi, 1e-9) << image->getWidth() << " x " << image->getHeight();
  }
}

TEST(Irradiance, OfAConstantEnvironmentIsThatConstant)
{
  const FloatPixel3<float> radiance{0.25f, 0.5f, 1.0f};
  struct Case {
    const char* name;
    ze::Reference<zeImage::Image> image;
    FloatPixel3<float> expected;
  };
  const Case cases[] = {
      {"cross", filled(12, 16, radiance), radiance},
      {"latitude-longitude", filled(64, 32, radiance), radiance},
      {"bytes", filled(64, 32, Byte4{51, 102, 255, 0}), {0.2f, 0.4f, 1.0f}},
  };
  for (const Case& c : cases) {
    const auto irradiance = irradianceOf(*zeImage::newEnvironmentMap(c.image));
    for (const auto& n : directions) {
      const auto e = irradiance.evaluate(n);
      EXPECT_NEAR(e.r, c.expected.r, 1e-3) << c.name;
      EXPECT_NEAR(e.g, c.expected.g, 1e-3) << c.name;
      EXPECT_NEAR(e.b, c.expected.b, 1e-3) << c.name;
    }
  }
  const auto black = zeImage::Irradiance().evaluate({0, 0, 1});
  EXPECT_EQ(black, (FloatPixel3<float>{}));
}

TEST(CrossMap, FacesLookTheirWay)
{
  // One lit face at a time: the irradiance is strongest along its axis.
  const zeLinear::Vector axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int face = 0; face < zeImage::CrossMap::numFaces; ++face) {
    auto map = zeImage::newEnvironmentMap(new Float3Image(12, 16));
    auto* cross = dynamic_cast<zeImage::CrossMap*>(map.get());
    ASSERT_TRUE(cross);
    ASSERT_TRUE(cross->pasteFace(*filled(4, 4, FloatPixel3<float>{1, 1, 1}), face));
    const auto irradiance = irradianceOf(*map);
    const float along = irradiance.evaluate(axes[face]).r;
    for (const auto& other : axes) {
      if (other == axes[face]) continue;
      EXPECT_LT(irradiance.evaluate(other).r, along) << "face " << face;
    }
  }
}

TEST(CrossMap, PasteRefusesWhatDoesNotFit)
{
  auto image = filled(12, 16, FloatPixel3<float>{});
  zeImage::CrossMap cross(image);
  const auto face = filled(4, 4, FloatPixel3<float>{1, 2, 3});
  struct Case {
    const char* name;
    const Float3Image& face;
    int number;
  };
  const auto larger = filled(8, 8, FloatPixel3<float>{1, 2, 3});
  const Case cases[] = {{"face number below 0", *face, -1}, {"face number 6", *face, 6}, {"larger face", *larger, 0}};
  for (const Case& c : cases) EXPECT_FALSE(cross.pasteFace(c.face, c.number)) << c.name;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_EQ(image->at(x, y), (FloatPixel3<float>{}));

  // -Z is stored turned by half a turn at the bottom of the cross.
  auto corner = filled(4, 4, FloatPixel3<float>{});
  corner->at(0, 0) = {1, 1, 1};
  ASSERT_TRUE(cross.pasteFace(*corner, 5));
  EXPECT_EQ(image->at(7, 15), (FloatPixel3<float>{1, 1, 1}));
  ASSERT_TRUE(cross.pasteFace(*corner, 4));
  EXPECT_EQ(image->at(4, 4), (FloatPixel3<float>{1, 1, 1}));

  zeImage::CrossMap bytes(new TypedImage<Byte4>(12, 16));
  EXPECT_FALSE(bytes.pasteFace(*face, 0));
}

TEST(ImageConvert, BytesBecomeFractions)
{
  const auto from = filled(2, 1, Byte4{0, 51, 255, 7});
  Float3Image to(2, 1);
  ASSERT_TRUE(zeImage::imageConvert(*from, to));
  EXPECT_EQ(to.at(1, 0), (FloatPixel3<float>{0.0f, 0.2f, 1.0f}));

  Float3Image wrongSize(1, 2);
  EXPECT_FALSE(zeImage::imageConvert(*from, wrongSize));
  EXPECT_EQ(wrongSize.at(0, 1), (FloatPixel3<float>{}));
  EXPECT_FALSE(zeImage::imageConvert(Float3Image(2, 1), to));
}

}  // namespace
