#pragma once
// zeImage::resize(source, width, height, filter): a new width x height copy
// of a 4-byte (Byte4) image. With filter, each output pixel is the bilinear
// blend of the source around the point its centre maps to (edges clamped);
// without, the nearest source pixel. Null for another pixel layout, an empty
// source or a non-positive size. O(width x height).

#include "platform/basekit/reference.h"
#include "platform/imagekit/image.h"

namespace zeImage {

ze::Reference<Image> resize(const Image& source, int width, int height, bool filter);

}  // namespace zeImage
