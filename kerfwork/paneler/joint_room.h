#pragma once
// The room a joint has beside its edge: how far its shape may reach from the
// edge line, outside the panel (into a notch or a slit that the panel was cut
// open along) and inside it (into a narrow spike of the panel), without
// meeting the panel's own outline or a joint on another edge.

#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/paneler/panel.h"

#include <memory>
#include <utility>
#include <unordered_map>
#include <vector>

namespace kerfwork::panel_joinery {

inline constexpr double joint_room_share = 0.45;

// A millionth of the larger extent of the panel's mesh (0 for a panel without
// one): unfolding carries the rounding of the mesh's coordinates, which scales
// with the mesh, not with the panel, so the two sides of a slit or of a spike
// of no width may land this far apart. Cost: linear in the mesh's vertices.
double unfolding_hair(const panel_t& panel);

// unfolding_hair measured once for all the panels of one mesh: the panels of
// a set share their mesh, and measuring it for each of them would cost
// panels x vertices. Keeps the last mesh measured alive, so that a later one
// at its address is never taken for it.
// Cost: linear in the mesh's vertices when the mesh changes, else O(1).
class unfolding_hair_t {
public:
  double operator()(const panel_t& panel);

private:
  mesh_cptr mesh_;
  double hair_ = 0;
};

struct edge_corners_t {
  bool from = true;
  bool to = true;
};

struct edge_room_t {
  double outside = 0;
  double inside = 0;
};

class panel_outline_t {
public:
  // The panel's flat border (its plain outline, before any joinery) in a
  // segment tree, and its border edges by halfedge.
  // `hair`: the panel's unfolding_hair (unfolding_hair_t measures it once
  // for a mesh's panels).
  // Cost: O(n log n) in border points.
  panel_outline_t(const panel_t& panel, double hair);

  // The border edge along that halfedge, null when the border has none
  // (partner_edge names an edge by its partner's points; this is where it
  // lies in this panel).
  const flat_edge_t* edge(int halfedge) const;
  // The border edges before and after it, both null when it is none of the
  // border's.
  std::pair<const flat_edge_t*, const flat_edge_t*> neighbours(const flat_edge_t& edge) const;

  // With u the unit direction of `edge` and n its left normal (into the panel,
  // the border running counter-clockwise), within the strip |(p - M) . u| <=
  // half_width:
  // - the outline: joint_room_share of the distance from the edge line to the
  //   nearest outline segment on each side (joints on both sides of a gap
  //   reach into it, so each takes a share under half, which keeps two facing
  //   joints apart even where the gap narrows like a wedge); the edge itself
  //   is passed over, and a segment that meets the edge line within the strip
  //   (the other side of a slit, a neighbour the strip reaches) leaves no room
  //   on either side, and so does one that runs along the edge line within
  //   unfolding_hair (the way back of a slit or of a spike of no width, on
  //   whichever side of the line the unfolding's rounding puts it);
  // - the edge's own corners that `corners` names (its start, its end; a
  //   caller that carries its shape round a corner leaves that one out), when
  //   `edge` is one of the border's: the joint on the neighbouring edge shares
  //   the corner's outside when the border turns in there (a notch) and its
  //   inside when it turns out (a spike), so a joint keeps to its side of the
  //   corner's bisector.
  // Each side is at most `depth` (nothing farther is looked for). half_width 0
  // measures along the normal through M.
  // Nothing throws but allocation.
  // Cost: O(log n + the segments near the strip).
  edge_room_t room(const flat_edge_t& edge, const vec_t<2>& M, double half_width, double depth,
                   edge_corners_t corners = {}) const;

private:
  std::vector<flat_edge_t> edges_;
  std::unordered_map<int, std::size_t> index_;
  std::shared_ptr<abb_tree_t<2, 1>> tree_;
  // unfolding_hair of the panel.
  double hair_ = 0;
};

}  // namespace kerfwork::panel_joinery
