// OpenMesh's collapse legality on the engine mesh, run from the headers.

#include "kerfwork/intersect/collapse_legality.h"

#include <algorithm>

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
// v1's ring tagged, v0's ring read. (The order within a ring changes neither
// the answer nor the tags left behind.)
struct shared_by_tags {
  mesh_t& mesh;
  template <class Ring>
  bool operator()(const Ring& v0_ring, vertex_t v1, vertex_t vl, vertex_t vr) const
  {
    for (vertex_t w : v0_ring)
      mesh.status(w).set_tagged(false);
    for (vertex_t w : mesh.vv_range(v1))
      mesh.status(w).set_tagged(true);
    for (vertex_t w : v0_ring)
      if (mesh.status(w).tagged() && w != vl && w != vr)
        return true;
    return false;
  }
};

// The same answer without the tags: v1's ring read into v1_ring and
// searched for each of v0's neighbours (a ring holds a handful).
struct shared_by_search {
  const mesh_t& mesh;
  vertex_ring_t& v1_ring;
  template <class Ring>
  bool operator()(const Ring& v0_ring, vertex_t v1, vertex_t vl, vertex_t vr) const
  {
    read_one_ring(mesh, v1, v1_ring);
    for (vertex_t w : v0_ring)
      if (w != vl && w != vr && std::find(v1_ring.begin(), v1_ring.end(), w) != v1_ring.end())
        return true;
    return false;
  }
};

// Whether an edge runs from a to b (OpenMesh's find_halfedge, from the
// headers), and whether exactly three edges meet at v (OpenMesh's valence,
// stopped at the fourth edge).
bool joined(const mesh_t& mesh, vertex_t a, vertex_t b)
{
  for (halfedge_t h : mesh.voh_range(a))
    if (mesh.to_vertex_handle(h) == b)
      return true;
  return false;
}

bool valence_three(const mesh_t& mesh, vertex_t v)
{
  int n = 0;
  for ([[maybe_unused]] vertex_t w : mesh.vv_range(v))
    if (++n > 3)
      return false;
  return n == 3;
}

// collapse_ok with v0's one-ring given by ring_of(v0) and the common
// neighbours found by shared(v0_ring, v1, vl, vr).
template <class RingOf, class Shared>
bool collapse_ok_with(const mesh_t& mesh, halfedge_t v0v1, const RingOf& ring_of, const Shared& shared)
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
  if (shared(ring_of(v0), v1, vl, vr))
    return false;
  return !(mesh.is_boundary(v0) && mesh.is_boundary(v1) && !mesh.is_boundary(v0v1) && !mesh.is_boundary(v1v0));
}

// OpenMesh's BaseDecimaterT::is_collapse_legal, rule for rule, with the
// collapse test above in place of the library's is_collapse_ok (and the
// header forms of find_halfedge and valence).
template <class RingOf, class Shared>
bool collapse_legal_with(const mesh_t& mesh, const collapse_info_t& ci, const RingOf& ring_of, const Shared& shared)
{
  if (mesh.status(ci.v0).locked())
    return false;
  if (!collapse_ok_with(mesh, ci.v0v1, ring_of, shared))
    return false;
  // Two valence-3 side vertices joined by an edge: the collapse would fold
  // the mesh onto a double triangle. (The valences are asked first: they
  // settle it after four edges, where the edge search reads a whole ring.)
  if (ci.vl.is_valid() && ci.vr.is_valid() && valence_three(mesh, ci.vl) && valence_three(mesh, ci.vr)
      && joined(mesh, ci.vl, ci.vr))
    return false;
  // Feature vertices move only along feature edges.
  if (mesh.status(ci.v0).feature() && !mesh.status(mesh.edge_handle(ci.v0v1)).feature())
    return false;
  // A boundary vertex goes only onto a boundary vertex, and not across a
  // face pair.
  if (mesh.is_boundary(ci.v0)) {
    if (!mesh.is_boundary(ci.v1))
      return false;
    if (ci.vl.is_valid() && ci.vr.is_valid())
      return false;
  }
  // At least two faces around v0.
  return mesh.cw_rotated_halfedge_handle(mesh.cw_rotated_halfedge_handle(ci.v0v1)) != ci.v0v1;
}

// v0's ring read by circulation where it is asked for, or handed in.
struct ring_by_circulation {
  const mesh_t& mesh;
  auto operator()(vertex_t v0) const { return mesh.vv_range(v0); }
};

struct ring_given {
  const vertex_ring_t& ring;
  const vertex_ring_t& operator()(vertex_t) const { return ring; }
};

}  // namespace

void read_one_ring(const mesh_t& mesh, mesh_t::VertexHandle v, vertex_ring_t& ring)
{
  ring.clear();
  for (vertex_t w : mesh.vv_range(v))
    ring.push_back(w);
}

bool collapse_ok(mesh_t& mesh, halfedge_t v0v1)
{
  return collapse_ok_with(mesh, v0v1, ring_by_circulation{mesh}, shared_by_tags{mesh});
}

bool collapse_ok(mesh_t& mesh, halfedge_t v0v1, const vertex_ring_t& v0_ring)
{
  return collapse_ok_with(mesh, v0v1, ring_given{v0_ring}, shared_by_tags{mesh});
}

bool collapse_legal(mesh_t& mesh, const collapse_info_t& ci, const vertex_ring_t& v0_ring)
{
  return collapse_legal_with(mesh, ci, ring_given{v0_ring}, shared_by_tags{mesh});
}

bool collapse_legal_untagged(const mesh_t& mesh, const collapse_info_t& ci, const vertex_ring_t& v0_ring,
                             vertex_ring_t& v1_ring)
{
  return collapse_legal_with(mesh, ci, ring_given{v0_ring}, shared_by_search{mesh, v1_ring});
}

}  // namespace kerfwork
