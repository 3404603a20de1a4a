#pragma once
// Free functions on compact surfaces: re-parametrisation, span counts and
// spans, nearly collapsed edges and their repair, the parameter scale that
// balances the two directions, and moves. An empty surface is left alone
// (counts and lengths 0, scales 1).

#include "nurbs/wrappers/compact_surface.h"
#include "platform/basekit/linear/affine_matrix.h"

namespace zeNU {

// Every knot (outer ones too) mapped linearly from the domains onto [uLo,
// uHi] × [vLo, vHi]; nothing when the four already are the domain ends.
void reparameterise(nuCompactSurface& s, double uLo, double uHi, double vLo, double vHi);
// Spans of non-zero length in u (v).
int numNonTrivialUSpans(const nuCompactSurface& s);
int numNonTrivialVSpans(const nuCompactSurface& s);
// The box (3 coordinates) of the control points of span (i, j): points i ..
// i + mu by j .. j + mv.
void extractSpanBBox(const nuCompactSurface& s, int i, int j, double* min, double* max);
// Span (i, j) as a one-span open surface in out (re-initialised unless it
// already has one span each way, the same degrees and dimh); its pole bits
// keep the edges of s that the span touches.
void extractSpan(const nuCompactSurface& s, int i, int j, nuCompactSurface& out);
// From the current pole bits: an open direction gets the bit of an edge
// whose control polygon (3 coordinates) is shorter than tol; with thorough,
// also (any form) an edge polygon 1000 times shorter than the longest edge
// polygon while the polygon next to it is over 100 times longer.
void isSrfEdgeAlmostPole(const nuCompactSurface& s, double tol, bool thorough, int& poleU, int& poleV);
// Collapses the control points of the nearly collapsed edges that
// isSrfEdgeAlmostPole(thorough) finds beyond the singular ones onto their
// average (3 coordinates; weights kept) and records the pole bits. True
// when something was collapsed. The caches are not reset.
bool adjustSrfEdgeAlmostPoles(nuCompactSurface& s, double tol);
// lu: the summed lengths of the rows' control polygons in u, divided by
// the number of rows less the bits of poleU (when positive); lv likewise
// over the columns in v with poleV.
void findApproximateSurfaceUVLength(const nuCompactSurface& s, double& lu, double& lv);
// Scales (su, sv), one of them 1, that make one parameter unit about as
// long in u as in v: (1, 1) when either length or their difference per
// unit is below epsilonTol.
void findGoodSurfaceUVParamScale(const nuCompactSurface& s, double& su, double& sv);
// The first three coordinates of every control point through the matrix;
// then modified().
void transform(nuCompactSurface& s, const zeLinear::AffineMatrix& m);
// Raises the degrees exactly, one step at a time through the kernel, to at
// least (uDegree, vDegree), each at most 32; nothing when they are already
// reached, and s is left as it was when the kernel cannot raise it (a
// direction not clamped at both ends).
void raiseDegree(nuCompactSurface& s, int uDegree, int vDegree);

}  // namespace zeNU
