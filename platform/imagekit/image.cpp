#include "platform/imagekit/image.h"

namespace zeImage {

// The typed images the system uses are built once here.
template class TypedImage<Byte4>;
template class TypedImage<float>;
template class TypedImage<FloatPixel3<float>>;

}  // namespace zeImage
