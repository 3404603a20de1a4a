/*
 * Holds a shared reference to one image and reports its byte size.
 */
#include "platform/reskit/image_resource.h"

#include <algorithm>
#include <limits>

namespace voRES {

ImageResource::ImageResource(ze::Reference<zeImage::Image> image, bool proxy)
    : zeKRCache::Resource(proxy), image_(std::move(image))
{
}

ImageResource::~ImageResource() = default;

std::uint32_t ImageResource::onGetSize() const
{
  if (!image_) return 0;
  // Clamped, since a plain cast would turn 4 GiB into 0.
  return std::uint32_t(std::min<std::size_t>(image_->getSizeInBytes(), std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace voRES
