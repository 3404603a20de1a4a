#pragma once
// Point sampling: the vertices (and optionally the normals) of a geomkit
// point mesh computed from parameter values, for callers that lay out
// points in a surface's parameter space. Nothing in the tessellator calls
// them.
//
//   * sampleFace / sampleSurface evaluate a face's or a surface's point and
//     unit normal (reversed with flipNormals) at the (u, v) each vertex
//     holds in the mesh's UV attribute named uvName.
//   * sampleMesh transfers a triangle mesh onto a grid mesh through the
//     source's UVs mapped onto the unit square: every grid point a source
//     triangle covers takes the barycentric blend of that triangle's vertex
//     positions (and normals, not renormalised, reversed with flipNormals);
//     where triangles overlap in UV the larger one wins.
//
// The mask (may be null) is resized to the vertex count; its bits tell
// which vertices received a value: for sampleFace the vertices inside the
// face (the others are set to the origin with normal (0, 0, -1) and not
// counted), for sampleSurface those inside the surface's parameter
// rectangle (every vertex is evaluated), for sampleMesh the covered grid
// points (the others keep their values). Normal arrays are allocated when
// normals are asked for.
//
// Inside a face: the kernel's activity test of the face's boundaries
// (nu_q_f_uv_act), a point on a trimming curve counting as inside; a face
// without an owner shell also asks the faces after it in its ring, until
// one answers inside or the ring comes back to it.
//
// Failures change nothing: sampleFace answers 0 for a null face (or one without a surface) or a mesh
// without the named attribute, sampleSurface does nothing for a null
// surface or without the attribute, sampleMesh answers 0 for a source
// without UVs (or, with normals, without normals). Costs: one evaluation
// per vertex; for sampleMesh the sort of the triangles and the grid points
// in their boxes. Each call takes its own pooled evaluator; one surface or
// shell tessellation at a time in the process (sample evaluation changes a
// kernel tolerance).

#include "platform/basekit/cstring.h"
#include "platform/geomkit/bit_vector.h"
#include "platform/geomkit/compact_mesh.h"
#include "platform/geomkit/grid_mesh.h"
#include "platform/geomkit/point_mesh.h"

struct nu_face;
struct nu_surface;

namespace zeNU {
class nuCompactSurface;
}

namespace zeTess {

// The number of vertices evaluated.
int sampleFace(const nu_face* face, zeGeom::PointMesh& mesh, const zeString::CString& uvName, bool normals,
               bool flipNormals, zeGeom::BitVector* mask);
void sampleSurface(const zeNU::nuCompactSurface& surface, zeGeom::PointMesh& mesh, const zeString::CString& uvName,
                   bool normals, bool flipNormals, zeGeom::BitVector* mask);
void sampleSurface(const nu_surface* surface, zeGeom::PointMesh& mesh, const zeString::CString& uvName, bool normals,
                   bool flipNormals, zeGeom::BitVector* mask);
// The number of grid vertices written; name is not used.
int sampleMesh(const zeGeom::CompactMesh* source, zeGeom::GridMesh& grid, const zeString::CString& name, bool normals,
               bool flipNormals, zeGeom::BitVector* mask);

}  // namespace zeTess
