/*
 * Checks each repair tool on a mesh small enough to work out by hand: two triangles, two cubes or
 * a coarse icosphere. Printed text is compared as well as geometry, so the wording and order of
 * the messages are part of what is tested. Fan splitting is also run on its own result, and
 * jittering on two equal meshes, to show that repeating them gives nothing new.
 */
#include "kerfwork/repair/repair_tools.h"

#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kerfwork {
namespace {

using test::make_mesh;
using vh = mesh_t::VertexHandle;

TEST(RepairTools, SplitBoundaryFans)
{
  // The triangles share only vertex 0, which therefore has two fans; one copy of it makes 6
  // vertices out of 5.
  mesh_t bowtie = make_mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 0, 0}, {-1, -1, 0}}, {{0, 1, 2}, {0, 3, 4}});
  EXPECT_EQ(split_boundary_fans(bowtie), 1);
  EXPECT_EQ(bowtie.n_vertices(), 6u);
  EXPECT_EQ(bowtie.n_faces(), 2u);
  EXPECT_EQ(face_components(bowtie).size(), 2u);
  for (auto v : bowtie.vertices())
    EXPECT_EQ(vertex_face_fans(bowtie, v).size(), 1u);
  EXPECT_EQ(split_boundary_fans(bowtie), 0);
}

TEST(RepairTools, OrientComponentsFlipsTheInsideOutOnes)
{
  mesh_t mesh = test::unit_cube();
  mesh_t inside_out = test::unit_cube(vec_t<3>(5, 0, 0));
  flip_orientation(inside_out);
  append_mesh(mesh, inside_out);
  testing::internal::CaptureStdout();
  // A distance of 0 keeps the offset from changing the volumes, so both cubes can be compared with
  // 1 below.
  orient_components(mesh, 0);
  const std::string out = testing::internal::GetCapturedStdout();
  // Finding the text at position 0 tests for a prefix; the offset prints a line of its own after
  // it.
  EXPECT_EQ(out.rfind("mesh has 2 components.\nflipping component 1 with volume -1\n", 0), 0u) << out;
  for (const face_list_t& c : face_components(mesh))
    EXPECT_NEAR(measure_volume(mesh, c), 1.0, 1e-9);
}

TEST(RepairTools, FlipFoldovers)
{
  // Face (1, 0, 3) is folded back over face (0, 1, 2) across edge 0-1, and
  // its corner 3 lies over the first face: the edge is flipped to 2-3.
  struct row {
    const char* name;
    vec_t<3> corner;
    bool flipped;
    std::string warning;
  };
  // Seen from above, (1.2, 0.5) lies inside the first triangle. With (6, 5) neither corner is
  // covered: at height 1 the second triangle starts at x = 1.2, right of corner 2 at x = 1.
  const std::vector<row> rows = {
    {"piercing corner", {1.2, 0.5, 0.01}, true, ""},
    {"no corner pierces", {6, 5, 0.01}, false, "WARNING: complex foldover, can't cope.\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    mesh_t mesh = make_mesh({{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, r.corner}, {{0, 1, 2}, {1, 0, 3}});
    testing::internal::CaptureStderr();
    // The zero min_length rules out a collapse, so a flipped edge 2-3 is still there to be found.
    flip_foldovers(mesh, 90, 0);
    // The warning appears once, because a pass that changes nothing ends the loop.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.warning);
    EXPECT_EQ(find_edge(mesh, vh(2), vh(3)).is_valid(), r.flipped);
  }
}

TEST(RepairTools, JitterIsBoundedAndReproducible)
{
  for (double r : {0.01, -0.01}) {
    mesh_t a = test::icosphere(1), b = test::icosphere(1);
    const mesh_t before = a;
    jitter_vertices(a, r);
    jitter_vertices(b, r);
    double largest = 0;
    for (auto v : a.vertices()) {
      EXPECT_EQ(a.point(v), b.point(v));
      largest = std::max(largest, (a.point(v) - before.point(v)).norm());
    }
    EXPECT_LE(largest, std::abs(r));
    // Guards against a jitter that moves nothing, which would meet the other checks.
    EXPECT_GT(largest, 0);
  }
}

}  // namespace
}  // namespace kerfwork
