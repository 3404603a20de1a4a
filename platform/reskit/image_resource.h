#pragma once
// voRES::ImageResource: the cache resource of an image key: one image,
// shared (never copied). Its size is the image's bytes, or 0 for a proxy,
// whose pixels belong to someone else (a document's picture) and are not the
// cache's to count. The image may be null (a key whose source has no image).

#include "corekit/cache_resource.h"
#include "platform/basekit/reference.h"
#include "platform/imagekit/image.h"

namespace voRES {

class ImageResource : public zeKRCache::Resource {
public:
  explicit ImageResource(ze::Reference<zeImage::Image> image, bool proxy = false);
  ~ImageResource() override;

  const ze::Reference<zeImage::Image>& getImage() const noexcept { return image_; }
  std::uint32_t onGetSize() const override;

private:
  ze::Reference<zeImage::Image> image_;
};

}  // namespace voRES
