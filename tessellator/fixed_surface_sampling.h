#pragma once
// Fixed surface sampling: a surface sampled on a rectangular grid of
// parameter values, for tessellations that are not adaptive.
//
// A sample grid is three vectors: the u parameters (nu, ascending), the v
// parameters (nv, ascending) and nu x nv SurfaceSample values with u running
// fastest (the sample of (u_i, v_j) at index j nu + i).

#include "tessellator/surface_quad_tree.h"

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/point.h"

namespace zeGeom {
class CompactMesh;
}
namespace zeNU {
class nuCompactSurface;
}

namespace zeTess {

class TessellationProperties;

// Sampling: each of the next five clears and fills samples, uParams and
// vParams, prints its time at output level 3 and answers true. The counts are
// raised as the curve schemes raise them (curve_sampling.h), with each
// direction's degree and form, and parameters closer than minGap to their
// successor are thinned out (the first and last stay).
// Cost: one evaluation per sample, plus the curve samplings.

// nu x nv samples over the whole domain.
bool sample_surface_fixed_domain(const zeNU::nuCompactSurface& surface, bool flipNormal, int nu, int nv,
                                 ze::vector<SurfaceSample>& samples, ze::vector<double>& uParams,
                                 ze::vector<double>& vParams, double minGap);
// nu (nv) samples per knot span of each direction (2: the distinct knot
// values only).
bool sample_surface_fixed_span(const zeNU::nuCompactSurface& surface, bool flipNormal, int nu, int nv,
                               ze::vector<SurfaceSample>& samples, ze::vector<double>& uParams,
                               ze::vector<double>& vParams, double minGap);
// nu (nv) samples between the tangent breaks: the interior knots whose
// multiplicity reaches the degree and across which the surface is not G1
// (isG1AcrossULine / VLine).
bool sample_surface_G1_breaks(const zeNU::nuCompactSurface& surface, bool flipNormal, int nu, int nv,
                              ze::vector<SurfaceSample>& samples, ze::vector<double>& uParams,
                              ze::vector<double>& vParams, double minGap);
// The parameters the adaptive curve sampler picks, under the settings made
// adaptive, on the iso curve with the most samples among the middle one and
// those at the knots of the other direction (isoCurveParametersU / V); when
// both directions need no inner sample, those of the parameter diagonal in
// both.
// False when a direction got no parameters (the grid is built from what there
// is).
bool sample_surface_adaptive_midpoints(const zeNU::nuCompactSurface& surface, bool flipNormal,
                                       const TessellationProperties& settings, ze::vector<SurfaceSample>& samples,
                                       ze::vector<double>& uParams, ze::vector<double>& vParams);
// The settings' sample type picks the scheme (G1 breaks, per span, per span
// knots only, adaptive mid-points, else the whole domain) with the settings'
// number of samples.
bool sampleSurfaceBySampleType(const zeNU::nuCompactSurface& surface, bool flipNormal,
                               const TessellationProperties& settings, ze::vector<SurfaceSample>& samples,
                               ze::vector<double>& uParams, ze::vector<double>& vParams, double minGap);

// Evaluates the grid (no side normals) with one pooled evaluator and marks its
// border samples (markGridBoundarySamples).
// Cost: one evaluation per sample.
void sample_surface_grid(const zeNU::nuCompactSurface& surface, bool flipNormal, const ze::vector<double>& uParams,
                         const ze::vector<double>& vParams, ze::vector<SurfaceSample>& samples);
// Gives the first and last row and column, when they lie on the domain's
// border (within epsilonTol), the boundary bit, the pole bit when that edge is
// singular, and the seam bit when the direction is closed and neither of its
// edges is singular.
void markGridBoundarySamples(const zeNU::nuCompactSurface& surface, const ze::vector<double>& uParams,
                             const ze::vector<double>& vParams, ze::vector<SurfaceSample>& samples);
// The unit u derivatives from both sides agree within one degree at three
// points of the line (v at 1/5, 2/5 and 3/5 of the v domain); isG1AcrossVLine
// likewise.
bool isG1AcrossULine(const zeNU::nuCompactSurface& surface, double u);
bool isG1AcrossVLine(const zeNU::nuCompactSurface& surface, double v);
bool isoCurveParametersU(const zeNU::nuCompactSurface& surface, const TessellationProperties& settings,
                         ze::vector<zeLinear::Point>& points, ze::vector<double>& uParams);
bool isoCurveParametersV(const zeNU::nuCompactSurface& surface, const TessellationProperties& settings,
                         ze::vector<zeLinear::Point>& points, ze::vector<double>& vParams);

// The surface facade's non-adaptive road: the grid of the settings' sample
// type (minimum gap 1e-10) triangulated into mesh (triangulateSampleGrid, with
// strips when the settings ask for them).
// False when the sampling or the triangulation fails.
bool tesselateSurfaceFixed(const zeNU::nuCompactSurface& surface, bool flipNormal,
                           const TessellationProperties& settings, zeGeom::CompactMesh* mesh);

// The grid as a compact mesh: vertex k from sample k (position, (u, v),
// normal), two triangles per cell, (k, k + 1, k + nu + 1) and (k + nu + 1,
// k + nu, k) for k = j nu + i, rows from the bottom, counter-clockwise in
// (u, v). With dropPoleTriangles (a surface with pole edges, as its pole bits
// tell) a triangle with two or more vertices carrying a pole bit is left out.
// With strips, the mesh also gets triangle strips (buildTriangleStrips).
// False for a null mesh, a mesh that already has vertices, a grid whose sizes
// do not match, or when no triangle remains (the vertices then stay in the
// mesh).
// Cost: O(nu nv).
bool triangulateSampleGrid(const zeNU::nuCompactSurface& surface, const ze::vector<SurfaceSample>& samples,
                           const ze::vector<double>& uParams, const ze::vector<double>& vParams, bool strips,
                           zeGeom::CompactMesh* mesh);
bool triangulateSampleGrid(bool dropPoleTriangles, const ze::vector<SurfaceSample>& samples,
                           const ze::vector<double>& uParams, const ze::vector<double>& vParams, bool strips,
                           zeGeom::CompactMesh* mesh);

// A quad tree whose leaves are the grid cells, halving the index ranges
// (integer midpoints) until single cells remain; a quad over the index ranges
// (ia..ib, ja..jb) has the grid samples at (ia, ja), (ib, ja), (ia, jb),
// (ib, jb) as corners, and is split in u, in v or both as its ranges allow.
// The quads point into the samples vector, which must outlive the tree and
// not be resized.
// Returns the root (from allocator), or null when nu or nv is below 2 or the
// grid has not nu x nv samples.
// Cost: O(nu nv) quads.
SurfaceQuad* buildGridQuadTree(ze::vector<SurfaceSample>& samples, int nu, int nv, SurfaceQuadAllocator& allocator);

}  // namespace zeTess
