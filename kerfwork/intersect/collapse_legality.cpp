// OpenMesh's collapse legality on the engine mesh, run from the headers.

#include "kerfwork/intersect/collapse_legality.h"

namespace kerfwork {

namespace {

using halfedge_t = mesh_t::HalfedgeHandle;
using vertex_t = mesh_t::VertexHandle;

// The face left of h (when there is one) must keep an edge off the boundary
// besides h; its third corner is the side vertex (invalid without a face).
bool side_face_ok(const mesh_t& mesh, halfedge_t h, vertex_t& side)
{
  if (mesh.is_boundary(h))
    return true;
  const halfedge_t h1 = mesh.next_halfedge_handle(h);
  const halfedge_t h2 = mesh.next_halfedge_handle(h1);
  side = mesh.to_vertex_handle(h1);
  return !(mesh.is_boundary(mesh.opposite_halfedge_handle(h1)) && mesh.is_boundary(mesh.opposite_halfedge_handle(h2)));
}

// Whether v0 and v1 share a neighbour besides vl and vr: v0's ring untagged,
// v1's ring tagged, v0's ring read.
bool one_rings_share_more(mesh_t& mesh, vertex_t v0, vertex_t v1, vertex_t vl, vertex_t vr)
{
  for (vertex_t w : mesh.vv_range(v0))
    mesh.status(w).set_tagged(false);
  for (vertex_t w : mesh.vv_range(v1))
    mesh.status(w).set_tagged(true);
  for (vertex_t w : mesh.vv_range(v0))
    if (mesh.status(w).tagged() && w != vl && w != vr)
      return true;
  return false;
}

// Whether an edge runs from a to b, and how many edges meet at v: OpenMesh's
// find_halfedge and valence, from the headers.
bool joined(const mesh_t& mesh, vertex_t a, vertex_t b)
{
  for (halfedge_t h : mesh.voh_range(a))
    if (mesh.to_vertex_handle(h) == b)
      return true;
  return false;
}

int valence(const mesh_t& mesh, vertex_t v)
{
  int n = 0;
  for ([[maybe_unused]] vertex_t w : mesh.vv_range(v))
    ++n;
  return n;
}

}  // namespace

bool collapse_ok(mesh_t& mesh, halfedge_t v0v1)
{
  if (mesh.status(mesh.edge_handle(v0v1)).deleted())
    return false;
  const halfedge_t v1v0 = mesh.opposite_halfedge_handle(v0v1);
  const vertex_t v0 = mesh.to_vertex_handle(v1v0);
  const vertex_t v1 = mesh.to_vertex_handle(v0v1);
  if (mesh.status(v0).deleted() || mesh.status(v1).deleted())
    return false;

  vertex_t vl, vr;
  if (!side_face_ok(mesh, v0v1, vl) || !side_face_ok(mesh, v1v0, vr))
    return false;
  if (vl == vr)
    return false;
  if (one_rings_share_more(mesh, v0, v1, vl, vr))
    return false;
  return !(mesh.is_boundary(v0) && mesh.is_boundary(v1) && !mesh.is_boundary(v0v1) && !mesh.is_boundary(v1v0));
}

}  // namespace kerfwork

// OpenMesh's BaseDecimaterT::is_collapse_legal, rule for rule, with
// kerfwork::collapse_ok in place of the library's is_collapse_ok (and the
// header forms of find_halfedge and valence).
template <>
bool OpenMesh::Decimater::BaseDecimaterT<kerfwork::mesh_t>::is_collapse_legal(const CollapseInfo& ci)
{
  if (mesh_.status(ci.v0).locked())
    return false;
  if (!kerfwork::collapse_ok(mesh_, ci.v0v1))
    return false;
  // Two valence-3 side vertices joined by an edge: the collapse would fold
  // the mesh onto a double triangle.
  if (ci.vl.is_valid() && ci.vr.is_valid() && kerfwork::joined(mesh_, ci.vl, ci.vr)
      && kerfwork::valence(mesh_, ci.vl) == 3 && kerfwork::valence(mesh_, ci.vr) == 3)
    return false;
  // Feature vertices move only along feature edges.
  if (mesh_.status(ci.v0).feature() && !mesh_.status(mesh_.edge_handle(ci.v0v1)).feature())
    return false;
  // A boundary vertex goes only onto a boundary vertex, and not across a
  // face pair.
  if (mesh_.is_boundary(ci.v0)) {
    if (!mesh_.is_boundary(ci.v1))
      return false;
    if (ci.vl.is_valid() && ci.vr.is_valid())
      return false;
  }
  // At least two faces around v0.
  return mesh_.cw_rotated_halfedge_handle(mesh_.cw_rotated_halfedge_handle(ci.v0v1)) != ci.v0v1;
}
