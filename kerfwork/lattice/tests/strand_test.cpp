/*
 * Checks the lattice arithmetic behind strands, which are closed loops of elements, where an
 * element is an integer node (i, j, k) plus a code for a place within that node. The checks build
 * on one another: node steps and directions first, then the initial loops, then positions,
 * partners and turn kinds, and finally the rotations and shapes derived from them. The helpers
 * build elements, strip loops down to their codes and compare vectors or rotations within a
 * tolerance. The tests share no state, since the strands they examine are built locally.
 */
#include "kerfwork/base/error.h"
#include "kerfwork/lattice/strand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <sstream>
#include <vector>

namespace kerfwork {
namespace {

using node = lattice_node_t;

strand_element_t el(int i, int j, int k, int code) { return make_element(node(i, j, k), code); }

// Drops the node and keeps the code, so loops started at different nodes can be compared by
// visiting order alone.
std::vector<int> codes_of(const strand_t& s)
{
  std::vector<int> codes;
  for (const strand_element_t& e : s.elements)
    codes.push_back(e[3]);
  return codes;
}

void expect_near(const vec_t<3>& got, const vec_t<3>& want, const char* what)
{
  EXPECT_LT(length(got - want), 1e-9) << what << ": got " << got << ", want " << want;
}

// Recovers the angle from w = cos(angle / 2): w = 0.7071 gives 2 * 45 = 90 degrees. The clamp
// keeps a w that rounding pushed past 1 from turning acos into NaN. The sign of q matters here
// although q and -q rotate alike: -q would read as 270 degrees about the reversed axis. Unsuitable
// for the identity, whose vector part has no direction to normalize.
void expect_rotation(const quat& q, double degrees, const vec_t<3>& axis, const char* what)
{
  const double angle = 2 * std::acos(std::clamp(q.w, -1.0, 1.0));
  EXPECT_NEAR(angle * 180 / std::numbers::pi, degrees, 0.01) << what;
  expect_near(normalized(q.v), normalized(axis), what);
}

TEST(StrandLattice, StepsAndDirections)
{
  // A direction packs an axis and a sign: direction / 2 is the axis (x, y, z) and an odd value
  // steps up. So 5 is +z, 0 is -x and 2 is -y, and 6 is the first value out of range.
  EXPECT_EQ(lattice_step(node(2, 3, 4), 5), node(2, 3, 5));
  EXPECT_EQ(lattice_step(node(2, 3, 4), 0), node(1, 3, 4));
  EXPECT_EQ(lattice_step(node(2, 3, 4), 2), node(2, 2, 4));
  EXPECT_THROW(lattice_step(node(), 6), data_error);

  // The axis with the largest absolute difference wins and its sign picks the direction. For (-3,
  // 1, 2) that is x with a negative sign, hence 0; for (0, 1, 2) it is z with a positive one,
  // hence 5.
  const struct {
    node a, b;
    int direction;
  } directions[] = {
      {{0, 0, 0}, {1, 1, 0}, 1},   // x wins the tie with y
      {{0, 0, 0}, {0, -2, 2}, 2},  // y wins the tie with z, negative
      {{0, 0, 0}, {0, 0, 0}, 1},   // no step: +x
      {{1, 1, 1}, {1, 1, 0}, 4},   {{0, 0, 0}, {-3, 1, 2}, 0}, {{0, 0, 0}, {0, 1, 2}, 5},
  };
  for (const auto& c : directions)
    EXPECT_EQ(lattice_direction(c.a, c.b), c.direction) << c.a << " -> " << c.b;
}

TEST(StrandLattice, InitialLoopsAndTheirLinks)
{
  EXPECT_EQ(codes_of(tet_strand_t(node(4, -2, 7))), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(codes_of(bcc_tet_strand_t(node(1, 0, 0))), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // The cubic loop depends on whether i + j + k is even. The odd order is the even one with bits 1
  // and 2 of the codes exchanged, so 5 becomes 3 and 4 becomes 2. In both, consecutive codes
  // differ in one bit, which makes a link an edge between corners. The node with -1 matters
  // because -1 % 2 is -1 in C++, so a parity test against 1 would miss it.
  const std::vector<int> even = {0, 1, 5, 4, 6, 7, 3, 2}, odd = {0, 1, 3, 2, 6, 7, 5, 4};
  EXPECT_EQ(codes_of(cubic_strand_t(node(0, 0, 0))), even);
  EXPECT_EQ(codes_of(cubic_strand_t(node(1, 0, 0))), odd);
  EXPECT_EQ(codes_of(cubic_strand_t(node(-1, 0, 0))), odd);
  EXPECT_EQ(codes_of(cubic_strand_t(node(1, 1, 0))), even);

  // Every link of every initial loop is one link long, and the elements are distinct.
  const std::unique_ptr<strand_t> loops[] = {std::make_unique<tet_strand_t>(node(3, 1, -2)),
                                             std::make_unique<bcc_tet_strand_t>(node(3, 1, -2)),
                                             std::make_unique<cubic_strand_t>(node(3, 1, -2)),
                                             std::make_unique<cubic_strand_t>(node(3, 1, -1))};
  for (const auto& s : loops) {
    const int n = int(s->elements.size());
    for (int i = 0; i < n; ++i) {
      // The index wraps, so the link that closes the loop from the last element to the first is
      // measured too.
      EXPECT_NEAR(length(s->position(s->elements[(i + 1) % n]) - s->position(s->elements[i])), s->link_length(), 1e-12)
          << "kind " << s->kind() << " link " << i;
      for (int j = 0; j < i; ++j)
        EXPECT_NE(s->elements[i], s->elements[j]);
    }
  }
  EXPECT_NEAR(tet_strand_t().link_length(), std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(bcc_tet_strand_t().link_length(), 1 / std::sqrt(3.0), 1e-15);
}

TEST(StrandLattice, PositionsPartnersAndFacing)
{
  const tet_strand_t tet;
  const bcc_tet_strand_t bcc;
  const cubic_strand_t cubic;
  expect_near(tet.position(el(1, 2, 3, 5)), {0.5, 2, 3}, "tet position");
  // The bits of a cubic code select the corner: bit 0 for x, bit 1 for y, bit 2 for z. A clear bit
  // lies half a unit below the node and a set bit level with it. Code 6 is binary 110, so only x
  // drops, from 3 to 2.5.
  expect_near(cubic.position(el(3, 5, 7, 6)), {2.5, 5, 7}, "cubic position of corner 6");
  expect_near(cubic.position(el(3, 5, 7, 0)), {2.5, 4.5, 6.5}, "cubic position of corner 0");
  expect_near(bcc.position(el(0, 0, 0, 0)), {-1.0 / 6, -std::sqrt(2.0) / 6, -std::sqrt(6.0) / 6}, "bcc position");

  EXPECT_EQ(tet.partner(el(0, 0, 0, 1), 1), el(1, 0, 0, 5));
  EXPECT_EQ(tet.partner(el(0, 0, 0, 2), 1), el(1, 0, 0, 4));
  // Crossing to the neighbour flips the bit of the axis crossed: code 1 becomes 0 along x, and
  // code 6 becomes 4 along y.
  EXPECT_EQ(cubic.partner(el(0, 0, 0, 1), 1), el(1, 0, 0, 0));
  EXPECT_EQ(cubic.partner(el(0, 0, 0, 6), 2), el(0, -1, 0, 4));

  EXPECT_TRUE(cubic.faces(5, 1));
  EXPECT_FALSE(cubic.faces(5, 0));
  EXPECT_TRUE(tet.faces(1, 1));
  EXPECT_TRUE(tet.faces(2, 1));
  EXPECT_FALSE(tet.faces(3, 1));

  // Towards each direction exactly one link (c, c + 1) of the tetrahedral loop
  // faces, and its partners are the neighbour's facing pair, in reverse order.
  for (int d = 0; d < 6; ++d) {
    int facing = 0;
    for (int c = 0; c < 6; ++c) {
      if (!tet.faces(c, d) || !tet.faces((c + 1) % 6, d))
        continue;
      ++facing;
      const strand_element_t p = tet.partner(el(0, 0, 0, c), d), q = tet.partner(el(0, 0, 0, (c + 1) % 6), d);
      // With d = 1 and c = 1, p has code 5 and q has code 4, so q comes directly before p in the
      // neighbour's loop. The reversal lets two loops be joined across the pair with both keeping
      // their sense of travel.
      EXPECT_EQ((q[3] + 1) % 6, p[3]) << "direction " << d;
      // d ^ 1 is the opposite direction, since the two signs of an axis differ only in the lowest
      // bit.
      EXPECT_TRUE(tet.faces(q[3], d ^ 1) && tet.faces(p[3], d ^ 1)) << "direction " << d;
    }
    EXPECT_EQ(facing, 1) << "direction " << d;
  }

  // Codes out of range are refused rather than read past the tables.
  EXPECT_THROW(tet.faces(6, 1), data_error);
  EXPECT_THROW(tet.partner(el(0, 0, 0, -1), 1), data_error);
  EXPECT_THROW(cubic.position(el(0, 0, 0, 8)), data_error);
}

TEST(StrandLattice, TurnKinds)
{
  EXPECT_EQ(cubic_strand_t(node(0, 0, 0)).turn_kinds(), (std::vector<int>{4, 1, 4, 3, 4, 1, 4, 3}));
  // Exchanging y and z mirrors the loop, so kinds 1 and 3 trade places while the 4s stay.
  EXPECT_EQ(cubic_strand_t(node(1, 0, 0)).turn_kinds(), (std::vector<int>{4, 3, 4, 1, 4, 3, 4, 1}));
  EXPECT_EQ(tet_strand_t(node(0, 0, 0)).turn_kinds(), std::vector<int>(6, 0));
  // Default-constructed strands hold no elements, and the result is an empty list rather than an
  // error.
  EXPECT_TRUE(cubic_strand_t().turn_kinds().empty());
  EXPECT_TRUE(tet_strand_t().turn_kinds().empty());
  EXPECT_EQ(tet_strand_t(node(0, 0, 0)).parities(), (std::vector<int>{0, 1, 0, 1, 0, 1}));

  // The two cubic loops of (0,0,0) and (1,0,0) joined: a straight run of three
  // links along x, listed from its middle so that the run wraps round the end.
  cubic_strand_t joined;
  // Link 1 to 5 of the first loop and link 4 to 0 of the second are replaced by two links crossing
  // between the nodes. The run has x = -0.5, 0, 0.5 and 1 at indices 14, 15, 0 and 1, so finding
  // its ends means scanning past the end of the list in both directions.
  joined.elements = {el(1, 0, 0, 0), el(1, 0, 0, 1), el(1, 0, 0, 3), el(1, 0, 0, 2), el(1, 0, 0, 6),
                     el(1, 0, 0, 7), el(1, 0, 0, 5), el(1, 0, 0, 4), el(0, 0, 0, 5), el(0, 0, 0, 4),
                     el(0, 0, 0, 6), el(0, 0, 0, 7), el(0, 0, 0, 3), el(0, 0, 0, 2), el(0, 0, 0, 0),
                     el(0, 0, 0, 1)};
  const std::vector<int> kinds = joined.turn_kinds();
  EXPECT_EQ(kinds.back(), 0);  // (0,0,0,1), inside the run
  EXPECT_EQ(kinds[0], 0);      // (1,0,0,0), inside the run
  EXPECT_NE(kinds[1], 0);      // (1,0,0,1) ends it
  EXPECT_NE(kinds[14], 0);     // (0,0,0,0) starts it

  // A loop whose elements all lie on one point has no turn to find; the scans
  // stop after one round.
  cubic_strand_t still;
  still.elements = {el(0, 0, 0, 3), el(0, 0, 0, 3), el(0, 0, 0, 3)};
  EXPECT_EQ(still.turn_kinds(), std::vector<int>(3, 0));
}

TEST(StrandLattice, RotationsBetweenAndFrames)
{
  const quat half = rotation_between({1, 0, 0}, {-1, 0, 0});
  EXPECT_NEAR(half.w, 0, 1e-12);
  expect_near(half.v, {1, 0, 0}, "opposite vectors turn half about x");
  const quat same = rotation_between(normalized(vec_t<3>(1, 2, 3)), normalized(vec_t<3>(1, 2, 3)));
  EXPECT_NEAR(same.w, 1, 1e-12);
  expect_near(same.v, {0, 0, 0}, "equal vectors give the identity");
  expect_near(rotation_between({0, 0, 1}, {1, 0, 0}).rotate({0, 0, 1}), {1, 0, 0}, "z onto x");

  const quat f = frame_rotation({1, 0, 0}, {0, 0, 1});
  expect_near(f.rotate({0, 0, 1}), {0, 1, 0}, "frame turns b into +y");
  expect_near(f.rotate({1, 0, 0}), {1, 0, 0}, "frame keeps a on +x");
  // A parallel b has no part across a that could be turned towards +y, so the second rotation
  // drops out. Its length of 2 makes no difference.
  const quat parallel = frame_rotation({0, 0, 1}, {0, 0, 2});
  const quat plain = rotation_between({0, 0, 1}, {1, 0, 0});
  EXPECT_NEAR(parallel.w, plain.w, 1e-12);
  expect_near(parallel.v, plain.v, "b parallel to a: only the first rotation");
  const quat skew = frame_rotation({1, 1, 0}, {0, 1, 1});
  expect_near(skew.rotate(normalized(vec_t<3>(1, 1, 0))), {1, 0, 0}, "skew a onto +x");
  // b is not perpendicular to a, so it keeps an x part of 1/√2; the rest, √1.5 ≈ 1.22, must lie
  // along +y. Hence only z and the sign of y are checked.
  const vec_t<3> b1 = skew.rotate({0, 1, 1});
  EXPECT_NEAR(b1.z(), 0, 1e-12);
  EXPECT_GT(b1.y(), 0);

  const mat_t<3> round_trip = bcc_warp() * bcc_unwarp();
  EXPECT_LT((round_trip - mat_t<3>::id()).norm(), 1e-12);
}

TEST(StrandLattice, ElementShapes)
{
  const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0), r6 = std::sqrt(6.0);
  const std::vector<vec_t<3>> tet = tet_strand_t().element_shape();
  // Corners 3, 0, 1, 2 are joined by three mutually perpendicular steps of length 1, like a walk
  // along cube edges to the opposite corner. From 0 to 1, for instance, is (0, √6/3, -√3/3), with
  // squared length 6/9 + 3/9 = 1. Corners 2 and 3 are therefore √3 apart.
  const vec_t<3> want[4] = {{r2 / 4, -r6 / 4, 0}, {r2 / 4, r6 / 12, -r3 / 3}, {-r2 / 4, r6 / 4, 0}, {3 * r2 / 4, -r6 / 12, r3 / 3}};
  // An ASSERT, because the loop below indexes four corners and must not run on a shorter vector.
  ASSERT_EQ(tet.size(), 4u);
  for (int k = 0; k < 4; ++k)
    expect_near(tet[k], want[k], "tetrahedral shape corner");

  // The disphenoid: four edges 1 around, the two across 2/√3.
  const std::vector<vec_t<3>> bcc = bcc_tet_strand_t().element_shape();
  for (int k = 0; k < 4; ++k)
    EXPECT_NEAR(length(bcc[(k + 1) % 4] - bcc[k]), 1, 1e-12) << "edge " << k;
  EXPECT_NEAR(length(bcc[2] - bcc[0]), 2 / r3, 1e-12);
  EXPECT_NEAR(length(bcc[3] - bcc[1]), 2 / r3, 1e-12);

  const std::vector<vec_t<3>> box = cubic_strand_t().element_shape();
  ASSERT_EQ(box.size(), 8u);
  // Box corners use the same bits as cubic codes, with extents 1, 2 and 4: corner 3 sets x and y,
  // and corner 7 adds z.
  expect_near(box[3], {1, 2, 0}, "box corner 3");
  expect_near(box[7], {1, 2, 4}, "box corner 7");
}

// A strand whose first two elements have the given codes, so that element 0
// sees the parities of those codes.
template <typename S>
S pair_of_codes(int c0, int c1)
{
  S s;
  s.elements = {el(0, 0, 0, c0), el(0, 0, 0, c1)};
  return s;
}

TEST(StrandLattice, BendsAndTwists)
{
  const double r3 = std::sqrt(3.0), r6 = std::sqrt(6.0);
  const double obtuse = std::acos(-1.0 / 3) * 180 / std::numbers::pi;  // 109.47
  const double acute = 180 - obtuse;                                    // 70.53
  // Equal parities bend by the obtuse angle and unequal ones by its supplement.
  const struct {
    int c0, c1;
    double degrees;
    vec_t<3> axis;
  } bends[] = {
      {0, 0, obtuse, {-0.5, r3 / 6, -r6 / 3}},
      {0, 1, acute, {0.5, -r3 / 6, r6 / 3}},
      {1, 0, acute, {-0.5, r3 / 6, r6 / 3}},
      {1, 1, obtuse, {0.5, -r3 / 6, -r6 / 3}},
  };
  for (const auto& c : bends)
    expect_rotation(pair_of_codes<tet_strand_t>(c.c0, c.c1).bend(0), c.degrees, c.axis, "tetrahedral bend");

  // On the disphenoid every bend and twist is a quarter turn.
  const struct {
    int c0, c1;
    vec_t<3> bend_axis, twist_axis;
  } quarters[] = {
      {0, 0, {0, 0, -1}, {-1, 0, 0}},
      {0, 1, {0, 0, 1}, {1, 0, 0}},
      {1, 0, {0, 0, 1}, {-1, 0, 0}},
      {1, 1, {0, 0, -1}, {1, 0, 0}},
  };
  for (const auto& c : quarters) {
    const bcc_tet_strand_t s = pair_of_codes<bcc_tet_strand_t>(c.c0, c.c1);
    expect_rotation(s.bend(0), 90, c.bend_axis, "disphenoid bend");
    expect_rotation(s.twist(0), 90, c.twist_axis, "disphenoid twist");
  }

  const cubic_strand_t loop(node(0, 0, 0));  // turn kinds 4, 1, 4, 3, ...
  expect_rotation(loop.bend(0), 90, {0, 0, 1}, "cubic bend at a turn");
  // Compares w directly because an identity has no axis for expect_rotation to check. The twists
  // agree with reading the kind as a number of quarter turns about +x: 4 is a full turn, and 3 is
  // 270 degrees, the same as 90 about -x.
  EXPECT_NEAR(loop.twist(0).w, 1, 1e-15);
  expect_rotation(loop.twist(1), 90, {1, 0, 0}, "cubic twist of turn kind 1");
  expect_rotation(loop.twist(3), 90, {-1, 0, 0}, "cubic twist of turn kind 3");
}

TEST(StrandLattice, ElementPrinting)
{
  std::ostringstream out;
  print_element(out, el(0, -1, 12, 5));
  out << ' ';
  print_elements(out, {el(0, 0, 0, 0), el(0, 0, 0, 1)});
  out << ' ';
  print_elements(out, {});
  // Numbers within an element are separated by a bare comma, elements by a comma and a space, and
  // an empty list still prints its brackets.
  EXPECT_EQ(out.str(), "[0,-1,12,5] [[0,0,0,0], [0,0,0,1]] []");
}

}  // namespace
}  // namespace kerfwork
