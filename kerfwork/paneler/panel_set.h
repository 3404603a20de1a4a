#pragma once
// The panel set: the panels ("tours") of a mesh, grown from one triangle each
// by merging neighbouring tours under a cost, and the edge queries the
// joinery and the cost ask about the edges between panels.
//
// step_merge_tours: every edge with a face on each side in two different
// tours is a candidate; its merged panel (panel_t constructor 5, tour of face
// (2e) first) is built and costed once and cached until one of its tours
// changes. The four cheapest finite candidates are kept (costs within one
// millionth of the larger count as equal and are ordered by edge handle) and
// one is drawn with weight 1 / max(cost, 1e-10): one 32-bit output u of the
// MT19937 generator gives r = total · u / 2^32 (drawn again while r ≥ total),
// and the first candidate whose running sum exceeds r wins. Returns false
// when fewer than two tours or no finite candidate remain. Each step scans
// every edge once: O(E) plus the panels built for new candidates.
//
// The generator is seeded with 5489 and then, for seed ≥ 0, with the seed, so
// the same mesh, cost and seed give the same tours.
//
// Glued mode (single-strip panels): the glue map pairs each halfedge of a cut
// with the face-side halfedge of its partner, and face_across, is_border_edge
// and partner_edge look across the cut.
//
// Errors: an empty cost function fails the "panel_cost" assertion
// (data_error); errors of the panel constructor and of the cost propagate.

#include "kerfwork/base/vec.h"
#include "kerfwork/paneler/panel.h"

#include <functional>
#include <random>
#include <set>
#include <unordered_map>
#include <vector>

namespace kerfwork {

using panel_cost_t = std::function<double(const panel_ptr&)>;

struct merge_record_t {
  panel_ptr merged, tour1, tour2;
  double cost = 0;
};

struct panel_id_less {
  bool operator()(const panel_ptr& a, const panel_ptr& b) const { return a->id < b->id; }
};

class panel_set_t;
using panel_set_ptr = std::shared_ptr<panel_set_t>;

class panel_set_t {
public:
  using tours_t = std::set<panel_ptr, panel_id_less>;

  // One merge across an edge, costed: the set's own, kept apart from the
  // strand lattice's kerfwork::merge_candidate_t (a different layout under
  // the same name would share one copy of the code made for either).
  struct merge_candidate_t {
    int edge = -1;
    panel_ptr tour;
    double cost = 0;
  };

  // One one-face tour per face.
  panel_set_t(mesh_cptr mesh, panel_cost_t panel_cost, int seed);
  // The given tour alone.
  panel_set_t(mesh_cptr mesh, const panel_ptr& tour, panel_cost_t panel_cost, int seed);
  panel_set_t(mesh_cptr mesh, const std::vector<panel_ptr>& tours, panel_cost_t panel_cost, int seed);

  bool step_merge_tours();
  void apply_merge(const merge_candidate_t& candidate);
  // face_tour[f] = tour for every face of the tour; a face outside the mesh
  // throws std::out_of_range "invalid vector<T> subscript".
  void set_tour(const panel_ptr& tour);
  // The tour holding the face; an empty pointer for face -1.
  const panel_ptr& tour_of_face(int face) const;
  // Empties the cache of costed merges.
  void clear_candidates();
  // 0, 1, 2, ... in id order.
  void number_tours();
  int tour_index(const panel_ptr& tour) const;
  // Hue spread by tour number over the colour wheel.
  vec_t<3> tour_color(const panel_ptr& tour) const;

  void set_glue_map(const int_map_t& map);
  int face_across(int halfedge) const;
  bool is_border_edge(int edge) const;
  flat_edge_t partner_edge(const flat_edge_t& edge) const;
  // Signed angle between the face normals at h: positive where convex.
  double fold_angle(int halfedge) const;
  // Radius of the circle through the cross-section of the two faces at h,
  // the signed bend angle in `angle` (π and 1e10 when straight).
  double bend_radius(int halfedge, double& angle) const;
  double bend_angle(int halfedge) const;

  // This set (built on the half mesh) carried to the full mirrored mesh: side
  // 0 takes ids 0 … n − 1, side 1 n … 2n − 1.
  panel_set_ptr mirrored_set(mesh_cptr full_mesh, const mirror_map_t& map) const;

  mesh_cptr mesh;
  bool glued = false;
  int_map_t glue_map;
  tours_t tours;
  std::unordered_map<panel_ptr, int> tour_numbers;
  std::vector<merge_record_t> merges;
  panel_cost_t panel_cost;
  int_set_t excluded_edges;
  int seed;
  std::mt19937 rng;
  std::vector<panel_ptr> face_tour;
  // The cache of costed merges, indexed by edge; entries with edge -1 are
  // fresh. A cached entry keeps its cost only (its tour is empty): the merged
  // panel is built again when the entry is chosen.
  std::vector<merge_candidate_t> candidates;
  int num_best = 4;

private:
  struct empty_tag {};
  panel_set_t(mesh_cptr mesh, panel_cost_t panel_cost, int seed, empty_tag);
};

// Cost order; costs within a millionth of the larger go by edge handle.
bool operator<(const panel_set_t::merge_candidate_t& a, const panel_set_t::merge_candidate_t& b);

}  // namespace kerfwork
