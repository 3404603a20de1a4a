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
// that go by push order, so the run repeats.
struct heap_entry_t {
  neighbor_ptr record;
  std::size_t order;
};
struct after_t {
  bool operator()(const heap_entry_t& x, const heap_entry_t& y) const
  {
    const cluster_neighbor_t &a = *x.record, &b = *y.record;
    if (a.cost != b.cost)
      return a.cost > b.cost;
    if (a.size != b.size)
      return a.size > b.size;
    return x.order > y.order;
  }
};

double largest_corner_distance(const mesh_t& mesh, const cluster_t& cluster, const plane_t& plane)
{
  double error = 0;
  for (int f : cluster.faces)
    for (const vec_t<3>& p : face_triangle(mesh, mesh_t::FaceHandle(f)))
      error = std::max(error, plane_distance(p, plane));
  return error;
}

neighbor_ptr make_neighbor(const mesh_t& mesh, const cluster_ptr& a, const cluster_ptr& b, double min_cost)
{
  auto r = std::make_shared<cluster_neighbor_t>();
  r->a = a;
  r->b = b;
  r->fit = a->fit + b->fit;
  double ratio = 0;
  r->plane = r->fit.fit(&ratio);
  r->error = std::max(largest_corner_distance(mesh, *b, r->plane), largest_corner_distance(mesh, *a, r->plane));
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

  std::unordered_map<int, cluster_ptr> clusters;
  for (const auto f : mesh.faces()) {
    auto c = std::make_shared<cluster_t>();
    c->fit = plane_fit_t(face_triangle(mesh, f));
    c->plane = c->fit.fit();
    c->faces = {f.idx()};
    clusters[f.idx()] = c;
  }
  const auto cluster_across = [&](mesh_t::HalfedgeHandle h) { return clusters.at(mesh.face_handle(h).idx()); };

  std::vector<char> mergeable(mesh.n_edges(), 0);
  std::priority_queue<heap_entry_t, std::vector<heap_entry_t>, after_t> heap;
  std::size_t pushed = 0;
  for (const auto e : mesh.edges()) {
    const auto h0 = mesh.halfedge_handle(e, 0), h1 = mesh.halfedge_handle(e, 1);
    if (mesh.face_handle(h0).is_valid() && mesh.face_handle(h1).is_valid())
      mergeable[e.idx()] = make_neighbor(mesh, cluster_across(h0), cluster_across(h1), min_cost)->error <= tol;
  }
  for (const auto e : mesh.edges()) {
    const auto h0 = mesh.halfedge_handle(e, 0), h1 = mesh.halfedge_handle(e, 1);
    if (mesh.face_handle(h0).is_valid() && mesh.face_handle(h1).is_valid())
      heap.push({make_neighbor(mesh, cluster_across(h0), cluster_across(h1), min_cost), pushed++});
  }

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

    std::unordered_set<const cluster_t*> paired;
    for (int f : p->faces)
      clusters[f] = p;
    for (int f : p->faces) {
      for (const auto h : mesh.fh_range(mesh_t::FaceHandle(f))) {
        if (!mergeable[mesh.edge_handle(h).idx()])
          continue;
        const auto it = clusters.find(mesh.face_handle(mesh.opposite_halfedge_handle(h)).idx());
        KERFWORK_ASSERT(it != clusters.end());
        const cluster_ptr& q = it->second;
        if (q != p && paired.insert(q.get()).second)
          heap.push({make_neighbor(mesh, p, q, min_cost), pushed++});
      }
    }
  }
  return clusters;
}

}  // namespace

}  // namespace kerfwork
