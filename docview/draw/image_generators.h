#pragma once
// Procedural image generators the shell hands to the image cache, over
// 4-byte images (red, green, blue, alpha), reading the first input key:
// - ReplaceColorGenerator(colour): the input's alpha with every colour the
//   given one;
// - MultColorGenerator(colour): red, green and blue multiplied by the
//   colour's (clamped to a byte; alpha kept);
// - ResampleGenerator(n): resized (filtered) so that the longer side is n,
//   the other side rounded, exact halves down;
// - PremultAlphaGenerator: colours scaled by alpha / 255 (rounded);
// - SolidColorGenerator(colour, width, height): a filled image.
// Colour components become bytes as the integer part of 255 c, kept within
// 0 to 255. An input without an image, or of another pixel layout, gives no
// image. Size predictions: the input's own for the replacing, multiplying and
// premultiplying generators; width x height x 4 for the solid colour; for
// resampling, the output size from the input's pixel size (not known, and
// no prediction, when the input has no image).
// hasPremultAlpha: whether no pixel of the key's image has a colour byte
// above its alpha (true for an image without pixels or a key without one).
// One pass over the pixels each.

#include "platform/basekit/color.h"
#include "platform/reskit/image_generator.h"
#include "platform/reskit/image_generator_params.h"

namespace voDMG {

class ReplaceColorGenerator : public voRES::ImageGenerator1<zeUtil::Color> {
public:
  explicit ReplaceColorGenerator(const zeUtil::Color& color) : ImageGenerator1(color) {}
  bool hasPredeterminedSize(const Inputs& inputs) const override;
  std::uint32_t getPredeterminedSize(const Inputs& inputs) const override;
  ze::Reference<zeImage::Image> onGenerate(const Inputs& inputs) const override;
};

class MultColorGenerator : public voRES::ImageGenerator1<zeUtil::Color> {
public:
  explicit MultColorGenerator(const zeUtil::Color& color) : ImageGenerator1(color) {}
  bool hasPredeterminedSize(const Inputs& inputs) const override;
  std::uint32_t getPredeterminedSize(const Inputs& inputs) const override;
  ze::Reference<zeImage::Image> onGenerate(const Inputs& inputs) const override;
};

class ResampleGenerator : public voRES::ImageGenerator1<int> {
public:
  explicit ResampleGenerator(int size) : ImageGenerator1(size) {}
  bool hasPredeterminedSize(const Inputs& inputs) const override;
  std::uint32_t getPredeterminedSize(const Inputs& inputs) const override;
  ze::Reference<zeImage::Image> onGenerate(const Inputs& inputs) const override;

  // The output size for an input of w x h.
  static void resampledSize(int n, int w, int h, int& width, int& height);
};

class PremultAlphaGenerator : public voRES::ImageGenerator0 {
public:
  bool hasPredeterminedSize(const Inputs& inputs) const override;
  std::uint32_t getPredeterminedSize(const Inputs& inputs) const override;
  ze::Reference<zeImage::Image> onGenerate(const Inputs& inputs) const override;
};

class SolidColorGenerator : public voRES::ImageGenerator3<zeUtil::Color, int, int> {
public:
  SolidColorGenerator(const zeUtil::Color& color, int width, int height) : ImageGenerator3(color, width, height) {}
  bool hasPredeterminedSize(const Inputs&) const override { return true; }
  std::uint32_t getPredeterminedSize(const Inputs& inputs) const override;
  ze::Reference<zeImage::Image> onGenerate(const Inputs& inputs) const override;
};

bool hasPremultAlpha(const voRES::ImageKey& key);

}  // namespace voDMG
