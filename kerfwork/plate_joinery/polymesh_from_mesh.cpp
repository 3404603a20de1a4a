// Construction of a polygon mesh from a closed triangle mesh: one face per
// plane cluster, with edges and corners rebuilt from the triangle mesh's
// connectivity.
#include "kerfwork/plate_joinery/cluster_planes.h"
#include "kerfwork/plate_joinery/polymesh.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"

#include <algorithm>
#include <unordered_set>

namespace kerfwork {

namespace {

using face_t = polymesh_t::face_t;
using edge_t = polymesh_t::edge_t;

// What the constructor knows about the clusters while it builds the faces.
struct face_sources_t {
  std::vector<face_t*> face_map;  // mesh face index -> polymesh face
  // Largest distance of a source triangle's corner from the cluster's plane; used only in
  // messages.
  std::unordered_map<const face_t*, double> error;

  // The mesh faces of `face` as "%d;" each, in index order.
  std::string sources(const face_t* face) const
  {
    std::string text;
    for (std::size_t k = 0; k < face_map.size(); ++k)
      if (face_map[k] == face)
        text += format("%d;", static_cast<int>(k));
    return text;
  }
};

// Has to run first: the later steps use the face index of each half-edge to look into face_map,
// and a boundary half-edge has no face.
void check_closed(const mesh_t& mesh)
{
  for (const auto e : mesh.edges())
    if (!mesh.face_handle(mesh.halfedge_handle(e, 0)).is_valid() ||
        !mesh.face_handle(mesh.halfedge_handle(e, 1)).is_valid())
      throw data_error("polymesh_t: meshes with boundary are not supported");
}

// A link (x, y): the polymesh edge arriving along mesh half-edge x is
// followed by the one leaving along y.
using link_t = std::pair<int, int>;

// Sorts the one ring of every vertex into corners: chains the edges through
// vertices inside a polymesh edge (`chains`) and records the links at the
// polymesh vertices.
std::vector<link_t> find_corners(const mesh_t& mesh, const face_sources_t& src, disjoint_sets_t& chains)
{
  std::vector<link_t> links;
  std::vector<mesh_t::HalfedgeHandle> ring, corners;
  for (const auto v : mesh.vertices()) {
    const mesh_t::HalfedgeHandle start = mesh.halfedge_handle(v);
    if (!start.is_valid())
      continue;
    ring.clear();
    mesh_t::HalfedgeHandle h = start;
    // The half-edge before h arrives at v, so its opposite is the next one leaving v, and the ring
    // turns from triangle to triangle. The size limit ends the walk if it never comes back to the
    // start.
    do {
      ring.push_back(h);
      h = mesh.opposite_halfedge_handle(mesh.prev_halfedge_handle(h));
    } while (h != start && ring.size() <= mesh.n_halfedges());
    const auto face_of = [&](mesh_t::HalfedgeHandle x) { return src.face_map[mesh.face_handle(x).idx()]; };
    corners.clear();
    std::unordered_set<const face_t*> seen;
    for (std::size_t l = 0; l < ring.size(); ++l) {
      const face_t* f = face_of(ring[l]);
      // A corner is a half-edge with different polymesh faces on its two sides; the index wraps so
      // that the first is compared with the last. A vertex inside one face yields none.
      if (f == face_of(ring[(l + ring.size() - 1) % ring.size()]))
        continue;
      // A ring of faces A, B, A, C fails at the second A.
      if (!seen.insert(f).second)
        throw data_error(format("failed to convert mesh to polymesh: a face shows up two separate times in the one "
                                "ring of a vertex\n  vertex %d, faces %s\n  error %g",
                                v.idx(), src.sources(f).c_str(), src.error.at(f)));
      corners.push_back(ring[l]);
    }
    const std::size_t n = corners.size();
    // Two corners mean that the vertex lies inside a polymesh edge. On each side, the half-edge
    // leaving v and the one arriving in the same face belong to one chain.
    if (n == 2) {
      chains.join(corners[0].idx(), mesh.opposite_halfedge_handle(corners[1]).idx());
      chains.join(corners[1].idx(), mesh.opposite_halfedge_handle(corners[0]).idx());
    } else if (n >= 3) {
      // The opposite of corners[l] arrives in the face of corners[l - 1], so that corner leaves
      // next. With n = 3 the links are opposite(c0) to c2, opposite(c1) to c0 and opposite(c2) to
      // c1.
      for (std::size_t l = 0; l < n; ++l)
        links.emplace_back(mesh.opposite_halfedge_handle(corners[l]).idx(), corners[(l + n - 1) % n].idx());
    }
  }
  return links;
}

}  // namespace

polymesh_t::polymesh_t(const mesh_t& mesh, double tolerance, bool absolute) : polymesh_t()
{
  check_closed(mesh);
  const auto clusters = cluster_planes(mesh, tolerance, absolute);

  face_sources_t src;
  src.face_map.assign(mesh.n_faces(), nullptr);
  std::size_t mapped = 0;
  for (const auto f : mesh.faces()) {
    const int j = f.idx();
    if (src.face_map[j])
      continue;
    const cluster_t& cluster = *clusters.at(j);
    face_t* face = new face_t;
    // A provisional id, unique because a triangle index opens at most one face; the set hashes it,
    // so it is given before the insert.
    face->id = j;
    face->point = cluster.plane.o;
    face->normal = cluster.plane.n;
    faces.insert(face);
    double error = 0;
    for (int k : cluster.faces) {
      for (const vec_t<3>& p : face_triangle(mesh, mesh_t::FaceHandle(k)))
        error = std::max(error, plane_distance(p, cluster.plane));
      src.face_map.at(k) = face;
      ++mapped;
    }
    src.error[face] = error;
  }
  KERFWORK_ASSERT_AS(mapped == mesh.n_faces(), "face_map.size() == mesh.n_faces()");
  KERFWORK_ASSERT(faces.size() != 1);

  disjoint_sets_t chains;
  const std::vector<link_t> links = find_corners(mesh, src, chains);

  std::unordered_map<disjoint_sets_t::key_t, edge_t*> edge_of;
  for (const auto e : mesh.edges()) {
    const auto h0 = mesh.halfedge_handle(e, 0), h1 = mesh.halfedge_handle(e, 1);
    face_t* a = src.face_map[mesh.face_handle(h0).idx()];
    face_t* b = src.face_map[mesh.face_handle(h1).idx()];
    if (a == b)
      continue;
    const auto r0 = chains.find(h0.idx()), r1 = chains.find(h1.idx());
    const auto it0 = edge_of.find(r0), it1 = edge_of.find(r1);
    const bool edge0 = it0 != edge_of.end(), edge1 = it1 != edge_of.end();
    // Both directions are entered together, so finding just one of them means that the chains of
    // the two sides disagree.
    KERFWORK_ASSERT(!edge0 == !edge1);
    // A chain of three mesh edges creates its pair at the first; the other two find both
    // directions present.
    if (edge0)
      continue;
    edge_t* x = new edge_t;
    edge_t* y = new edge_t;
    x->id = h0.idx();
    x->face = a;
    y->id = h1.idx();
    y->face = b;
    x->opposite = y;
    y->opposite = x;
    edge_of[r0] = x;
    edge_of[r1] = y;
    edges.insert(x);
    edges.insert(y);
  }

  // A link names the last mesh half-edge of one chain and the first of the next; find leads from
  // both to the polymesh edges that stand for the whole chains.
  for (const auto& [x, y] : links) {
    const auto from = edge_of.find(chains.find(x)), to = edge_of.find(chains.find(y));
    KERFWORK_ASSERT_AS(from != edge_of.end() && to != edge_of.end(), "edge->next");
    from->second->next = to->second;
    to->second->prev = from->second;
  }

  std::unordered_set<edge_t*> placed;
  for (edge_t* e : edges) {
    if (placed.count(e))
      continue;
    KERFWORK_ASSERT(e->next);
    if (e->next == e || e->next->next == e)
      throw data_error(format("polymesh_t: face %d has degree < 3\n  source faces %s\n  error %g", e->face->id,
                              src.sources(e->face).c_str(), src.error.at(e->face)));
    e->face->loops.push_back(e);
    placed.insert(e);
    for (edge_t* x = e->next; x != e; x = x->next) {
      KERFWORK_ASSERT(x->next);
      // A repeated edge means that next has run into a cycle without e, and the walk would never
      // end.
      const bool added = placed.insert(x).second;
      KERFWORK_ASSERT(added);
    }
  }
  // Replaces the mesh indices used as ids so far, which may have gaps, by dense ones.
  renumber(0, 0);
}

}  // namespace kerfwork
