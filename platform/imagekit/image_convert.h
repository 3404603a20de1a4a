#pragma once
// zeImage::imageConvert: copies a Byte4 image into a FloatPixel3<float> image
// of the same size, each of red, green and blue as byte / 255; alpha is
// dropped.
//
// Returns false, leaving `to` untouched, when `from` is not a Byte4 image or
// the two sizes differ (the caller sizes the target; a silent resize would
// hide a face or tile of the wrong size). O(pixels); never throws.

#include "platform/imagekit/image.h"

namespace zeImage {

bool imageConvert(const Image& from, TypedImage<FloatPixel3<float>>& to);

}  // namespace zeImage
