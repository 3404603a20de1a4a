#include "matkit/texture.h"

namespace voMAT {

Texture::~Texture() = default;

}  // namespace voMAT
