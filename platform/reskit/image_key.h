#pragma once
// voRES::ImageKeyData: the base of the key data of images in the key/resource
// cache; the resource of an image key is a voRES::ImageResource.
// voRES::ImageKey: a cache handle on an image key.
//
// compareImageKeys orders two handles: an empty key (no shim, or one whose
// key has left the cache) is less than a present one, two empty keys are
// equal, and two present ones order as their key data (KeyData::compare).

#include "corekit/cache_key.h"
#include "corekit/cache_key_data.h"

namespace voRES {

class ImageKeyData : public zeKRCache::KeyData {
public:
  ~ImageKeyData() override;
};

using ImageKey = zeKRCache::Key<ImageKeyData>;

int compareImageKeys(const ImageKey& a, const ImageKey& b);

}  // namespace voRES
