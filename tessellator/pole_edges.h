#pragma once
// Which trimming edges of a face are degenerate: edges that the face's
// surface maps to a single point (a pole), sampled as one shared vertex.

struct nu_tedge;

namespace zeTess {

// True when te is a pole edge, decided in this order: a tedge with a twin
// is not; one without its own 3-D edge is; on a surface without u or v
// pole flags it is not; a pcurve of more than one spline, or of one spline
// with two or more spans above degree 1, is not; otherwise it is when the
// surface reports a pole at the pcurve's first control point and the same
// pole at its last one. A null tedge, or one without face, surface or
// spline pcurve that reaches the last tests, is not. Constant cost; reads
// only.
bool isPoleEdge(const nu_tedge* te);

}  // namespace zeTess
