/*
 * Compares four lattice classes with known geometry: nearest distance, packing fraction, neighbour
 * offsets and node positions, then the ordering of node indices. The first test ties these
 * together through the crystal_t interface, since a step by any listed offset must cover exactly
 * min_distance. The order of the neighbour list is checked as well as its contents.
 */
#include "kerfwork/lattice/crystal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kerfwork {
namespace {

using offsets_t = std::vector<vec_t<3, int>>;

TEST(Crystal, PositionsOffsetsDistancesAndPacking)
{
  const vec_t<3> o(0.25, -1, 3);
  struct lattice_case {
    const char* kind;
    std::shared_ptr<crystal_t> lattice;
    double min_distance;
    double packing;
    offsets_t first_offsets;  // the start of the order the offsets come in
    std::size_t offset_count;
  };
  // bcc and fcc take the cube edge, so an edge of 2 puts neighbours at √3 and √2. The packing is
  // that of touching spheres as wide as min_distance: for bcc, two spheres of volume π(√3)³/6 in a
  // cube of 8 give π√3/8.
  const lattice_case cases[] = {
      {"cubic", std::make_shared<cubic_crystal_t>(0.5, o), 0.5, 0.5235987755982988,
       {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}}, 6},
      {"bcc", std::make_shared<bcc_crystal_t>(2.0, o), std::sqrt(3.0), M_PI * std::sqrt(3.0) / 8,
       {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {-1, 1, 1}, {1, -1, -1}}, 8},
      {"fcc", std::make_shared<fcc_crystal_t>(2.0, o), std::sqrt(2.0), M_PI / std::sqrt(18.0),
       {{-1, -1, 0}, {-1, 0, -1}, {-1, 0, 1}, {-1, 1, 0}, {0, -1, -1}, {0, -1, 1}, {0, 1, -1}, {0, 1, 1},
        {1, -1, 0}, {1, 0, -1}, {1, 0, 1}, {1, 1, 0}}, 12},
      {"hcp", std::make_shared<hcp_crystal_t>(1.5, o), 1.5, M_PI / std::sqrt(18.0),
       {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {0, 0, 1}, {0, 0, -1},
        {-1, 0, 1}, {1, 0, -1}, {0, -1, 1}, {0, 1, -1}}, 12},
  };
  for (const lattice_case& c : cases) {
    SCOPED_TRACE(c.kind);
    const crystal_t& l = *c.lattice;
    EXPECT_NEAR(l.min_distance(), c.min_distance, 1e-15);
    EXPECT_NEAR(l.packing_fraction(), c.packing, 1e-15);
    const offsets_t offsets = l.neighbours();
    // std::equal below reads as many offsets as first_offsets holds, so a short list must stop the
    // test here.
    ASSERT_EQ(offsets.size(), c.offset_count);
    EXPECT_TRUE(std::equal(c.first_offsets.begin(), c.first_offsets.end(), offsets.begin()));
    // Every neighbour, from a node away from the origin, at min_distance.
    const vec_t<3, int> node(2, -3, 1);
    const vec_t<3> p = l.node_position(node[0], node[1], node[2]);
    for (const vec_t<3, int>& d : offsets) {
      const vec_t<3> q = l.node_position(node[0] + d[0], node[1] + d[1], node[2] + d[2]);
      EXPECT_NEAR(length(q - p), l.min_distance(), 1e-12) << d;
    }
    EXPECT_NEAR(length(l.node_position(0, 0, 0) - o), 0.0, 1e-15);
  }
}

TEST(Crystal, NodePositions)
{
  EXPECT_EQ(cubic_crystal_t(2, {1, 1, 1}).node_position(1, 0, -1), vec_t<3>(3, 1, -1));
  // bcc and fcc step by half the cube edge.
  EXPECT_EQ(bcc_crystal_t(2, {0, 0, 0}).node_position(1, 1, 1), vec_t<3>(1, 1, 1));
  // Half the edge 4 is a step of 2, so x = 1 + 2 = 3 and z = 2.
  EXPECT_EQ(fcc_crystal_t(4, {1, 0, 0}).node_position(1, 0, 1), vec_t<3>(3, 0, 2));

  const double s = 2;
  const vec_t<3> o(1, -2, 0.5);
  const hcp_crystal_t hcp(s, o);
  const vec_t<3> a3(0.5, std::sqrt(3.0) / 6, std::sqrt(6.0) / 3);
  EXPECT_NEAR(length(hcp.node_position(0, 0, 1) - (o + s * a3)), 0.0, 1e-14);
  // The stacking repeats every three layers: three a3 steps are a sheet vector plus a vertical one.
  const vec_t<3> up = hcp.node_position(-1, -1, 3) - o;
  // With s = 2, three a3 steps shift the node by (3, √3) in the sheet, which the -1, -1 steps must
  // cancel.
  EXPECT_NEAR(up[0], 0.0, 1e-14);
  EXPECT_NEAR(up[1], 0.0, 1e-14);
}

TEST(Crystal, NodeIndexGreaterListsTheHighestLayerFirst)
{
  using n = vec_t<3, int>;
  // The third index decides first, then the second, then the first.
  EXPECT_TRUE(node_index_greater(n(0, 0, 1), n(5, 5, 0)));
  EXPECT_FALSE(node_index_greater(n(5, 5, 0), n(0, 0, 1)));
  EXPECT_TRUE(node_index_greater(n(0, 2, 0), n(9, 1, 0)));
  EXPECT_TRUE(node_index_greater(n(1, 2, 3), n(0, 2, 3)));
  // Equal nodes are not greater than each other, as a strict ordering needs.
  EXPECT_FALSE(node_index_greater(n(1, 2, 3), n(1, 2, 3)));
}

}  // namespace
}  // namespace kerfwork
