/*
 * Checks how the meshes of a shell's faces become one mesh. Faces are tessellated one at a time,
 * their meshes are united and the edges along shared tedges are paired as twins, with vertices
 * added or merged where the spacings differ. The tests run this through the calls that take a
 * whole shell, and also step by step, so that two faces can have different settings. The results
 * are judged by vertex positions, twin links, total parameter area and the kernel's own check. A
 * union takes over its input meshes, so afterwards only the united mesh is returned.
 */
#include "nurbs/builtin_tess/tss_shell.h"

#include "nurbs/builtin_tess/tests/tss_mesh_fixtures.h"
#include "nurbs/builtin_tess/tss_face.h"
#include "nurbs/builtin_tess/tss_setup.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parts.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using TssShellTest = nurbs_test::KernelTest;
using nurbs_test::polysOf;
using nurbs_test::uvArea;

// n equal parameter steps (n + 1 values) in u and in v.
nu_tss_setup* stepSetup(int n, int output_type)
{
  nu_tss_setup* s = nu_tss_fetch_setup();
  nu_tss_setup_output_type(s, output_type);
  // The call takes the number of values, both ends included, hence n + 1. Two steps give three
  // values and a 2 by 2 grid of cells.
  nu_tss_setup_ini_mesh_isoparam(s, 2, n + 1, 0, 2, n + 1, 0);
  return s;
}

// Zero means that every edge has a partner, which is how the tests recognise a closed mesh. The
// walk is bounded by the element count and does not rely on a null link at the end of the list.
int untwinned(const nu_tss_mesh* mesh)
{
  int n = 0;
  const nu_tss_edge* e = mesh->edge;
  for (int k = 0; k < mesh->num_edge; ++k, e = e->next) n += e->twin ? 0 : 1;
  return n;
}

// Vertices lying within 1e-9 of the point.
int verticesAt(const nu_tss_mesh* mesh, double x, double y, double z)
{
  // The distance is the sum of the three coordinate differences, which is never less than the
  // straight-line distance.
  int n = 0;
  const nu_tss_vert* v = mesh->vert;
  for (int k = 0; k < mesh->num_vert; ++k, v = v->next)
    n += std::fabs(v->xyz[0] - x) + std::fabs(v->xyz[1] - y) + std::fabs(v->xyz[2] - z) < 1e-9 ? 1 : 0;
  return n;
}

// No two vertices of the mesh at one point.
void expectWelded(const nu_tss_mesh* mesh, const char* what)
{
  // Each vertex finds at least itself, so a count of 1 means that no other vertex lies there.
  // Every vertex is compared with every other, which suits only small meshes.
  const nu_tss_vert* v = mesh->vert;
  for (int k = 0; k < mesh->num_vert; ++k, v = v->next)
    EXPECT_EQ(verticesAt(mesh, v->xyz[0], v->xyz[1], v->xyz[2]), 1) << what << " at " << v->xyz[0] << " " << v->xyz[1] << " " << v->xyz[2];
}

// The area is measured in the parameter plane. The test faces contribute 1 each, which gives 2 for
// the two-face shell and 6 for the box.
double areaOf(const nu_tss_mesh* mesh)
{
  double a = 0;
  for (const nu_tss_poly* p : polysOf(mesh)) a += uvArea(p);
  return a;
}

// Edges whose two vertices lie on the line x = 1, z = 0 (the shared edge
// of the two-face shell).
std::vector<const nu_tss_edge*> seamEdges(const nu_tss_mesh* mesh)
{
  // Only x is compared. In a united mesh the edges of both faces qualify, so a stitched pair
  // appears as two entries.
  std::vector<const nu_tss_edge*> out;
  const nu_tss_edge* e = mesh->edge;
  for (int k = 0; k < mesh->num_edge; ++k, e = e->next)
    if (std::fabs(e->vert[0]->xyz[0] - 1) < 1e-9 && std::fabs(e->vert[1]->xyz[0] - 1) < 1e-9) out.push_back(e);
  return out;
}

TEST_F(TssShellTest, AUnionKeepsEveryElementInInputOrder)
{
  nu_tss_mesh* empty = nu_tss_fetch_mesh(4, 4, 4);
  // Three, zero and five polygons.
  nurbs_test::TssMesh b3 = nurbs_test::buildTssMesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2}, {0, 2, 3}, {1, 3, 2}});
  nurbs_test::TssMesh b5 = nurbs_test::triangleGrid(2, 1);
  nurbs_test::TssMesh extra = nurbs_test::polygonMesh({{0, 0}, {1, 0}, {0, 1}});
  // The last slot is filled below with the result of another union, which shows that a united mesh
  // can itself be an input.
  nu_tss_mesh* inputs[3] = {b3.mesh, empty, nullptr};
  // Five polygons: the 2 x 1 grid's four and the extra triangle.
  nu_tss_mesh* five[2] = {b5.mesh, extra.mesh};
  inputs[2] = nu_tss_mesh_union(2, five);
  // The union clears the entries of the array it is given. The fixtures still hold the old
  // addresses, which must not be used from here on.
  EXPECT_EQ(five[0], nullptr);
  EXPECT_EQ(five[1], nullptr);
  ASSERT_EQ(inputs[2]->num_poly, 5);
  // Collected before the union because the elements are moved, not copied: the same addresses must
  // come back in the same order.
  std::vector<nu_tss_poly*> order = polysOf(b3.mesh);
  for (nu_tss_poly* p : polysOf(inputs[2])) order.push_back(p);
  nu_tss_mesh* u = nu_tss_mesh_union(3, inputs);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->num_poly, 8);
  EXPECT_EQ(u->num_edge, 9 + 15);
  // Uniting does not weld: vertices at the same point, such as the origin in several inputs, stay
  // separate.
  EXPECT_EQ(u->num_vert, 4 + 6 + 3);
  EXPECT_EQ(u->max_subd_level, 0);
  const std::vector<nu_tss_poly*> polys = polysOf(u);
  ASSERT_EQ(polys.size(), 8u);
  for (std::size_t k = 0; k < 8; ++k) {
    EXPECT_EQ(polys[k], order[k]);
    // The union numbers the polygons by their position in the result.
    EXPECT_EQ(polys[k]->flag, static_cast<int>(k));
  }
  EXPECT_EQ(nu_check(O(u)), 0);
  // The united mesh fetches new elements from the blocks it took over.
  nu_tss_vert* v = nu_tss_fetch_vert(u);
  nu_tss_mesh_add_vert(u, v);
  EXPECT_EQ(nu_tss_mesh_union(0, inputs), nullptr);
  nu_tss_return_mesh(&u);
}

TEST_F(TssShellTest, RefusedShellsMakeNoMesh)
{
  nu_shell* flipped = nurbs_test::twoFaceShell();
  // Reversing one of two neighbouring faces makes their orientations disagree along the shared
  // edge, which is refused with code 1 and leaves the mesh pointer null.
  flipped->face->next->flipnorm = 1;
  nu_tss_setup* s = stepSetup(2, 0);
  nu_tss_mesh* mesh = nullptr;
  EXPECT_EQ(nu_tss_shell(flipped, s, &mesh), 1);
  EXPECT_EQ(mesh, nullptr);
  nurbs_test::dropObject(flipped);

  nu_shell* shell = nurbs_test::twoFaceShell();
  s->imesh_type = 0;  // every face fails with code 1
  EXPECT_EQ(nu_tss_shell(shell, s, &mesh), 1);
  EXPECT_EQ(mesh, nullptr);
  nu_tss_return_setup(&s);
  nurbs_test::dropObject(shell);
}

TEST_F(TssShellTest, TheUnitBoxBecomesOneClosedMesh)
{
  nu_shell* box = nurbs_test::unitBoxShell();
  // Runs once with quadrilaterals kept and once with triangles.
  for (int output_type : {1, 0}) {
    nu_tss_setup* s = stepSetup(2, output_type);
    nu_tss_mesh* mesh = nullptr;
    ASSERT_EQ(nu_tss_shell(box, s, &mesh), 0);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(nu_check(O(mesh)), 0);
    EXPECT_EQ(untwinned(mesh), 0) << "closed";
    EXPECT_NEAR(areaOf(mesh), 6, 1e-9);
    expectWelded(mesh, "box");
    // Three faces meet at each corner of the box and each brings its own vertex, so a count of 1
    // shows that all three were merged.
    for (double x : {0.0, 1.0})
      for (double y : {0.0, 1.0})
        for (double z : {0.0, 1.0}) EXPECT_EQ(verticesAt(mesh, x, y, z), 1);
    nu_tss_return_mesh(&mesh);
    nu_tss_return_setup(&s);
  }
  nurbs_test::dropObject(box);
}

TEST_F(TssShellTest, ACylinderShellKeepsItsSeamTwins)
{
  nu_shell* shell = nurbs_test::cylinderShell();
  nu_tss_setup* s = stepSetup(4, 0);
  nu_tss_mesh* mesh = nullptr;
  ASSERT_EQ(nu_tss_shell(shell, s, &mesh), 0);
  EXPECT_EQ(nu_check(O(mesh)), 0);
  // The two sides of a seam give the same points in space, so this fails if they keep separate
  // vertices.
  expectWelded(mesh, "cylinder");
  nu_tss_return_mesh(&mesh);
  nu_tss_return_setup(&s);
  nurbs_test::dropObject(shell);
}

// The two-face shell with each face tessellated under its own set-up,
// then stitched.
nu_tss_mesh* stitchTwoFaces(nu_shell* shell, nu_tss_setup* first, nu_tss_setup* second, int* unstitched)
{
  nu_tss_mesh* meshes[2] = {};
  // These are EXPECT checks because the ASSERT macros return without a value and cannot be used in
  // a function that returns a mesh. The meshes must be in the order of the shell's face list.
  EXPECT_EQ(nu_tss_face(O(shell->face), first, &meshes[0]), 0);
  EXPECT_EQ(nu_tss_face(O(shell->face->next), second, &meshes[1]), 0);
  return nu_tss_shell_stitch(shell, first, meshes, 2, unstitched);
}

TEST_F(TssShellTest, FacesAtDifferentSpacingsAreZipped)
{
  // The seam must end up with the vertices of both sides. Two steps give y = 0, 1/2, 1 and three
  // steps give 0, 1/3, 2/3, 1; together that is five distinct values. With equal steps the sides
  // coincide and four remain.
  struct Case {
    const char* what;
    int first, second, output_type;
    int seamVertices;  // on x = 1 after the zip
  } const cases[] = {
      {"2 and 3 steps", 2, 3, 1, 5},
      {"3 and 2 steps", 3, 2, 1, 5},
      {"2 and 3 steps in triangles", 2, 3, 0, 5},
      {"1 and 4 steps in triangles", 1, 4, 0, 5},
      {"equal steps", 3, 3, 0, 4},
  };
  for (const Case& c : cases) {
    nu_shell* shell = nurbs_test::twoFaceShell();
    nu_tss_setup* a = stepSetup(c.first, c.output_type);
    nu_tss_setup* b = stepSetup(c.second, c.output_type);
    int unstitched = -1;
    nu_tss_mesh* mesh = stitchTwoFaces(shell, a, b, &unstitched);
    ASSERT_NE(mesh, nullptr) << c.what;
    EXPECT_EQ(unstitched, 0) << c.what;
    EXPECT_EQ(nu_check(O(mesh)), 0) << c.what;
    EXPECT_NEAR(areaOf(mesh), 2, 1e-9) << c.what;
    expectWelded(mesh, c.what);
    EXPECT_EQ(verticesAt(mesh, 1, 0, 0), 1) << c.what;
    EXPECT_EQ(verticesAt(mesh, 1, 1, 0), 1) << c.what;
    int seamVerts = 0;
    const nu_tss_vert* v = mesh->vert;
    for (int k = 0; k < mesh->num_vert; ++k, v = v->next) seamVerts += std::fabs(v->xyz[0] - 1) < 1e-9 ? 1 : 0;
    EXPECT_EQ(seamVerts, c.seamVertices) << c.what;
    for (const nu_tss_edge* e : seamEdges(mesh)) {
      // An edge that is neither flagged as boundary nor tied to a tedge is passed over. The others
      // must have a twin that uses the same two vertex objects in reverse order, not just equal
      // positions.
      if (e->boundary == 0 && !nu_tss_edge_get_te_data(e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) continue;
      ASSERT_NE(e->twin, nullptr) << c.what;
      EXPECT_EQ(e->twin->vert[0], e->vert[1]) << c.what;
      EXPECT_EQ(e->twin->vert[1], e->vert[0]) << c.what;
    }
    nu_tss_return_mesh(&mesh);
    nu_tss_return_setup(&a);
    nu_tss_return_setup(&b);
    nurbs_test::dropObject(shell);
  }
}

TEST_F(TssShellTest, CloseVerticesAreMergedRatherThanSplit)
{
  nu_shell* shell = nurbs_test::twoFaceShell();
  nu_tss_setup* a = stepSetup(3, 1);  // the seam at y = 1/3, 2/3
  // One step gives only the ends of the seam; the forced lines add 0.35 and 0.65. Each lies about
  // 0.017 from a vertex of the other side, a twentieth of that side's step, so the pairs are
  // merged. Splitting would leave six vertices on the seam instead of four.
  nu_tss_setup* b = stepSetup(1, 1);
  const double v[2] = {0.35, 0.65};
  nu_tss_setup_forced_v_isos(b, 2, v);
  int unstitched = -1;
  nu_tss_mesh* mesh = stitchTwoFaces(shell, a, b, &unstitched);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(unstitched, 0);
  EXPECT_EQ(nu_check(O(mesh)), 0);
  int seamVerts = 0;
  const nu_tss_vert* x = mesh->vert;
  for (int k = 0; k < mesh->num_vert; ++k, x = x->next) seamVerts += std::fabs(x->xyz[0] - 1) < 1e-9 ? 1 : 0;
  EXPECT_EQ(seamVerts, 4) << "two corners and two merged vertices";
  nu_tss_return_mesh(&mesh);
  nu_tss_return_setup(&a);
  nu_tss_return_setup(&b);
  nurbs_test::dropObject(shell);
}

TEST_F(TssShellTest, UnmatchedChainsAreReportedNotHidden)
{
  // The second face's mesh is a bare surface's: nothing lies on the shared
  // tedge, so that pair cannot be stitched and is counted.
  nu_shell* shell = nurbs_test::twoFaceShell();
  nu_tss_setup* s = stepSetup(2, 1);
  nu_tss_mesh* meshes[2] = {};
  ASSERT_EQ(nu_tss_face(O(shell->face), s, &meshes[0]), 0);
  // Tessellating the surface instead of the face gives edges without tedge records, so the
  // stitcher finds nothing to match on this side.
  ASSERT_EQ(nu_tss_face(O(shell->face->next->srf), s, &meshes[1]), 0);
  int unstitched = 0;
  nu_tss_mesh* mesh = nu_tss_shell_stitch(shell, s, meshes, 2, &unstitched);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(unstitched, 1);
  // Four quadrilaterals from each 2 by 2 grid, so no polygon was lost or split.
  EXPECT_EQ(mesh->num_poly, 8) << "the united mesh comes back unstitched";
  EXPECT_EQ(nu_check(O(mesh)), 0);
  nu_tss_return_mesh(&mesh);
  nu_tss_return_setup(&s);
  nurbs_test::dropObject(shell);
}

TEST_F(TssShellTest, SeparateMeshesAreStitchedByEdgeParameters)
{
  struct Case {
    const char* what;
    int first, second, output_type;
  } const cases[] = {
      {"1 and 2 steps", 1, 2, 1},
      {"2 and 3 steps in triangles", 2, 3, 0},
      {"3 and 3 steps", 3, 3, 0},
  };
  for (const Case& c : cases) {
    nu_shell* shell = nurbs_test::twoFaceShell();
    nu_tss_setup* a = stepSetup(c.first, c.output_type);
    nu_tss_setup* b = stepSetup(c.second, c.output_type);
    nu_tss_mesh* meshes[2] = {};
    ASSERT_EQ(nu_tss_face(O(shell->face), a, &meshes[0]), 0);
    ASSERT_EQ(nu_tss_face(O(shell->face->next), b, &meshes[1]), 0);
    int stitched = -1;
    EXPECT_EQ(nu_tss_stitch_sh_meshes(shell, a, meshes, &stitched), 0) << c.what;
    const std::vector<const nu_tss_edge*> left = seamEdges(meshes[0]);
    // The seam edges are collected after the call, so edges created by splitting are part of the
    // expected count.
    EXPECT_EQ(stitched, static_cast<int>(left.size())) << c.what;
    for (const nu_tss_edge* e : left) {
      if (!e->twin) continue;  // an interior edge of the first face along x = 1 cannot occur
      for (int end = 0; end < 2; ++end)
        for (int x = 0; x < 3; ++x) EXPECT_NEAR(e->vert[end]->xyz[x], e->twin->vert[1 - end]->xyz[x], 1e-9) << c.what;
    }
    for (nu_tss_mesh* m : meshes) {
      if (c.output_type == 0) {
        // Adding a seam vertex to a triangle would leave it with four edges, so this checks that
        // split triangles were cut into triangles again.
        for (const nu_tss_poly* p : polysOf(m)) EXPECT_EQ(p->num_edge, 3) << c.what;
      }
    }
    // United only after the separate checks, because the union takes both meshes over. The area of
    // 2 shows that splitting kept both faces covered.
    nu_tss_mesh* united = nu_tss_mesh_union(2, meshes);
    EXPECT_NEAR(areaOf(united), 2, 1e-9) << c.what;
    nu_tss_return_mesh(&united);
    nu_tss_return_setup(&a);
    nu_tss_return_setup(&b);
    nurbs_test::dropObject(shell);
  }
}

TEST_F(TssShellTest, FewerWantedPolygonsThanFacesStillTessellatesEachFace)
{
  nu_shell* box = nurbs_test::unitBoxShell();
  nu_tss_setup* s = nu_tss_fetch_setup();
  // The box has six faces, so 0, 1 and 5 ask for fewer polygons than there are faces. The result
  // must still be closed and cover the full area of 6.
  for (int total : {0, 1, 5, 60}) {
    nu_tss_mesh* mesh = nullptr;
    ASSERT_EQ(nu_tss_sh_num_ply(box, s, total, 0, &mesh), 0) << total;
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(nu_check(O(mesh)), 0);
    EXPECT_EQ(untwinned(mesh), 0) << total;
    EXPECT_NEAR(areaOf(mesh), 6, 1e-9);
    nu_tss_return_mesh(&mesh);
  }
  nu_tss_mesh* mesh = nullptr;
  // The same settings record is used again after the calls above, and this entry point must also
  // give a closed mesh.
  ASSERT_EQ(nu_tss_sh_std_fit(box, s, 0.1, 0.01, 0.3, 0, &mesh), 0);
  EXPECT_EQ(nu_check(O(mesh)), 0);
  EXPECT_EQ(untwinned(mesh), 0);
  nu_tss_return_mesh(&mesh);
  nu_tss_return_setup(&s);
  nurbs_test::dropObject(box);
}

}  // namespace
