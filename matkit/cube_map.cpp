/*
 * Both accessors check the position before indexing, so an out-of-range number never reaches the
 * six-element array.
 */
#include "matkit/cube_map.h"

namespace voMAT {

CubeMap::~CubeMap() = default;

voRES::ImageKey CubeMap::getImage(int position) const
{
  return isPosition(position) ? images_[position] : voRES::ImageKey();
}

void CubeMap::setImage(int position, const voRES::ImageKey& image)
{
  if (isPosition(position)) images_[position] = image;
}

}  // namespace voMAT
