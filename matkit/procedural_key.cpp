/*
 * Enters a generator and its inputs in the cache as one key, and takes such a key's image out
 * again.
 */
#include "matkit/procedural_key.h"

#include "corekit/cache_manager.h"
#include "platform/reskit/procedural_image_key_data.h"

namespace voMAT {

voRES::ImageKey newCachedProceduralKey(const ze::Reference<const voRES::ImageGenerator>& generator,
                                       voRES::ImageGenerator::Inputs inputs)
{
  const voRES::ImageKey key(zeKRCache::getKeyResourceManager(),
                            new voRES::ProceduralImageKeyData(generator, std::move(inputs)),
                            zeKRCache::Shim::Cached);
  return key.keyData() ? key : voRES::ImageKey();
}

void releaseCachedImage(voRES::ImageKey& key)
{
  // The image goes first, because reset() gives up the shim through which its manager is reached.
  if (key.shim() && key.shim()->manager()) key.shim()->manager()->clearResource(key.shim());
  key.reset();
}

}  // namespace voMAT
