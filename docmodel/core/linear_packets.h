#pragma once
// The linear types in document files, as arrays of doubles:
//   Point2          2 (x, y)
//   Vector, Normal  3 (x, y, z)
//   Line, Plane     6 (origin, then direction or normal)
//   AffineMatrix    12 (storage order m0..m11)
// A normal read back is trusted as unit length when it is one within
// rounding, normalised otherwise (invalid when it is zero or not finite).
// Each returns the context's result; a failed read leaves the value's
// default.

#include "platform/basekit/io/read_context.h"
#include "platform/basekit/io/write_context.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/line.h"
#include "platform/basekit/linear/normal.h"
#include "platform/basekit/linear/plane.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/vector.h"

namespace voDMD {

bool writeLinear(ioWriteContext& w, const zeLinear::Point2& p);
bool writeLinear(ioWriteContext& w, const zeLinear::Vector& v);
bool writeLinear(ioWriteContext& w, const zeLinear::Normal& n);
bool writeLinear(ioWriteContext& w, const zeLinear::Line& line);
bool writeLinear(ioWriteContext& w, const zeLinear::Plane& plane);
bool writeLinear(ioWriteContext& w, const zeLinear::AffineMatrix& m);

bool readLinear(ioReadContext& r, zeLinear::Point2& p);
bool readLinear(ioReadContext& r, zeLinear::Vector& v);
bool readLinear(ioReadContext& r, zeLinear::Normal& n);
bool readLinear(ioReadContext& r, zeLinear::Line& line);
bool readLinear(ioReadContext& r, zeLinear::Plane& plane);
bool readLinear(ioReadContext& r, zeLinear::AffineMatrix& m);

}  // namespace voDMD
