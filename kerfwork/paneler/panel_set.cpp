/*
 * Grows panels by randomised merging and answers geometric questions about the edges between them.
 * A set starts from one tour per face or from given tours; each step costs the merges across tour
 * borders, draws one of the cheapest and applies it, putting one panel in place of two. The live
 * panels, the face-to-panel table and the cached costs have to change together, which apply_merge
 * sees to. Tour numbers and colours rest on a snapshot, so number_tours has to run again after
 * merging.
 */
#include "kerfwork/paneler/panel_set.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/wheel_color.h"
#include "kerfwork/geom/plane.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/mesh/mirror.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kerfwork {

namespace {

using HH = mesh_t::HalfedgeHandle;
using FH = mesh_t::FaceHandle;
using merge_candidate_t = panel_set_t::merge_candidate_t;

void seed_generator(std::mt19937& rng, int seed)
{
  rng.seed(5489u);
  if (seed >= 0)
    rng.seed(static_cast<std::mt19937::result_type>(seed));
}

// Keeps the k cheapest candidates in ascending order.
void keep_best(std::vector<merge_candidate_t>& best, const merge_candidate_t& c, int k)
{
  // When the list is full, a candidate that does not sort before the last is dropped. With k = 4
  // and costs 1, 2, 3, 5, a new 4 pushes out the 5, while a new 6 changes nothing.
  if (static_cast<int>(best.size()) >= k) {
    if (!(c < best.back()))
      return;
    best.pop_back();
  }
  auto pos = best.begin();
  while (pos != best.end() && !(c < *pos))
    ++pos;
  best.insert(pos, c);
}

// Weighted draw among the candidates: weight 1 / max(cost, 1e-10).
const merge_candidate_t& draw_candidate(const std::vector<merge_candidate_t>& best, std::mt19937& rng)
{
  std::vector<double> sums;
  double total = 0;
  for (const merge_candidate_t& c : best) {
    // Costs 1, 2 and 4 weigh 1, 0.5 and 0.25, giving sums 1, 1.5 and 1.75; r = 1.2 then picks the
    // second. The floor keeps a zero or negative cost from giving an infinite or negative weight.
    total += 1.0 / std::max(c.cost, 1e-10);
    sums.push_back(total);
  }
  double r;
  do
    r = total * static_cast<double>(rng()) / 4294967296.0;
  while (!(r < total));
  for (std::size_t i = 0; i < best.size(); ++i)
    if (sums[i] > r)
      return best[i];
  KERFWORK_ASSERT(false);
}

// The cross-section of face f with the plane through the edge's midpoint m
// normal to the edge: the end of the crossing segment that is not m. A corner
// lying on the plane (the apex of a face symmetric about it) is that end.
vec_t<3> cross_section_end(const mesh_t& mesh, FH f, const plane_t& plane, double len)
{
  const triangle_t t = face_triangle(mesh, f);
  segment3_t s;
  try {
    is_intersect_triangle_plane(t, plane, s);
  } catch (const degeneracy_error&) {
    // With no usable segment, the corner nearest the plane is the end; on a tie the lower index
    // wins.
    int k = 0;
    for (int i = 1; i < 3; ++i)
      if (std::abs(plane_signed_distance(t[i], plane)) < std::abs(plane_signed_distance(t[k], plane)))
        k = i;
    return t[k];
  }
  const vec_t<3> d = s.p0 - plane.o;
  const double tol = len * 1e-6;
  const bool at_m = std::abs(d.x()) <= tol && std::abs(d.y()) <= tol && std::abs(d.z()) <= tol;
  return at_m ? s.p1 : s.p0;
}

}  // namespace

bool operator<(const panel_set_t::merge_candidate_t& a, const panel_set_t::merge_candidate_t& b)
{
  if (std::abs(a.cost - b.cost) <= std::max(a.cost, b.cost) * 1e-6)
    return a.edge < b.edge;
  return a.cost < b.cost;
}

panel_set_t::panel_set_t(mesh_cptr mesh_in, panel_cost_t cost, int seed_in, empty_tag)
  : mesh(std::move(mesh_in)), panel_cost(std::move(cost)), seed(seed_in)
{
  KERFWORK_ASSERT(panel_cost);
  seed_generator(rng, seed);
}

panel_set_t::panel_set_t(mesh_cptr mesh_in, panel_cost_t cost, int seed_in)
  : panel_set_t(std::move(mesh_in), std::move(cost), seed_in, empty_tag{})
{
  for (std::size_t f = 0; f < mesh->n_faces(); ++f) {
    auto tour = std::make_shared<panel_t>(mesh, static_cast<int>(f));
    set_tour(tour);
    tours.insert(tour);
  }
}

panel_set_t::panel_set_t(mesh_cptr mesh_in, const panel_ptr& tour, panel_cost_t cost, int seed_in)
  : panel_set_t(std::move(mesh_in), std::vector<panel_ptr>{tour}, std::move(cost), seed_in)
{
}

panel_set_t::panel_set_t(mesh_cptr mesh_in, const std::vector<panel_ptr>& tours_in, panel_cost_t cost, int seed_in)
  : panel_set_t(std::move(mesh_in), std::move(cost), seed_in, empty_tag{})
{
  for (const panel_ptr& tour : tours_in) {
    tours.insert(tour);
    set_tour(tour);
  }
}

bool panel_set_t::step_merge_tours()
{
  if (tours.size() < 2)
    return false;
  std::vector<merge_candidate_t> best;
  const mesh_t& m = *mesh;
  candidates.resize(m.n_edges());
  for (std::size_t ei = 0; ei < m.n_edges(); ++ei) {
    const int e = static_cast<int>(ei);
    if (excluded_edges.count(e))
      continue;
    const FH fa = m.face_handle(HH(2 * e)), fb = m.face_handle(HH(2 * e + 1));
    if (!fa.is_valid() || !fb.is_valid())
      continue;
    const panel_ptr& ta = face_tour[fa.idx()];
    const panel_ptr& tb = face_tour[fb.idx()];
    if (ta == tb)
      continue;
    merge_candidate_t& entry = candidates[e];
    // The edge number is stored only after the cost came back, so an entry whose cost throws stays
    // fresh. An infinite or NaN cost is cached too, and keeps the edge out without another costing
    // until one of its tours merges.
    if (entry.edge == -1) {
      entry.tour = std::make_shared<panel_t>(mesh, e, ta, tb);
      entry.cost = panel_cost(entry.tour);
      entry.edge = e;
      if (std::isfinite(entry.cost))
        keep_best(best, entry, num_best);
      // Only the cost stays cached: a merged panel per boundary edge of two
      // large tours would hold a copy of both for every edge between them.
      entry.tour.reset();
    } else if (std::isfinite(entry.cost)) {
      keep_best(best, entry, num_best);
    }
  }
  if (best.empty())
    return false;
  apply_merge(draw_candidate(best, rng));
  return true;
}

void panel_set_t::apply_merge(const merge_candidate_t& candidate)
{
  const mesh_t& m = *mesh;
  // Copies of the pointers, not references into face_tour, because set_tour below overwrites those
  // slots.
  const panel_ptr tour1 = face_tour[m.face_handle(HH(2 * candidate.edge)).idx()];
  const panel_ptr tour2 = face_tour[m.face_handle(HH(2 * candidate.edge + 1)).idx()];
  // A candidate costed in an earlier step is built again, as it was then.
  const panel_ptr merged = candidate.tour ? candidate.tour : std::make_shared<panel_t>(mesh, candidate.edge, tour1, tour2);
  merges.push_back({merged, tour1, tour2, candidate.cost});
  for (const panel_ptr& gone : {tour1, tour2}) {
    tours.erase(gone);
    // Costs cached across the border of either old tour were computed with that tour, so they are
    // dropped. The size test covers a merge applied while the cache is empty, before any step or
    // after clear_candidates.
    for (int e : gone->boundary)
      if (static_cast<std::size_t>(e) < candidates.size())
        candidates[e] = merge_candidate_t();
  }
  tours.insert(merged);
  set_tour(merged);
}

// Needed when panel_cost is replaced, as the old costs would still be used. A change to
// excluded_edges needs no clearing, because step_merge_tours tests it before the cache.
void panel_set_t::clear_candidates() { candidates.clear(); }

void panel_set_t::set_tour(const panel_ptr& tour)
{
  face_tour.resize(mesh->n_faces());
  for (const auto& entry : tour->tris) {
    if (entry.first < 0 || static_cast<std::size_t>(entry.first) >= face_tour.size())
      throw std::out_of_range("invalid vector<T> subscript");
    face_tour[entry.first] = tour;
  }
}

const panel_ptr& panel_set_t::tour_of_face(int face) const
{
  // The result is a reference, so the empty answer needs an object that outlives the call. A face
  // beyond the table makes at() throw.
  static const panel_ptr none;
  return face < 0 ? none : face_tour.at(face);
}

void panel_set_t::number_tours()
{
  tour_numbers.clear();
  int i = 0;
  for (const panel_ptr& tour : tours)
    tour_numbers[tour] = i++;
}

int panel_set_t::tour_index(const panel_ptr& tour) const { return tour_numbers.at(tour); }

vec_t<3> panel_set_t::tour_color(const panel_ptr& tour) const
{
  return wheel_color(tour_index(tour), static_cast<double>(tours.size()));
}

void panel_set_t::set_glue_map(const int_map_t& map)
{
  glue_map = map;
  glued = true;
}

int panel_set_t::face_across(int halfedge) const
{
  const mesh_t& m = *mesh;
  if (glued) {
    const auto it = glue_map.find(halfedge);
    if (it != glue_map.end())
      return m.face_handle(HH(it->second)).idx();
  }
  return m.face_handle(m.opposite_halfedge_handle(HH(halfedge))).idx();
}

bool panel_set_t::is_border_edge(int edge) const
{
  const mesh_t& m = *mesh;
  if (m.face_handle(HH(2 * edge)).is_valid() && m.face_handle(HH(2 * edge + 1)).is_valid())
    return false;
  if (!glued)
    return true;
  return !glue_map.count(2 * edge) && !glue_map.count(2 * edge + 1);
}

flat_edge_t panel_set_t::partner_edge(const flat_edge_t& edge) const
{
  const mesh_t& m = *mesh;
  flat_edge_t out;
  if (glued && glue_map.count(edge.halfedge)) {
    const HH g(glue_map.at(edge.halfedge));
    // The glued partner keeps its own direction and gets only its vertices; its flat points stay
    // at their default, so they tell no position.
    out.halfedge = g.idx();
    out.from = {m.from_vertex_handle(g).idx(), vec_t<2>()};
    out.to = {m.to_vertex_handle(g).idx(), vec_t<2>()};
    return out;
  }
  // The opposite halfedge runs the other way, so the ends swap and keep their flat points:
  // halfedge 6 from vertex 3 to 5 gives halfedge 7 from 5 to 3.
  out.halfedge = m.opposite_halfedge_handle(HH(edge.halfedge)).idx();
  out.from = edge.to;
  out.to = edge.from;
  return out;
}

double panel_set_t::fold_angle(int halfedge) const
{
  const mesh_t& m = *mesh;
  const triangle_t t1 = face_triangle(m, m.face_handle(HH(halfedge)));
  const triangle_t t2 = face_triangle(m, FH(face_across(halfedge)));
  const vec_t<3> n1 = triangle_normal(t1), n2 = triangle_normal(t2);
  const vec_t<3> c1 = (t1[0] + t1[1] + t1[2]) / 3.0, c2 = (t2[0] + t2[1] + t2[2]) / 3.0;
  const double angle = std::acos(std::clamp(dot(n1, n2), -1.0, 1.0));
  // On a cube, going from the top (0, 0, 1) to the side (1, 0, 0), the normals differ by (1, 0,
  // -1) and the centroids move out and down, so the product is positive and the result is π/2.
  return dot(n2 - n1, c2 - c1) > 0 ? angle : -angle;
}

double panel_set_t::bend_radius(int halfedge, double& angle) const
{
  const mesh_t& m = *mesh;
  const HH h(halfedge);
  const vec_t<3> A = vertex_point(m, m.from_vertex_handle(h)), B = vertex_point(m, m.to_vertex_handle(h));
  const vec_t<3> mid = (A + B) / 2.0;
  const double len = length(A - B);
  const vec_t<3> d = (A - B) / len;
  const plane_t plane{mid, d};
  return corner_angle_cost(cross_section_end(m, m.face_handle(h), plane, len), mid,
                           cross_section_end(m, FH(face_across(halfedge)), plane, len), d, angle);
}

double panel_set_t::bend_angle(int halfedge) const
{
  double angle = 0;
  bend_radius(halfedge, angle);
  return angle;
}

panel_set_ptr panel_set_t::mirrored_set(mesh_cptr full_mesh, const mirror_map_t& map) const
{
  // Plain new, because std::make_shared cannot reach the private constructor. The new set starts
  // its generator afresh from the seed and takes over no glue map, excluded edges or merge
  // history.
  panel_set_ptr out(new panel_set_t(std::move(full_mesh), panel_cost, seed, empty_tag{}));
  // The size before each insertion serves as the next id: three tours give 0, 1, 2 and then 3, 4,
  // 5.
  for (int side = 0; side < 2; ++side)
    for (const panel_ptr& tour : tours)
      out->tours.insert(tour->mirrored(static_cast<int>(out->tours.size()), map, side));
  for (const panel_ptr& tour : out->tours)
    out->set_tour(tour);
  return out;
}

}  // namespace kerfwork
