/*
 * Checks that TypedImage reports pixel type and size from its template argument, adopts a vector's
 * storage, and is handed back typed by asTyped only on an exact pixel type match.
 */
#include "platform/imagekit/image.h"

#include <gtest/gtest.h>

namespace {

TEST(Image, TypedImagesCarryTheirPixelTypeAndSize)
{
  ze::Reference<zeImage::Image> rgba = new zeImage::TypedImage<zeImage::Byte4>(3, 2);
  EXPECT_EQ(rgba->getPixelType(), 1);
  EXPECT_EQ(rgba->getBytesPerPixel(), 4);
  // 3 * 2 pixels of 4 bytes each.
  EXPECT_EQ(rgba->getSizeInBytes(), 24u);
  EXPECT_EQ(zeImage::TypedImage<float>(2, 2).getPixelType(), 5);
  EXPECT_EQ(zeImage::TypedImage<zeImage::FloatPixel3<float>>(1, 1).getBytesPerPixel(), 12);
  // A negative side counts as no pixels, so the size doesn't wrap to a huge unsigned number.
  EXPECT_EQ(zeImage::TypedImage<float>(-4, 2).getSizeInBytes(), 0u);
}

TEST(Image, TakesOverABufferRowByRow)
{
  std::vector<float> pixels{0, 1, 2, 3, 4, 5};
  const float* data = pixels.data();
  zeImage::TypedImage<float> image(std::move(pixels), 3, 2);
  // The same address shows the vector was moved in, not copied.
  EXPECT_EQ(image.getPixels(), data);
  // Row 1 starts at element 3, so (2, 1) is element 1 * 3 + 2 = 5.
  EXPECT_EQ(image.at(2, 1), 5.0f);
  EXPECT_EQ(image.at(0, 1), 3.0f);
}

TEST(Image, TypedViewOnlyForTheSamePixelType)
{
  zeImage::TypedImage<zeImage::Byte4> rgba(1, 1);
  zeImage::Image* untyped = &rgba;
  EXPECT_EQ(zeImage::asTyped<zeImage::Byte4>(untyped), &rgba);
  EXPECT_EQ(zeImage::asTyped<float>(untyped), nullptr);
  EXPECT_EQ(zeImage::asTyped<float>(static_cast<zeImage::Image*>(nullptr)), nullptr);
}

}  // namespace
