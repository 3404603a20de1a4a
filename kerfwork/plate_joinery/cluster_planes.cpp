// Greedy plane clustering: a heap of candidate pairs of neighbouring
// clusters, cheapest fit first; stale pairs are dropped when they surface.
#include "kerfwork/plate_joinery/cluster_planes.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/mesh/mesh_measures.h"

#include <algorithm>
#include <cfloat>
#include <queue>
#include <unordered_set>

namespace kerfwork {

namespace {

struct cluster_neighbor_t {
  cluster_ptr a, b;
  plane_fit_t fit;
  plane_t plane{vec_t<3>(0, 0, 0), vec_t<3>(0, 0, 1)};
  double error = 0;
  double cost = 0;
  int size = 0;
};
using neighbor_ptr = std::shared_ptr<cluster_neighbor_t>;

// Heap order: the smaller cost first, then the smaller size; ties beyond
// that go by push order, so the run repeats. The keys are copied into the
// entry so that sifting does not chase the records.
struct heap_entry_t {
  double cost;
  int size;
  std::size_t order;
  neighbor_ptr record;
};
struct after_t {
  bool operator()(const heap_entry_t& x, const heap_entry_t& y) const
  {
    if (x.cost != y.cost)
      return x.cost > y.cost;
    if (x.size != y.size)
      return x.size > y.size;
    return x.order > y.order;
  }
};

// The largest distance from a corner of the cluster's triangles to the plane
// (whose normal is a unit vector, as every fitted normal is).
double largest_corner_distance(const std::vector<triangle_t>& triangles, const cluster_t& cluster,
                               const plane_t& plane)
{
  double error = 0;
  for (int f : cluster.faces)
    for (const vec_t<3>& p : triangles[f])
      error = std::max(error, std::abs(dot(p - plane.o, plane.n)));
  return error;
}

neighbor_ptr make_neighbor(const std::vector<triangle_t>& triangles, const cluster_ptr& a, const cluster_ptr& b,
                           double min_cost)
{
  auto r = std::make_shared<cluster_neighbor_t>();
  r->a = a;
  r->b = b;
  r->fit = a->fit + b->fit;
  double ratio = 0;
  r->plane = r->fit.fit(&ratio);
  r->error = std::max(largest_corner_distance(triangles, *b, r->plane),
                      largest_corner_distance(triangles, *a, r->plane));
  // The ratio is NaN for a degenerate fit: that counts as ill-conditioned.
  r->cost = !(ratio >= 10) ? DBL_MAX : std::max(min_cost, r->error);
  r->size = static_cast<int>(a->faces.size() + b->faces.size());
  return r;
}

std::unordered_map<int, cluster_ptr> cluster_finite_planes(const mesh_t& mesh, double tolerance, bool absolute);

}  // namespace

std::unordered_map<int, cluster_ptr> cluster_planes(const mesh_t& mesh, double tolerance, bool absolute)
{
  for (const auto v : mesh.vertices())
    if (!is_finite(vertex_point(mesh, v)))
      throw data_error("cluster_planes: mesh coordinates must be finite");
  try {
    return cluster_finite_planes(mesh, tolerance, absolute);
  } catch (const data_error&) {
    throw;
  } catch (const std::exception& e) {
    // Coordinates so large that the moments overflow reach the eigenvalue
    // solver as NaN, which it refuses with its own exception.
    throw data_error(std::string("cluster_planes: plane fit failed: ") + e.what());
  }
}

namespace {

std::unordered_map<int, cluster_ptr> cluster_finite_planes(const mesh_t& mesh, double tolerance, bool absolute)
{
  double tol = tolerance;
  if (!absolute) {
    const vec_t<3> d = mesh_bounding_box(mesh).dims();
    tol *= std::max({d.x(), d.y(), d.z()});
  }
  const double min_cost = tol / 100;

  // Corners looked up once: every fit error reads them again.
  const std::vector<triangle_t> triangles = mesh_triangles(mesh);
  // The cluster of each face, by face index (the map is made at the end).
  std::vector<cluster_ptr> owner(mesh.n_faces());
  for (const auto f : mesh.faces()) {
    auto c = std::make_shared<cluster_t>();
    c->fit = plane_fit_t(triangles[f.idx()]);
    c->plane = c->fit.fit();
    c->faces = {f.idx()};
    owner[f.idx()] = c;
  }
  const auto cluster_across = [&](mesh_t::HalfedgeHandle h) { return owner[mesh.face_handle(h).idx()]; };

  std::priority_queue<heap_entry_t, std::vector<heap_entry_t>, after_t> heap;
  std::size_t pushed = 0;
  // The first records decide which edges are mergeable and then go onto the
  // heap as they are (the pair and the minimum cost are the same).
  std::vector<char> mergeable(mesh.n_edges(), 0);
  std::vector<neighbor_ptr> first(mesh.n_edges());
  for (const auto e : mesh.edges()) {
    const auto h0 = mesh.halfedge_handle(e, 0), h1 = mesh.halfedge_handle(e, 1);
    if (mesh.face_handle(h0).is_valid() && mesh.face_handle(h1).is_valid()) {
      first[e.idx()] = make_neighbor(triangles, cluster_across(h0), cluster_across(h1), min_cost);
      mergeable[e.idx()] = first[e.idx()]->error <= tol;
    }
  }
  const auto push = [&](neighbor_ptr record) {
    const double cost = record->cost;
    const int size = record->size;
    heap.push({cost, size, pushed++, std::move(record)});
  };
  for (neighbor_ptr& record : first)
    if (record)
      push(std::move(record));
  // Per face, the faces across its mergeable edges (in the triangle's order).
  std::vector<std::vector<int>> across(mesh.n_faces());
  for (const auto f : mesh.faces())
    for (const auto h : mesh.fh_range(f))
      if (mergeable[mesh.edge_handle(h).idx()])
        across[f.idx()].push_back(mesh.face_handle(mesh.opposite_halfedge_handle(h)).idx());

  std::unordered_set<const cluster_t*> paired;
  while (!heap.empty()) {
    const neighbor_ptr r = heap.top().record;
    heap.pop();
    if (!(r->error <= tol) || r->a->faces.empty() || r->b->faces.empty())
      continue;
    auto p = std::make_shared<cluster_t>();
    p->fit = r->fit;
    p->plane = r->plane;
    cluster_t& larger = r->a->faces.size() >= r->b->faces.size() ? *r->a : *r->b;
    cluster_t& smaller = &larger == r->a.get() ? *r->b : *r->a;
    p->faces = std::move(larger.faces);
    p->faces.insert(p->faces.end(), smaller.faces.begin(), smaller.faces.end());
    larger.faces.clear();
    smaller.faces.clear();

    paired.clear();
    for (int f : p->faces)
      owner[f] = p;
    for (int f : p->faces)
      for (int g : across[f]) {
        KERFWORK_ASSERT_AS(g >= 0 && owner[g], "it != clusters.end()");
        const cluster_ptr& q = owner[g];
        if (q != p && paired.insert(q.get()).second)
          push(make_neighbor(triangles, p, q, min_cost));
      }
  }
  std::unordered_map<int, cluster_ptr> clusters;
  for (const auto f : mesh.faces())
    clusters[f.idx()] = owner[f.idx()];
  return clusters;
}

}  // namespace

}  // namespace kerfwork
