/*
 * Holds the rules by which the three strand kinds place, join and orient their elements. A
 * constructor lays out one node's loop as a sequence of codes; faces and partner then say which
 * elements border a neighbouring node and which element there each one links to. bend and twist
 * look at an element and its surroundings in the closed loop, wrapping indices at the ends, and
 * return quaternions. The body-centred kind reuses the tetrahedral code through virtual calls: it
 * supplies another piece in element_shape, and the same angle formulas work from that.
 */
#include "kerfwork/lattice/strand.h"

#include "kerfwork/base/assert.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>

namespace kerfwork {

strand_element_t make_element(const lattice_node_t& node, int code)
{
  strand_element_t e;
  e[0] = node[0];
  e[1] = node[1];
  e[2] = node[2];
  e[3] = code;
  return e;
}

lattice_node_t element_node(const strand_element_t& e) { return lattice_node_t(e[0], e[1], e[2]); }

// direction / 2 is the axis and the low bit the sense: 3 gives axis 1 and +1. Two codes that
// differ only in the low bit are opposite steps.
lattice_node_t lattice_step(const lattice_node_t& node, int direction)
{
  KERFWORK_ASSERT(direction >= 0 && direction < 6);
  lattice_node_t n = node;
  n[direction / 2] += (direction & 1) ? 1 : -1;
  return n;
}

int lattice_direction(const lattice_node_t& a, const lattice_node_t& b)
{
  const lattice_node_t d = b - a;
  const int ax = std::abs(d[0]), ay = std::abs(d[1]), az = std::abs(d[2]);
  const int axis = (ax >= ay && ax >= az) ? 0 : (ay >= az ? 1 : 2);
  return 2 * axis + (d[axis] < 0 ? 0 : 1);
}

quat rotation_between(const vec_t<3>& a, const vec_t<3>& b)
{
  return quat::from_angle_axis(std::acos(std::clamp(dot(a, b), -1.0, 1.0)), cross(a, b));
}

quat frame_rotation(const vec_t<3>& a, const vec_t<3>& b)
{
  const vec_t<3> x_axis(1, 0, 0);
  const quat q1 = rotation_between(normalized(a), x_axis);
  const vec_t<3> b1 = normalized(q1.rotate(b));
  // Here b1 has almost no y or z part, so the vector normalised below would have no usable
  // direction.
  if (std::abs(dot(b1, x_axis)) > 0.999999)
    return q1;
  // Both vectors are perpendicular to x, so this turn is about x and keeps the alignment made by
  // q1, which acts first in the product.
  const quat q2 = rotation_between(normalized(vec_t<3>(0, b1.y(), b1.z())), vec_t<3>(0, 1, 0));
  return q2 * q1;
}

mat_t<3> bcc_warp()
{
  const double r2 = std::numbers::sqrt2, r6 = std::sqrt(6.0);
  // The first two columns have dot product -1/3 and the other two pairs 1/3, so the sheared axes
  // meet at about 109.5 and 70.5 degrees.
  return mat_t<3>(1.0, -1.0 / 3, 1.0 / 3, 0.0, 2 * r2 / 3, r2 / 3, 0.0, 0.0, r6 / 3);
}

mat_t<3> bcc_unwarp() { return bcc_warp().inv(); }

void print_element(std::ostream& out, const strand_element_t& e)
{
  out << '[' << e[0] << ',' << e[1] << ',' << e[2] << ',' << e[3] << ']';
}

void print_elements(std::ostream& out, const std::vector<strand_element_t>& elements)
{
  out << '[';
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i > 0)
      out << ", ";
    print_element(out, elements[i]);
  }
  out << ']';
}

namespace {

// f(i) for every element index i, in order.
template <typename F>
std::vector<int> for_each_element(std::size_t n, F f)
{
  std::vector<int> result;
  result.reserve(n);
  for (int i = 0; i < int(n); ++i)
    result.push_back(f(i));
  return result;
}

}  // namespace

std::vector<int> strand_t::turn_kinds() const
{
  return for_each_element(elements.size(), [this](int i) { return turn_kind(i); });
}

std::vector<int> strand_t::parities() const
{
  return for_each_element(elements.size(), [this](int i) { return parity(i); });
}

// ---- tetrahedral ----

namespace {

// Per code: the half-step offset from the node and the direction it faces.
const vec_t<3> tet_offsets[6] = {{0, 0, -0.5}, {0, -0.5, 0}, {0.5, 0, 0}, {0, 0, 0.5}, {0, 0.5, 0}, {-0.5, 0, 0}};
// Codes three apart have opposite offsets, and consecutive offsets are √2/2 apart, from 5 back to
// 0 as well. faces and partner rely on this order, so both tables must change together.
const int tet_facing[6] = {4, 2, 1, 5, 3, 0};

int checked_tet_code(int code)
{
  KERFWORK_ASSERT(code >= 0 && code < 6);
  return code;
}

// acos of a dot product that rounding may carry just outside [-1, 1].
double clamped_acos(double c) { return std::acos(std::clamp(c, -1.0, 1.0)); }

}  // namespace

tet_strand_t::tet_strand_t(const lattice_node_t& node)
{
  for (int code = 0; code < 6; ++code)
    elements.push_back(make_element(node, code));
}

// An element faces a side when it or its successor in code order sits there, so two codes face
// each direction. For +z (5) they are 2 and 3.
bool tet_strand_t::faces(int code, int direction) const
{
  return tet_facing[checked_tet_code(code)] == direction || tet_facing[(code + 1) % 6] == direction;
}

// Expects an e that faces direction. Towards +z, code 3 takes the +2 case and meets code 5 of the
// node above; code 2 takes the +4 case and meets code 0. Codes 5 and 0 are linked in that node's
// own loop, so the two links can be exchanged and the new ones are again √2/2 long.
strand_element_t tet_strand_t::partner(const strand_element_t& e, int direction) const
{
  const int c = checked_tet_code(e[3]);
  return make_element(lattice_step(element_node(e), direction), (c + (tet_facing[c] == direction ? 2 : 4)) % 6);
}

int tet_strand_t::turn_kind(int i) const
{
  const int n = int(elements.size());
  return elements[i][3] == elements[(i + 1) % n][3] ? 1 : 0;
}

// A fresh loop alternates 0 and 1, but partner adds an even number to the code, so a link made by
// a splice joins equal parities. bend and twist choose their case by this.
int tet_strand_t::parity(int i) const { return elements[i][3] % 2; }

vec_t<3> tet_strand_t::position(const strand_element_t& e) const
{
  const lattice_node_t n = element_node(e);
  return vec_t<3>(n[0], n[1], n[2]) + tet_offsets[checked_tet_code(e[3])];
}

double tet_strand_t::link_length() const { return std::numbers::sqrt2 / 2; }

// Puts the midpoint of P0P2 at the origin, the midpoint of P1P3 on +x and P0P2 in the x-y plane.
// The second midpoint, (0, -0.5, 0.5) before the turn, lands at x = √2/2, which is link_length().
std::vector<vec_t<3>> tet_strand_t::element_shape() const
{
  const vec_t<3> p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 1}};
  const vec_t<3> c = (p[0] + p[2]) / 2.0;
  const quat r = frame_rotation((p[1] + p[3]) / 2.0 - c, p[2] - p[0]);
  std::vector<vec_t<3>> shape;
  for (const vec_t<3>& q : p)
    shape.push_back(r.rotate(q - c));
  return shape;
}

namespace {

// The axes of one piece: d along the edge P0P2, g along P1P3, m from the
// midpoint of P0P2 to that of P1P3.
struct piece_axes {
  vec_t<3> d, g, m;
};

piece_axes axes_of(const std::vector<vec_t<3>>& p)
{
  return {normalized(p[2] - p[0]), normalized(p[3] - p[1]), normalized((p[1] + p[3]) / 2.0 - (p[0] + p[2]) / 2.0)};
}

// The angle about g between the planes holding m and d. Negating g flips both cross products and
// leaves it unchanged. The piece cut from the unit cube gives acos(-1/3), about 109.5 degrees; the
// body-centred one gives 90.
double angle_about(const piece_axes& a) { return clamped_acos(dot(normalized(cross(a.m, a.g)), normalized(cross(a.d, a.g)))); }

}  // namespace

quat tet_strand_t::bend(int i) const
{
  const int n = int(elements.size());
  const int t = parity(i), u = parity((i + 1) % n);
  const bool different = t != u;
  piece_axes a = axes_of(element_shape());
  // For odd parity g is mirrored in the x-y plane and negated. d and m lie in that plane, so the
  // angle is the same for both parities.
  if (t == 1)
    a.g = vec_t<3>(-a.g.x(), -a.g.y(), a.g.z());
  if (!different)
    a.g = -a.g;
  const double alpha = angle_about(a);
  return quat::from_angle_axis(different ? std::numbers::pi - alpha : alpha, a.g);
}

quat tet_strand_t::twist(int i) const
{
  const int n = int(elements.size());
  const int t = parity(i), u = parity((i + 1) % n);
  const bool different = t != u;
  piece_axes a = axes_of(element_shape());
  if (t == 1) {
    a.d = vec_t<3>(a.d.x(), a.d.y(), -a.d.z());
    a.g = vec_t<3>(a.g.x(), a.g.y(), -a.g.z());
  }
  if (!different)
    a.g = -a.g;
  const quat q1 = rotation_between(normalized(a.d), normalized(a.g));
  const double alpha = angle_about(a);
  // Zero for the body-centred piece, about 38.9 degrees for the other. This turn is about g and
  // follows q1, so it does not disturb the direction q1 gave to d.
  double f = different ? 2 * (alpha - std::numbers::pi / 2) : 0.0;
  if (different && t == 1)
    f = -f;
  return quat::from_angle_axis(f, a.g) * q1;
}

// ---- body-centred tetrahedral ----

vec_t<3> bcc_tet_strand_t::position(const strand_element_t& e) const { return bcc_warp() * tet_strand_t::position(e); }

// The step (0.5, 0.5, 0) between codes 1 and 2 becomes (1/3, √2/3, 0) under bcc_warp(), whose
// squared length is 1/9 + 2/9 = 1/3.
double bcc_tet_strand_t::link_length() const { return 1 / std::sqrt(3.0); }

std::vector<vec_t<3>> bcc_tet_strand_t::element_shape() const
{
  const double s = link_length();
  return {s * vec_t<3>(0, -1, 0), s * vec_t<3>(1, 0, -1), s * vec_t<3>(0, 1, 0), s * vec_t<3>(1, 0, 1)};
}

// ---- cubic ----

cubic_strand_t::cubic_strand_t(const lattice_node_t& node)
{
  // Consecutive codes differ in one bit, so each link follows one axis. Neighbouring nodes have
  // opposite parity and must use different tables: across +x the even link 1-5 needs 0-4 in the
  // neighbour, which the odd loop has and the even one lacks.
  static const int even[8] = {0, 1, 5, 4, 6, 7, 3, 2};
  static const int odd[8] = {0, 1, 3, 2, 6, 7, 5, 4};
  const int* codes = ((node[0] ^ node[1] ^ node[2]) & 1) ? odd : even;
  for (int k = 0; k < 8; ++k)
    elements.push_back(make_element(node, codes[k]));
}

bool cubic_strand_t::faces(int code, int direction) const
{
  KERFWORK_ASSERT(code >= 0 && code < 8 && direction >= 0 && direction < 6);
  return ((code >> (direction / 2)) & 1) == (direction & 1);
}

strand_element_t cubic_strand_t::partner(const strand_element_t& e, int direction) const
{
  KERFWORK_ASSERT(e[3] >= 0 && e[3] < 8);
  return make_element(lattice_step(element_node(e), direction), e[3] ^ (1 << (direction / 2)));
}

vec_t<3> cubic_strand_t::position(const strand_element_t& e) const
{
  const int c = e[3];
  KERFWORK_ASSERT(c >= 0 && c < 8);
  // The offsets are -0.5 and 0, so links inside a node and links across to a neighbour are both
  // 0.5 long.
  return vec_t<3>(e[0] - 0.5 + 0.5 * (c & 1), e[1] - 0.5 + 0.5 * ((c >> 1) & 1), e[2] - 0.5 + 0.5 * ((c >> 2) & 1));
}

int cubic_strand_t::turn_kind(int i) const
{
  const int n = int(elements.size());
  // The backward scan can take k below zero, where % gives a negative remainder; adding n brings
  // it into range.
  const auto pos = [&](int k) { return position(elements[((k % n) + n) % n]); };
  const auto link_into = [&](int k) { return normalized(pos(k) - pos(k - 1)); };
  const vec_t<3> d_in = link_into(i);
  // Each scan goes at most once round the loop, so a loop without a turn
  // (all its elements on one point) cannot keep it going.
  int f = i;
  while (f - i < n && dot(link_into(f + 1), d_in) > 0.5)
    ++f;
  if (f != i)
    return 0;
  int b = i;
  // Goes back past the whole run that ends at i, so the turn is measured against the last link
  // with another direction, however long the run is.
  while (i - b < n && dot(link_into(b), d_in) > 0.5)
    --b;
  const vec_t<3> d_before = link_into(b);
  const vec_t<3> d_after = link_into(f + 1);
  const double a = dot(d_before, d_after);
  if (a > 0.5)
    return 2;
  if (a < -0.5)
    return 4;
  // In the loop of node (0, 0, 0), element 1 is entered along +x after a link along -y and left
  // along +z: (-y × +x) . +z = 1, so kind 1.
  return dot(cross(d_before, d_in), d_after) > 0 ? 1 : 3;
}

std::vector<vec_t<3>> cubic_strand_t::element_shape() const
{
  std::vector<vec_t<3>> box;
  for (int c = 0; c < 8; ++c)
    box.emplace_back(c & 1, 2 * ((c >> 1) & 1), 4 * ((c >> 2) & 1));
  return box;
}

quat cubic_strand_t::bend(int i) const
{
  return turn_kind(i) != 0 ? quat::from_angle_axis(std::numbers::pi / 2, vec_t<3>(0, 0, 1)) : quat();
}

quat cubic_strand_t::twist(int i) const
{
  const vec_t<3> x_axis(1, 0, 0);
  switch (turn_kind(i)) {
  case 1:
    return quat::from_angle_axis(std::numbers::pi / 2, x_axis);
  case 2:
    return quat::from_angle_axis(-std::numbers::pi, x_axis);
  case 3:
    return quat::from_angle_axis(-std::numbers::pi / 2, x_axis);
  // Kind 4, a turn straight back, gets no twist, like a straight run, though bend still gives it a
  // quarter turn.
  default:
    return quat();
  }
}

}  // namespace kerfwork
