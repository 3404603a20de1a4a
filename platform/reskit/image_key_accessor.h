#pragma once
// voRES::ImageKeyAccessor: the image of an image key, held in memory for as
// long as the accessor lives. Construction locks the key's resource in its
// cache (so the memory limit cannot drop it meanwhile) and builds it if
// needed; destruction unlocks it. Made on the stack around one use.
//
// For an empty key, a key that has left the cache, or a resource without an
// image, getImage is null and xSize and ySize are 0.

#include "corekit/cache_shim.h"
#include "platform/basekit/reference.h"
#include "platform/imagekit/image.h"
#include "platform/reskit/image_key.h"

namespace voRES {

class ImageKeyAccessor {
public:
  explicit ImageKeyAccessor(const ImageKey& key);
  ImageKeyAccessor(const ImageKeyAccessor&) = delete;
  ImageKeyAccessor& operator=(const ImageKeyAccessor&) = delete;
  ~ImageKeyAccessor();

  const ze::Reference<zeImage::Image>& getImage() const noexcept { return image_; }
  int xSize() const noexcept { return image_ ? image_->getWidth() : 0; }
  int ySize() const noexcept { return image_ ? image_->getHeight() : 0; }

private:
  ze::Reference<zeKRCache::Shim> locked_;
  ze::Reference<zeImage::Image> image_;
};

}  // namespace voRES
