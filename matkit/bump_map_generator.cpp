/*
 * Turns a texture into a bump image in two passes: first one brightness value per pixel, then the
 * differences between each pixel's neighbours. The second pass needs the whole height field,
 * because it reads rows above and below and wraps at the edges.
 */
#include "matkit/bump_map_generator.h"

#include "platform/reskit/external_resource.h"
#include "platform/reskit/image_key_accessor.h"

#include <vector>

namespace voMAT {

namespace {

using Bump = zeImage::FloatPixel2<float>;

// The channels are summed as int, so three bytes cannot overflow; 765 is 3 * 255, which keeps
// heights in 0..1. The fourth channel is ignored. A pixel (255, 0, 0) gives 1/3.
std::vector<float> heightField(const zeImage::TypedImage<zeImage::Byte4>& texture)
{
  const std::size_t count = std::size_t(texture.getWidth()) * texture.getHeight();
  std::vector<float> heights(count);
  const zeImage::Byte4* pixels = texture.getPixels();
  for (std::size_t i = 0; i < count; ++i)
    heights[i] = float(pixels[i].r + pixels[i].g + pixels[i].b) / 765.0f;
  return heights;
}

std::vector<Bump> gradients(const std::vector<float>& heights, int w, int h)
{
  std::vector<Bump> bump(std::size_t(w) * h);
  auto at = [&](int x, int y) { return heights[std::size_t(y) * w + x]; };
  for (int y = 0; y < h; ++y) {
    const int up = y == 0 ? h - 1 : y - 1, down = y == h - 1 ? 0 : y + 1;
    for (int x = 0; x < w; ++x) {
      const int left = x == 0 ? w - 1 : x - 1, right = x == w - 1 ? 0 : x + 1;
      // With heights 0.2 on the left and 0.6 on the right, dx is 0.4 and the stored value 0.3.
      // Along a side of one or two pixels both neighbours are the same pixel, so the result is
      // 0.5.
      const float dx = at(right, y) - at(left, y);
      const float dy = at(x, down) - at(x, up);
      bump[std::size_t(y) * w + x] = {0.5f - 0.5f * dx, 0.5f - 0.5f * dy};
    }
  }
  return bump;
}

}  // namespace

BumpMapGenerator::~BumpMapGenerator() = default;

ze::Reference<zeImage::Image> BumpMapGenerator::onGenerate(const Inputs& inputs) const
{
  if (inputs.empty()) return {};
  const voRES::ImageKeyAccessor source(inputs.front());
  const auto* texture = zeImage::asTyped<zeImage::Byte4>(source.getImage().get());
  // An image without pixels gives null too, not an empty bump image.
  if (!texture || texture->getWidth() == 0 || texture->getHeight() == 0) return {};
  const int w = texture->getWidth(), h = texture->getHeight();
  const std::size_t pixels = std::size_t(w) * h;

  const ze::Reference<voRES::ExternalResource> heightBytes = new voRES::ExternalResource(pixels * sizeof(float));
  std::vector<float> heights = heightField(*texture);
  const ze::Reference<voRES::ExternalResource> bumpBytes = new voRES::ExternalResource(pixels * sizeof(Bump));
  std::vector<Bump> bump = gradients(heights, w, h);
  heights = {};
  return new zeImage::TypedImage<Bump>(std::move(bump), w, h);
}

}  // namespace voMAT
