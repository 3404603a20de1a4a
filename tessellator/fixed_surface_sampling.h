#pragma once
// Fixed surface sampling: a surface sampled on a rectangular grid of
// parameter values, for tessellations that are not adaptive.
//
// A sample grid is three vectors: the u parameters (nu, ascending), the v
// parameters (nv, ascending) and nu x nv SurfaceSample values with u running
// fastest (the sample of (u_i, v_j) at index j nu + i).
//
// triangulateSampleGrid(..., samples, uParams, vParams, strips, mesh): the
// grid as a compact mesh: vertex k from sample k (position, (u, v), normal),
// two triangles per cell, (k, k + 1, k + nu + 1) and (k + nu + 1, k + nu, k)
// for k = j nu + i, rows from the bottom, counter-clockwise in (u, v). With
// dropPoleTriangles (a surface with pole edges) a triangle with two or more
// vertices carrying a pole bit is left out. False for a null mesh, a mesh
// that already has vertices, a grid whose sizes do not match, or when no
// triangle remains (the vertices then stay in the mesh). With strips, the
// mesh also gets triangle strips (buildTriangleStrips). O(nu nv).
//
// buildGridQuadTree(samples, nu, nv, allocator): a quad tree whose leaves
// are the grid cells, halving the index ranges (integer midpoints) until
// single cells remain; a quad over the index ranges (ia..ib, ja..jb) has the
// grid samples at (ia, ja), (ib, ja), (ia, jb), (ib, jb) as corners, and is
// split in u, in v or both as its ranges allow. The quads point into the
// samples vector, which must outlive the tree and not be resized. Returns the
// root (from allocator), or null when nu or nv is below 2 or the grid has
// not nu x nv samples. O(nu nv) quads.

#include "tessellator/surface_quad_tree.h"

#include "platform/basekit/containers.h"

namespace zeGeom {
class CompactMesh;
}

namespace zeTess {

bool triangulateSampleGrid(bool dropPoleTriangles, const ze::vector<SurfaceSample>& samples,
                           const ze::vector<double>& uParams, const ze::vector<double>& vParams, bool strips,
                           zeGeom::CompactMesh* mesh);

SurfaceQuad* buildGridQuadTree(ze::vector<SurfaceSample>& samples, int nu, int nv, SurfaceQuadAllocator& allocator);

}  // namespace zeTess
