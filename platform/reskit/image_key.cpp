/*
 * Orders two image keys by presence first, then by their data.
 */
#include "platform/reskit/image_key.h"

namespace voRES {

ImageKeyData::~ImageKeyData() = default;

int compareImageKeys(const ImageKey& a, const ImageKey& b)
{
  const auto da = a.keyData(), db = b.keyData();
  // Empty against present gives 0 - 1 = -1.
  if (!da || !db) return int(bool(da)) - int(bool(db));
  return da->compare(*db);
}

}  // namespace voRES
