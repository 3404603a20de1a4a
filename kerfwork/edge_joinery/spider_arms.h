#pragma once
// The geometry of a spider's arms: rigid frames, where an arm's end sits and
// how it is turned for given hinge angles, the hinge angles that turn the
// spider's normal onto a wanted direction, and how well boards sit on the
// vertex directions of a mesh.

#include "kerfwork/edge_joinery/board_joinery.h"
#include "kerfwork/edge_joinery/spider_joinery.h"
#include "kerfwork/base/quat.h"
#include "kerfwork/mesh/mesh.h"

#include <unordered_map>

namespace kerfwork::edge_joinery {

// A rigid transform: x goes to translation + rotation.rotate(x).
struct frame_t {
  vec_t<3> translation;
  quat rotation;  // the identity by default

  frame_t() = default;
  explicit frame_t(const vec_t<3>& translation_) : translation(translation_) {}
  frame_t(const vec_t<3>& translation_, const quat& rotation_) : translation(translation_), rotation(rotation_) {}

  vec_t<3> apply(const vec_t<3>& x) const { return translation + rotation.rotate(x); }
  // This after other: (t1 + q1.rotate(t2), q1 q2).
  frame_t operator*(const frame_t& other) const;
};

// The frame of the arm's end. With n the spider's normal, d the arm's
// direction, k1 = n x d the first hinge axis and k2 = k1 turned about n by
// spider_angle degrees the second: a turn of angle1 about k1 at hinge1 along
// d, then of angle2 about k2 at hinge2, then out to length. Its translation
// is the arm's end; its rotation carries n to the end face's normal. O(1).
frame_t arm_frame(const spider_t& spider, const spider_arm_t& arm, double spider_angle);

// Sets arm.angle2 and then arm.angle1 (radians, each within [-pi/2, pi/2])
// so that the spider's normal, carried through the two hinges, points along
// the unit `target` as closely as the hinges allow: angle2 = asin(k1.target /
// k1.m), m the normal turned a quarter about k2, or +-pi/2 when that is out
// of reach (0 when k1.target is 0); angle1 then turns the bent normal onto
// the target in the plane of n and d. When the carried normal still misses
// the target by more than 0.001, writes one line to log_out(): "    angles
// <angle1> <angle2>, dot <target.n>, error <distance>, max/goal <k1.m>
// <k1.target>". O(1).
void solve_arm_angles(const spider_t& spider, spider_arm_t& arm, const vec_t<3>& target, double spider_angle);

// The smallest dot product of a board's up with the vertex normal that `mesh`
// keeps at the start of either of the board's halfedges (board of edge h / 2
// for halfedge h); 2 for a mesh without halfedges. A board missing from the
// map counts as one whose up is zero. The mesh must have vertex normals
// (request_vertex_normals); deleted halfedges are skipped. O(halfedges).
double worst_normal_dot(const mesh_t& mesh, const std::unordered_map<int, board_t>& boards);

}  // namespace kerfwork::edge_joinery
