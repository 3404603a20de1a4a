/*
 * Generates ramp strips and bump images through the cache and compares their pixels with values
 * worked out by hand. The helpers open a key with an accessor, which makes the cache generate the
 * image, and copy the pixels out before the accessor goes. An image of another type gives an empty
 * vector, so a failed generation shows up as a wrong size. Several tests compare shims instead of
 * pixels, to tell whether two keys are one cache entry.
 */
#include "matkit/blinn.h"
#include "matkit/ramp.h"

#include "platform/reskit/image_key_accessor.h"
#include "testing/image_cache_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using imagetest::ImageCacheTest;
using zeImage::Byte4;
using Bump = zeImage::FloatPixel2<float>;

const zeUtil::Color black{0, 0, 0, 1}, white{1, 1, 1, 1}, red{1, 0, 0, 1}, blue{0, 0, 1, 1};

// The strip of a ramp image, top to bottom.
std::vector<Byte4> strip(const voRES::ImageKey& key)
{
  const voRES::ImageKeyAccessor access(key);
  const auto* image = zeImage::asTyped<Byte4>(access.getImage().get());
  // A missing image, one that is not Byte4 or one wider than a pixel all end as an empty strip.
  if (!image || image->getWidth() != 1) return {};
  return {image->getPixels(), image->getPixels() + image->getHeight()};
}

class ProceduralImages : public ImageCacheTest {
protected:
  // The bump image of a texture, through a Blinn material; w its width.
  std::vector<Bump> bumpOf(ze::Reference<zeImage::Image> texture, int& w)
  {
    // The material lives just as long as this call and releases its bump when it ends, so the
    // pixels are returned as a copy. The accessor is declared later and so lets go first.
    voMAT::Blinn blinn;
    blinn.setTexture(pictureKey(std::move(texture)), {});
    const voRES::ImageKeyAccessor access(blinn.getBump());
    const auto* image = zeImage::asTyped<Bump>(access.getImage().get());
    if (!image) return {};
    w = image->getWidth();
    return {image->getPixels(), image->getPixels() + std::size_t(w) * image->getHeight()};
  }
};

TEST_F(ProceduralImages, RampStrips)
{
  struct Case {
    const char* name;
    zeUtil::Color first, last;
    std::vector<std::pair<double, zeUtil::Color>> entries;
    int size;
    std::vector<Byte4> expected;
  };
  // In the second row the stops 0, 0.5 and 1 cut two pixels into segments of one pixel each. Such
  // a segment shows its first colour, so the strip is black and red and the white never appears.
  // In the fourth row -0.5 and 1.5 become 0 and 1, which are taken, so red and blue are dropped.
  const Case cases[] = {
      {"black to white", black, white, {}, 4, {{0, 0, 0, 255}, {85, 85, 85, 255}, {170, 170, 170, 255}, {255, 255, 255, 255}}},
      {"one pixel per segment", black, white, {{0.5, red}}, 2, {{0, 0, 0, 255}, {255, 0, 0, 255}}},
      {"an entry at 0 keeps the first colour", black, white, {{0, red}}, 2, {{0, 0, 0, 255}, {255, 255, 255, 255}}},
      {"positions outside 0..1 are clamped", black, white, {{-0.5, red}, {1.5, blue}}, 2,
       {{0, 0, 0, 255}, {255, 255, 255, 255}}},
      {"a single pixel", red, blue, {}, 1, {{255, 0, 0, 255}}},
  };
  for (const Case& c : cases) {
    voMAT::Ramp ramp(c.first, c.last);
    for (const auto& [position, colour] : c.entries) ramp.addEntry(position, colour);
    EXPECT_EQ(strip(ramp.generateImage(c.size)), c.expected) << c.name;
  }
}

TEST_F(ProceduralImages, RampSizeBelowOneMakesNothing)
{
  voMAT::Ramp ramp(black, white);
  for (int size : {0, -3}) EXPECT_TRUE(ramp.generateImage(size).isEmpty()) << size;
  EXPECT_EQ(manager().numKeys(), 0);
  // A refused size must leave no trace: the next valid one still makes the image.
  EXPECT_EQ(strip(ramp.generateImage(2)).size(), 2u);
}

TEST_F(ProceduralImages, RampKeepsItsFirstKey)
{
  voMAT::Ramp ramp(black, white);
  const voRES::ImageKey first = ramp.generateImage(4);
  // The size 16 is ignored, because the key made for size 4 is handed out again.
  EXPECT_EQ(ramp.generateImage(16).shim(), first.shim());
  EXPECT_EQ(strip(first).size(), 4u);
}

TEST_F(ProceduralImages, DistinctRampsNeverShareAnImage)
{
  voMAT::Ramp dark(black, black), light(white, white);
  const voRES::ImageKey a = dark.generateImage(2), b = light.generateImage(2);
  // Both ramps have the same size and no inputs, so the generator alone has to keep their keys
  // apart.
  EXPECT_NE(a.shim(), b.shim());
  EXPECT_EQ(strip(a)[0], (Byte4{0, 0, 0, 255}));
  EXPECT_EQ(strip(b)[0], (Byte4{255, 255, 255, 255}));
}

TEST_F(ProceduralImages, LaterEntriesShowOnTheNextGeneration)
{
  voMAT::Ramp ramp(black, white);
  // Copied before any key exists, so the two ramps share the generator but the copy holds no key
  // yet.
  voMAT::Ramp copy(ramp);
  const voRES::ImageKey key = ramp.generateImage(2);
  // Reading the strip puts the image in the cache, so the entry added next cannot show until that
  // image is dropped.
  EXPECT_EQ(strip(key)[1], (Byte4{255, 255, 255, 255}));
  copy.addEntry(0.5, red);  // the copy shares the description
  manager().clearResource(key.shim());
  // With stops at 0, 0.5 and 1 the second of two pixels begins the segment that starts at red.
  EXPECT_EQ(strip(key)[1], (Byte4{255, 0, 0, 255}));
  // The copy has no key of its own and makes one here; the same generator and inputs lead it to
  // the entry already in the cache.
  EXPECT_EQ(copy.generateImage(8).shim(), key.shim());
}

TEST_F(ProceduralImages, BumpOfAFlatTextureIsHalfEverywhere)
{
  // Sides of one pixel are included because there a pixel's neighbours wrap round to the pixel
  // itself.
  for (auto [w, h] : {std::pair(5, 3), std::pair(1, 4), std::pair(1, 1)}) {
    int width = 0;
    const auto bump = bumpOf(imagetest::solidImage(w, h, {90, 30, 200, 7}), width);
    ASSERT_EQ(bump.size(), std::size_t(w) * h);
    EXPECT_EQ(width, w);
    // No slope is stored as 0.5, the middle of the range, whatever the colour or alpha of the
    // texture.
    for (const Bump& b : bump) EXPECT_EQ(b, (Bump{0.5f, 0.5f})) << w << " x " << h;
  }
}

TEST_F(ProceduralImages, BumpFollowsTheSlopeAndWrapsAround)
{
  // Height rises to the right: 0, 1/3, 2/3, 1 (a ramp of grey bytes).
  ze::Reference<zeImage::TypedImage<Byte4>> texture = new zeImage::TypedImage<Byte4>(4, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      const auto v = std::uint8_t(85 * x);
      texture->at(x, y) = {v, v, v, 255};
    }
  int w = 0;
  const auto bump = bumpOf(texture, w);
  ASSERT_EQ(bump.size(), 8u);
  // The height is the sum of the three colour bytes over 3 × 255, so grey 85 gives 255 / 765.
  const float third = float(255) / 765;
  // Each value is 0.5 less half the difference between the right and left neighbours: here 0.5 -
  // 0.5 × 2/3, about 0.167.
  EXPECT_FLOAT_EQ(bump[1].x, 0.5f - 0.5f * (2 * third));  // inside the rise
  EXPECT_FLOAT_EQ(bump[2].x, 0.5f - 0.5f * (2 * third));
  // Column 0 has 1/3 on its right and, wrapped round, 1 on its left, which gives 0.5 + 1/3, about
  // 0.833.
  EXPECT_FLOAT_EQ(bump[0].x, 0.5f - 0.5f * (third - 1));  // wraps to the last column
  EXPECT_FLOAT_EQ(bump[3].x, 0.5f - 0.5f * (0 - 2 * third));
  // Both rows are the same, so there is no slope in y.
  for (const Bump& b : bump) EXPECT_EQ(b.y, 0.5f);
}

TEST_F(ProceduralImages, BumpOfATextureWithoutBytesIsNoImage)
{
  int w = -1;
  // Bump images are made from byte pixels; a float texture and one of 0 x 0 pixels must both come
  // back without any pixels.
  EXPECT_TRUE(bumpOf(new zeImage::TypedImage<float>(2, 2), w).empty());
  EXPECT_TRUE(bumpOf(new zeImage::TypedImage<Byte4>(0, 0), w).empty());
}

}  // namespace
