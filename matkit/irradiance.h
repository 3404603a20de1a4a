#pragma once
// voMAT::computeIrradiance: the diffuse irradiance of an environment, given
// as one image (a vertical cross or a latitude-longitude map, see
// zeImage::newEnvironmentMap) or as a cube map of six Byte4 face images.
//
// For a cube map the faces are brightened by 2.5 (they are stored as
// display bytes) and pasted into a cross of face 0's size; a face without an
// image, not Byte4, or of another size than face 0 is left out (black)
// rather than overrunning the cross. When face 0 has no image or is not
// square, the result is a default (black) irradiance. The temporary buffers
// are announced to the cache while they exist. O(pixels).

#include "matkit/cube_map.h"
#include "platform/imagekit/image.h"
#include "platform/imagekit/irradiance.h"

namespace voMAT {

zeImage::Irradiance computeIrradiance(const ze::Reference<zeImage::Image>& image);
zeImage::Irradiance computeIrradiance(const ze::Reference<CubeMap>& cubeMap);

}  // namespace voMAT
