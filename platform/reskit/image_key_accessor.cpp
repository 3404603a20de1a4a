#include "platform/reskit/image_key_accessor.h"

#include "corekit/cache_manager.h"
#include "platform/reskit/image_resource.h"

namespace voRES {

ImageKeyAccessor::ImageKeyAccessor(const ImageKey& key)
{
  const auto& shim = key.shim();
  zeKRCache::Manager* manager = shim ? shim->manager() : nullptr;
  if (!manager) return;
  // Locked before the build, so the build's own limit check cannot drop it.
  manager->lockResource(shim);
  locked_ = shim;
  const ze::Reference<zeKRCache::Resource> resource = manager->accessResource(shim);
  if (const auto* images = dynamic_cast<const ImageResource*>(resource.get())) image_ = images->getImage();
}

ImageKeyAccessor::~ImageKeyAccessor()
{
  if (locked_ && locked_->manager()) locked_->manager()->unlockResource(locked_);
}

}  // namespace voRES
