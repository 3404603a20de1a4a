#pragma once
// The image keys of matkit's generated images: a procedural key of a
// generator and its inputs, made in the process's cache manager as a Cached
// key, so the image stays cached while memory allows and is generated again
// after it was dropped. Empty when the key could not be entered.
//
// releaseCachedImage: lets go of a Cached key this code made for itself.
// A Cached key keeps its image after its last handle is gone (until the
// memory limit or a clear takes it, and with no limit that is never); this
// drops the image now, so the key leaves the cache with the last handle. A
// holder elsewhere keeps a valid key whose image is remade on access.

#include "platform/reskit/image_generator.h"
#include "platform/reskit/image_key.h"

namespace voMAT {

voRES::ImageKey newCachedProceduralKey(const ze::Reference<const voRES::ImageGenerator>& generator,
                                       voRES::ImageGenerator::Inputs inputs = {});

void releaseCachedImage(voRES::ImageKey& key);

}  // namespace voMAT
