#include "matkit/flat.h"

namespace voMAT {

Flat::~Flat() = default;

}  // namespace voMAT
