#pragma once
// The bodies of the compact spline and compact surface packets: three
// sub-packets each, written and read by the packet writer and reader (and
// usable inside a client's own packets).
//
// Compact spline: (int spans, int degree, int form, int dim, bool
// rational); every control point in order as one array of dimh doubles;
// the n + 2m + 1 knots t(-m) .. t(n + m), one double each.
// Compact surface: (int dim, int uDegree, int vDegree, int uSpans, int
// vSpans, bool rational, int uForm, int vForm); the control points row by
// row (v outer, u inner), dimh doubles each; the u knots from the lowest;
// the v knots.
//
// Readers: false, with the read refused (ioReadContext::refuse) or failed
// by the layer, for a degree outside 1 .. 32, fewer than one span, a
// dimension a compact object cannot hold (splines 1 .. 4; surfaces at
// least 1 with at most four values per point, the weight included),
// counts that the sub-packet's bytes cannot hold (checked before the
// object's block is allocated), a control point of another
// width, or knots that are not finite or decrease. The object is then left
// empty. Stored control values that are NaN or infinite read as 1.0.
// Writers answer the context's status. Costs: linear in the object's size.

#include "platform/basekit/io/read_context.h"
#include "platform/basekit/io/write_context.h"

namespace zeNU {

class nuCompactSpline;
class nuCompactSurface;

bool writeCompactSpline(ioWriteContext& w, const nuCompactSpline& cs);
bool readCompactSpline(ioReadContext& r, nuCompactSpline& cs);
bool writeCompactSurface(ioWriteContext& w, const nuCompactSurface& cs);
bool readCompactSurface(ioReadContext& r, nuCompactSurface& cs);

}  // namespace zeNU
