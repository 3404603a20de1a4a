/*
 * Computes the pixels of derived images and predicts their size in bytes. The replacing,
 * multiplying and premultiplying generators share eachPixel, which copies the first input and lets
 * a small function rewrite every pixel of the copy, so the source stays untouched. Resampling
 * takes its dimensions from resampledSize both when predicting and when generating, which keeps
 * the two in step. Inputs after the first are ignored, and a null result means that the input
 * could not be used.
 */
#include "docview/draw/image_generators.h"

#include "platform/imagekit/resize.h"
#include "platform/reskit/external_resource.h"
#include "platform/reskit/image_key_accessor.h"

#include <algorithm>
#include <cmath>

namespace voDMG {

namespace {

using Byte4Image = zeImage::TypedImage<zeImage::Byte4>;

// The first input's image when it is a 4-byte image, else null.
ze::Reference<Byte4Image> sourceImage(const voRES::ImageGenerator::Inputs& inputs)
{
  // The check must come first, since front() needs an element. The returned reference keeps the
  // image alive after the accessor is gone.
  if (inputs.empty()) return nullptr;
  const voRES::ImageKeyAccessor accessor(inputs.front());
  return ze::Reference<Byte4Image>(dynamic_cast<Byte4Image*>(accessor.getImage().get()));
}

// The integer part of 255 c, kept within a byte.
std::uint8_t colorByte(float c)
{
  const float scaled = 255.0f * c;
  // Written as a negated comparison so that NaN also ends at 0; converting it to a byte would be
  // undefined. For example, 0.5 gives 127.5 and so 127.
  if (!(scaled > 0.0f)) return 0;
  return scaled >= 255.0f ? 255 : static_cast<std::uint8_t>(scaled);
}

// A byte times a factor, formed in single precision, clamped and truncated.
std::uint8_t scaledByte(std::uint8_t v, float k)
{
  // A factor above 1 can leave the byte range: 200 x 1.5 = 300 becomes 255, while 101 x 0.5 = 50.5
  // becomes 50.
  const float p = static_cast<float>(v) * k;
  if (!(p > 0.0f)) return 0;
  return p >= 255.0f ? 255 : static_cast<std::uint8_t>(p);
}

// These generators keep the input's dimensions and pixel layout, so the input's own prediction
// holds for their output. A key without data has no prediction.
bool firstInputHasSize(const voRES::ImageGenerator::Inputs& inputs)
{
  if (inputs.empty()) return false;
  const ze::Reference<voRES::ImageKeyData> data = inputs.front().keyData();
  return data && data->hasPredeterminedSize();
}

std::uint32_t firstInputSize(const voRES::ImageGenerator::Inputs& inputs)
{
  if (inputs.empty()) return 0;
  const ze::Reference<voRES::ImageKeyData> data = inputs.front().keyData();
  return data ? data->getPredeterminedSize() : 0;
}

// A copy of the source with each pixel changed by `change`.
template <class Change>
ze::Reference<zeImage::Image> eachPixel(const voRES::ImageGenerator::Inputs& inputs, Change change)
{
  const ze::Reference<Byte4Image> source = sourceImage(inputs);
  if (!source) return nullptr;
  // Stays in scope until the function returns, so it spans both the allocation of the copy and the
  // pixel loop.
  const voRES::ExternalResource working(source->getSizeInBytes());
  ze::Reference<Byte4Image> copy = new Byte4Image(*source);
  zeImage::Byte4* pixels = copy->getPixels();
  // Widening before the multiplication keeps the pixel count from overflowing int on very large
  // images.
  for (std::size_t i = 0, n = std::size_t(copy->getWidth()) * copy->getHeight(); i < n; ++i) change(pixels[i]);
  return copy;
}

}  // namespace

bool ReplaceColorGenerator::hasPredeterminedSize(const Inputs& inputs) const { return firstInputHasSize(inputs); }
std::uint32_t ReplaceColorGenerator::getPredeterminedSize(const Inputs& inputs) const { return firstInputSize(inputs); }

ze::Reference<zeImage::Image> ReplaceColorGenerator::onGenerate(const Inputs& inputs) const
{
  const zeUtil::Color& c = getParam1();
  const std::uint8_t r = colorByte(c.r), g = colorByte(c.g), b = colorByte(c.b);
  return eachPixel(inputs, [&](zeImage::Byte4& p) { p = {r, g, b, p.a}; });
}

bool MultColorGenerator::hasPredeterminedSize(const Inputs& inputs) const { return firstInputHasSize(inputs); }
std::uint32_t MultColorGenerator::getPredeterminedSize(const Inputs& inputs) const { return firstInputSize(inputs); }

ze::Reference<zeImage::Image> MultColorGenerator::onGenerate(const Inputs& inputs) const
{
  const zeUtil::Color& c = getParam1();
  return eachPixel(inputs, [&](zeImage::Byte4& p) {
    p = {scaledByte(p.r, c.r), scaledByte(p.g, c.g), scaledByte(p.b, c.b), p.a};
  });
}

void ResampleGenerator::resampledSize(int n, int w, int h, int& width, int& height)
{
  // Differs from std::round at exact halves: 2.5 becomes 2 here, and 2.6 becomes 3.
  auto round = [](double x) {
    const double f = std::floor(x);
    return static_cast<int>(x - f > 0.5 ? f + 1 : f);
  };
  // The longer side becomes n and the other keeps the proportion: n = 100 with 200 x 75 gives 100
  // x 37, as 37.5 rounds down. A square input takes the second branch and gives n x n.
  if (h < w) {
    width = n;
    height = round(double(n) / w * h);
  } else {
    height = n;
    width = round(double(n) / h * w);
  }
}

bool ResampleGenerator::hasPredeterminedSize(const Inputs& inputs) const
{
  // Unlike the other generators, this one needs the input's width and height, which a byte count
  // cannot supply, so it asks for the image itself.
  return !inputs.empty() && voRES::ImageKeyAccessor(inputs.front()).getImage();
}

std::uint32_t ResampleGenerator::getPredeterminedSize(const Inputs& inputs) const
{
  if (inputs.empty()) return 0;
  const voRES::ImageKeyAccessor source(inputs.front());
  if (!source.getImage() || source.xSize() <= 0 || source.ySize() <= 0) return 0;
  int width = 0, height = 0;
  resampledSize(getParam1(), source.xSize(), source.ySize(), width, height);
  // Clamping comes before the conversion, because a negative side would otherwise wrap to a huge
  // unsigned number. The 4 is the bytes per pixel.
  return static_cast<std::uint32_t>(std::max(width, 0)) * static_cast<std::uint32_t>(std::max(height, 0)) * 4u;
}

ze::Reference<zeImage::Image> ResampleGenerator::onGenerate(const Inputs& inputs) const
{
  const ze::Reference<Byte4Image> source = sourceImage(inputs);
  if (!source || source->getWidth() <= 0 || source->getHeight() <= 0) return nullptr;
  int width = 0, height = 0;
  resampledSize(getParam1(), source->getWidth(), source->getHeight(), width, height);
  const voRES::ExternalResource working(std::size_t(std::max(width, 0)) * std::max(height, 0) * 4);
  return zeImage::resize(*source, width, height, true);
}

bool PremultAlphaGenerator::hasPredeterminedSize(const Inputs& inputs) const { return firstInputHasSize(inputs); }
std::uint32_t PremultAlphaGenerator::getPredeterminedSize(const Inputs& inputs) const { return firstInputSize(inputs); }

ze::Reference<zeImage::Image> PremultAlphaGenerator::onGenerate(const Inputs& inputs) const
{
  // Adding 127 before the division rounds to nearest: colour 3 at alpha 128 gives 384 / 255 = 1.51
  // and so 2, where plain division gives 1. The products are formed in int, so they cannot
  // overflow a byte, and the result never exceeds the alpha, which is what hasPremultAlpha tests.
  auto scale = [](std::uint8_t c, std::uint8_t a) { return static_cast<std::uint8_t>((c * a + 127) / 255); };
  return eachPixel(inputs, [&](zeImage::Byte4& p) { p = {scale(p.r, p.a), scale(p.g, p.a), scale(p.b, p.a), p.a}; });
}

std::uint32_t SolidColorGenerator::getPredeterminedSize(const Inputs&) const
{
  return static_cast<std::uint32_t>(std::max(getParam2(), 0)) * static_cast<std::uint32_t>(std::max(getParam3(), 0)) * 4u;
}

ze::Reference<zeImage::Image> SolidColorGenerator::onGenerate(const Inputs&) const
{
  const zeUtil::Color& c = getParam1();
  const voRES::ExternalResource working(getPredeterminedSize({}));
  ze::Reference<Byte4Image> image = new Byte4Image(getParam2(), getParam3());
  const zeImage::Byte4 pixel{colorByte(c.r), colorByte(c.g), colorByte(c.b), colorByte(c.a)};
  // An image without a pixel buffer is returned unfilled.
  if (zeImage::Byte4* pixels = image->getPixels())
    std::fill(pixels, pixels + std::size_t(image->getWidth()) * image->getHeight(), pixel);
  return image;
}

// Tests a necessary condition, not a proof: an image with plain alpha also passes when its colours
// happen to be low, as (10, 10, 10, 200) does. One pixel such as (201, 0, 0, 200) is enough to
// fail. An image of another pixel layout counts as premultiplied.
bool hasPremultAlpha(const voRES::ImageKey& key)
{
  const voRES::ImageKeyAccessor accessor(key);
  const auto* image = dynamic_cast<const Byte4Image*>(accessor.getImage().get());
  if (!image) return true;
  const zeImage::Byte4* pixels = image->getPixels();
  for (std::size_t i = 0, n = std::size_t(image->getWidth()) * image->getHeight(); i < n; ++i)
    if (pixels[i].a < pixels[i].r || pixels[i].a < pixels[i].g || pixels[i].a < pixels[i].b) return false;
  return true;
}

}  // namespace voDMG
