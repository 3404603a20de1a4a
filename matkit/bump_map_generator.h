#pragma once
// voMAT::BumpMapGenerator (private to matkit): the bump image of a texture,
// the first input key.
//
// The texture's brightness, (red + green + blue) / 765, is read as a height
// field; the bump image holds, per pixel, two floats: 0.5 - 0.5 × the
// height difference across the pixel along x, then along y, with neighbours
// wrapping around the edges (a flat texture gives 0.5 everywhere). The
// result is a FloatPixel2<float> image of the texture's size.
//
// Returns null when the input has no image or its pixels are not Byte4.
// The two temporary buffers are announced to the cache while they exist.
// O(pixels).

#include "platform/reskit/image_generator.h"

namespace voMAT {

class BumpMapGenerator : public voRES::ImageGenerator0 {
public:
  ~BumpMapGenerator() override;
  ze::Reference<zeImage::Image> onGenerate(const Inputs& inputs) const override;
};

}  // namespace voMAT
