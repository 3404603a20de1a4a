#pragma once
// TransformOperation: the kinds of interactive transform, as bit values so that a
// matrix can be described by the set of operations it contains.

namespace zeLinear {

enum TransformOperation : int {
    transformNone = 0,
    transformTranslate = 1,
    transformRotate = 2,
    transformScale = 4,
    transformNonUniformScale = 8,
    transformFree = 16,
};

} // namespace zeLinear
