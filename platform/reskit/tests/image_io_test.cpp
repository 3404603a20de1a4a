/*
 * Checks voRES::ImageIO in memory: a small image survives encodePNG followed by decodePNG, and
 * input that cannot be handled comes back as a null result.
 */
#include "platform/reskit/image_io.h"

#include <gtest/gtest.h>
#include <cstring>

namespace {

using Image4 = zeImage::TypedImage<zeImage::Byte4>;

TEST(ImageIO, PNGRoundTripKeepsEveryPixel)
{
  ze::Reference<Image4> image(new Image4(5, 3));
  // Colours vary along both axes (x * 50 reaches 200, y * 80 reaches 160) and alpha runs from 255
  // down to 251, so swapped axes or a dropped alpha would show.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) image->at(x, y) = {std::uint8_t(x * 50), std::uint8_t(y * 80), 7, std::uint8_t(255 - x)};
  voRES::ImageIO io;
  auto png = io.encodePNG(*image);
  ASSERT_TRUE(png.bytes);
  // The next check reads 8 bytes, so a shorter result must stop here.
  ASSERT_GT(png.length, 8u);
  EXPECT_EQ(std::memcmp(png.bytes.get(), "\x89PNG\r\n\x1a\n", 8), 0);
  auto back = io.decodePNG(png.bytes.get(), png.length);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->getWidth(), 5);
  EXPECT_EQ(back->getHeight(), 3);
  EXPECT_EQ(back->getPixelType(), Image4::pixelTypeCode);
  EXPECT_EQ(std::memcmp(back->getBytes(), image->getBytes(), image->getSizeInBytes()), 0);

  // Truncated or damaged bytes give no image, never a crash.
  for (std::size_t cut : {std::size_t(0), std::size_t(8), png.length / 2})
    EXPECT_FALSE(io.decodePNG(png.bytes.get(), cut)) << "cut at " << cut;
}

TEST(ImageIO, RefusesWhatItCannotEncode)
{
  voRES::ImageIO io;
  EXPECT_FALSE(io.encodePNG(zeImage::TypedImage<float>(4, 4)).bytes);
  EXPECT_FALSE(io.encodePNG(Image4(0, 0)).bytes);
  const unsigned char junk[] = "not a png at all";
  EXPECT_FALSE(io.decodePNG(junk, sizeof junk));
}

}  // namespace
