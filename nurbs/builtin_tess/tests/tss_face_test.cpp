/*
 * Runs the whole face tessellation on bare surfaces and trimmed faces and checks the resulting
 * mesh by its properties rather than against stored meshes. A test builds a surface or face, takes
 * a setup from stepSetup or integrationSetup, calls nu_tss_face and passes the mesh to
 * expectCovers, which checks its structure and compares its area in parameter space with the known
 * one. On top of that, tests check cell counts, subdivision levels, boundary edge data and result
 * codes. Mesh, setup and object are handed back by the test that made them.
 */
#include "nurbs/builtin_tess/tss_face.h"

#include "nurbs/builtin_tess/tests/tss_mesh_fixtures.h"
#include "nurbs/builtin_tess/tss_mesh_edits.h"
#include "nurbs/builtin_tess/tss_poly_queries.h"
#include "nurbs/builtin_tess/tss_setup.h"
#include "nurbs/core/generic.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using TssFaceTest = nurbs_test::KernelTest;
using nurbs_test::polysOf;
using nurbs_test::uvArea;

// Every output must pass the mesh check and cover the face's area with
// counter-clockwise polygons.
void expectCovers(nu_tss_mesh* mesh, double area, const char* what)
{
  // A fatal assertion in a helper ends the helper and not the test that called it.
  ASSERT_NE(mesh, nullptr) << what;
  EXPECT_EQ(nu_check(O(mesh)), 0) << what;
  // A negative area means that the caller knows no area to compare with, so the structure check
  // alone applies.
  if (area < 0) return;
  double sum = 0;
  for (const nu_tss_poly* p : polysOf(mesh)) {
    // Each polygon must be positive by itself: in the sum alone, a clockwise polygon could cancel
    // an overlap elsewhere.
    EXPECT_GT(uvArea(p), 0) << what;
    sum += uvArea(p);
  }
  EXPECT_NEAR(sum, area, 1e-9) << what;
}

// A set-up of an iso-parametric first mesh of nu and nv values at equal
// parameter steps and the output type, without criteria.
nu_tss_setup* stepSetup(int nu, int nv, int output_type)
{
  nu_tss_setup* s = nu_tss_fetch_setup();
  nu_tss_setup_output_type(s, output_type);
  // The counts are numbers of parameter values, not of cells: 3 by 3 values make 2 by 2 cells.
  nu_tss_setup_ini_mesh_isoparam(s, 2, nu, 0, 2, nv, 0);
  return s;
}

// The integration's set-up: one cell per knot span, polygons, no criteria.
nu_tss_setup* integrationSetup()
{
  nu_tss_setup* s = nu_tss_fetch_setup();
  nu_tss_setup_output_type(s, 1);
  // Type 3 with a count of 1 takes one step per knot span, so the cell lines fall on the knots.
  nu_tss_setup_ini_mesh_isoparam(s, 3, 1, 0, 3, 1, 0);
  return s;
}

// Each case must end with its own result code and no mesh: 1 for the first mesh type 0, 5 for a
// surface whose control points all coincide, and 7 for u knots that run 0, 2, 1, 3.
TEST_F(TssFaceTest, ResultCodesWithoutAMesh)
{
  struct Case {
    const char* what;
    nurbs_test::SurfaceFixture surface;
    int imesh_type;
    bool criteria;
    int code;
  } const cases[] = {
      {"equilateral first mesh", nurbs_test::gridSurface("flat", 1, 1, {0, 1}, {0, 1}, [](int i, int j) {
         return std::array<double, 3>{double(i), double(j), 0.0};
       }), 0, false, 1},
      {"a point", nurbs_test::gridSurface("point", 1, 1, {0, 1}, {0, 1}, [](int, int) {
         return std::array<double, 3>{2.0, 3.0, 4.0};
       }), 1, false, 5},
      {"knots going back", nurbs_test::gridSurface("flat", 1, 1, {0, 2, 1, 3}, {0, 1}, [](int i, int j) {
         return std::array<double, 3>{double(i), double(j), 0.0};
       }), 1, true, 7},
  };
  for (const Case& c : cases) {
    nu_surface* srf = nurbs_test::buildSurface(c.surface);
    nu_tss_setup* s = stepSetup(3, 2, 1);
    // This replaces the first mesh type after stepSetup has chosen its own, so the equilateral
    // case differs from the others in this field alone.
    s->imesh_type = c.imesh_type;
    if (c.criteria) nu_tss_setup_subd_crit_chord_height_ratio(s, 0.1);
    // The pointer starts at a value that is not null, so the check below proves that nu_tss_face
    // clears it on failure. The value is never dereferenced.
    nu_tss_mesh* mesh = reinterpret_cast<nu_tss_mesh*>(1);
    EXPECT_EQ(nu_tss_face(O(srf), s, &mesh), c.code) << c.what;
    EXPECT_EQ(mesh, nullptr) << c.what;
    // The default limit of 20 levels is written into the caller's setup even when the call fails.
    EXPECT_EQ(s->use_max_subd_level, 1) << c.what;
    EXPECT_EQ(s->max_subd_level, 20) << c.what;
    nu_tss_return_setup(&s);
    nurbs_test::drop(srf);
  }
}

// The three values 0, 1 and 2 in both directions cut the 2 by 2 square into four unit cells with
// nine shared vertices. In triangles each cell gives two, hence eight.
TEST_F(TssFaceTest, ABarePlaneOnThreeByThreeLists)
{
  nurbs_test::PlaneContext plane(0, 2);
  nu_tss_setup* s = stepSetup(3, 3, 1);
  nu_tss_mesh* mesh = nullptr;
  ASSERT_EQ(nu_tss_face(O(plane.srf), s, &mesh), 0);
  expectCovers(mesh, 4, "polygons");
  EXPECT_EQ(mesh->num_poly, 4);
  // Nothing was subdivided, so the cells keep level 0, the level of the first mesh.
  for (const nu_tss_poly* p : polysOf(mesh)) {
    EXPECT_EQ(p->level, 0);
    EXPECT_EQ(p->num_edge, 4);
  }
  EXPECT_EQ(mesh->num_vert, 9);
  nu_tss_return_mesh(&mesh);

  nu_tss_setup_output_type(s, 0);
  ASSERT_EQ(nu_tss_face(O(plane.srf), s, &mesh), 0);
  expectCovers(mesh, 4, "triangles");
  EXPECT_EQ(mesh->num_poly, 8);
  // Each square is cut along its diagonal from its (u min, v min) corner:
  // every diagonal runs from (i, j) to (i + 1, j + 1).
  int diagonals = 0;
  nu_tss_edge* e = mesh->edge;
  // The walk over the edge list is bounded by num_edge and does not look for a null end.
  for (int k = 0; k < mesh->num_edge; ++k, e = e->next) {
    const double du = e->end[1].uv[0] - e->end[0].uv[0], dv = e->end[1].uv[1] - e->end[0].uv[1];
    if (std::fabs(du) > 1e-12 && std::fabs(dv) > 1e-12) {
      // The two triangles at a diagonal hold it in opposite directions, as (1, 1) and (-1, -1),
      // and du equals dv in both. A falling diagonal would give (1, -1) and fail.
      EXPECT_NEAR(du, dv, 1e-12) << "a rising diagonal";
      ++diagonals;
    }
  }
  EXPECT_EQ(diagonals, 8) << "four diagonals and their twins";
  nu_tss_return_mesh(&mesh);
  nu_tss_return_setup(&s);
}

// The bicubic of 4 x 3 spans on [0, 4] x [0, 3].
nurbs_test::SurfaceFixture bicubicFourByThree()
{
  return nurbs_test::makeSurface("4 x 3 spans", 3, 3, 3, 0, nurbs_test::clamped(3, {1, 2, 3}, 0, 4),
                                 nurbs_test::clamped(3, {1, 2}, 0, 3));
}

// The area of 12, the count of 12, unit sides and whole-numbered lower corners together pin the
// cells to the knot spans of the 4 by 3 domain.
void expectCellRectangles(nu_tss_mesh* mesh, bool tedgeData, const char* what)
{
  expectCovers(mesh, 12, what);
  EXPECT_EQ(mesh->num_poly, 12) << what;
  for (const nu_tss_poly* p : polysOf(mesh)) {
    ASSERT_EQ(p->num_edge, 4) << what;
    double umin, umax, vmin, vmax;
    nu_tss_poly_get_uv_maxmin(p, &umin, &umax, &vmin, &vmax);
    EXPECT_NEAR(umax - umin, 1, 1e-12) << what;
    EXPECT_NEAR(vmax - vmin, 1, 1e-12) << what;
    EXPECT_NEAR(umin, std::round(umin), 1e-12) << what;
    EXPECT_NEAR(vmin, std::round(vmin), 1e-12) << what;
    for (const nu_tss_edge* e : nurbs_test::loopOf(p)) {
      // An edge is on the border when both ends share a u of 0 or 4, or a v of 0 or 3. An edge
      // from (4, 1) to (4, 2) qualifies; one from (2, 1) to (2, 2) lies on an inner knot line and
      // does not.
      const bool border = (std::fabs(e->end[0].uv[0] - e->end[1].uv[0]) < 1e-12 &&
                           (std::fabs(e->end[0].uv[0]) < 1e-12 || std::fabs(e->end[0].uv[0] - 4) < 1e-12)) ||
                          (std::fabs(e->end[0].uv[1] - e->end[1].uv[1]) < 1e-12 &&
                           (std::fabs(e->end[0].uv[1]) < 1e-12 || std::fabs(e->end[0].uv[1] - 3) < 1e-12));
      nu_ob* te = nullptr;
      const int data = nu_tss_edge_get_te_data(e, &te, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
      // The equality works both ways: border edges of a face must carry trim edge data, and inner
      // edges and the edges of a bare surface must not.
      EXPECT_EQ(data != 0, tedgeData && border) << what;
    }
  }
}

TEST_F(TssFaceTest, TheIntegrationSetUpGivesOnePolygonPerKnotSpan)
{
  nu_surface* srf = nurbs_test::buildSurface(bicubicFourByThree());
  nu_tss_setup* s = integrationSetup();
  nu_tss_mesh* mesh = nullptr;
  ASSERT_EQ(nu_tss_face(O(srf), s, &mesh), 0);
  expectCellRectangles(mesh, false, "bare surface");
  nu_tss_return_mesh(&mesh);

  // The boundary follows the whole domain, so trimming removes nothing and the face must give the
  // same 12 cells. The trim edge data is the one difference.
  nu_boundary* b = nurbs_test::polygonBoundary(srf, {{0, 0}, {4, 0}, {4, 3}, {0, 3}}, 0);
  nu_face* face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, b);
  ASSERT_EQ(nu_tss_face(O(face), s, &mesh), 0);
  expectCellRectangles(mesh, true, "face");
  nu_tss_return_mesh(&mesh);
  nu_tss_return_setup(&s);
  nurbs_test::dropObject(face);
}

// Outer loops run counter-clockwise and holes clockwise. A hole takes its area away: 16 - 1 = 15
// for the unit hole, and 16 - 1.5 * 1.5 = 13.75 for the larger one.
TEST_F(TssFaceTest, FacesCoverTheirArea)
{
  struct Case {
    const char* what;
    std::vector<std::array<double, 2>> outer, hole;
    int output_type;
    double area;
  } const cases[] = {
      {"square", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {}, 1, 16},
      {"square in triangles", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {}, 0, 16},
      {"triangle", {{0, 0}, {4, 0}, {0, 3}}, {}, 1, 6},
      {"pentagon in triangles", {{0.5, 0.5}, {3.5, 0.2}, {3.8, 3}, {2, 3.9}, {0.2, 2.5}}, {}, 0, 0},
      {"square with a hole", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}, 1, 15},
      {"square with a hole in triangles", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {1, 2.5}, {2.5, 2.5}, {2.5, 1}}, 0,
       16 - 2.25},
  };
  for (const Case& c : cases) {
    nu_face* face = nurbs_test::polygonFace(c.outer, c.hole);
    double area = c.area;
    // An area of 0 in the table asks for the shoelace sum over the outer loop, which is 9.99 for
    // the pentagon. The hole is not subtracted, so the marker suits a face without one.
    if (area == 0)
      for (std::size_t k = 0; k < c.outer.size(); ++k) {
        const auto& p = c.outer[k];
        const auto& q = c.outer[(k + 1) % c.outer.size()];
        area += 0.5 * (p[0] * q[1] - q[0] * p[1]);
      }
    nu_tss_setup* s = stepSetup(3, 3, c.output_type);
    nu_tss_mesh* mesh = nullptr;
    EXPECT_EQ(nu_tss_face(O(face), s, &mesh), 0) << c.what;
    expectCovers(mesh, area, c.what);
    for (const nu_tss_poly* p : polysOf(mesh)) {
      nu_tss_edge* last = nullptr;
      // The result is the number of loops in the polygon. A polygon that still held a hole as a
      // second loop would not give 1. The cast is needed because the function takes a non-const
      // polygon.
      EXPECT_EQ(nu_tss_poly_connect_edges(const_cast<nu_tss_poly*>(p), &last), 1) << c.what << ": one loop each";
    }
    nu_tss_return_mesh(&mesh);
    nu_tss_return_setup(&s);
    nurbs_test::dropObject(face);
  }
}

// Two values per direction make a single cell, so no line of the first mesh passes through the
// hole. A polygon of one loop cannot surround it, which is why more than one must come out.
TEST_F(TssFaceTest, AHoleInsideOneCellIsCutFree)
{
  // One cell (the whole square) holds the hole: the cell is cut until the
  // pieces hold single loops.
  nu_face* face = nurbs_test::polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}});
  nu_tss_setup* s = stepSetup(2, 2, 1);
  nu_tss_mesh* mesh = nullptr;
  ASSERT_EQ(nu_tss_face(O(face), s, &mesh), 0);
  expectCovers(mesh, 15, "hole in one cell");
  EXPECT_GT(mesh->num_poly, 1);
  nu_tss_return_mesh(&mesh);
  nu_tss_return_setup(&s);
  nurbs_test::dropObject(face);
}

// The tolerance of 1e-9 asks for far more cuts than two levels allow, so the limit ends the
// refinement. A cut in both directions costs two levels and turns the one cell into four polygons
// of level 2.
TEST_F(TssFaceTest, TheMaxSubdivisionLevelIsNeverExceeded)
{
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::makeSurface("bicubic", 3, 3, 3, 0,
                                                                     nurbs_test::clamped(3, {}, 0, 1),
                                                                     nurbs_test::clamped(3, {}, 0, 1)));
  for (int output_type : {1, 0}) {
    nu_tss_setup* s = stepSetup(2, 2, output_type);
    nu_tss_setup_subd_crit_ftol(s, 1e-9);
    nu_tss_setup_subd_crit_max_subd_level(s, 2);
    nu_tss_mesh* mesh = nullptr;
    ASSERT_EQ(nu_tss_face(O(srf), s, &mesh), 0);
    expectCovers(mesh, 1, "ftol no cell meets");
    // The triangulation's own cuts raise the levels further: only the
    // refinement's polygons are bound by the limit.
    int top = -1;
    for (const nu_tss_poly* p : polysOf(mesh)) top = std::max(top, p->level);
    // Triangles are checked for coverage alone, because their levels may pass the limit.
    if (output_type == 1) {
      for (const nu_tss_poly* p : polysOf(mesh)) EXPECT_LE(p->level, 2);
      EXPECT_EQ(top, 2);
      EXPECT_EQ(mesh->num_poly, 4) << "one cut in both directions uses both levels";
    }
    nu_tss_return_mesh(&mesh);
    nu_tss_return_setup(&s);
  }
  nurbs_test::drop(srf);
}

// The requested number is a target and not an exact count: asking for 1 still gives at least the
// two triangles that a square needs.
TEST_F(TssFaceTest, ConvenienceEntryPointsCoverTheFace)
{
  nu_face* face = nurbs_test::polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  nu_tss_mesh* mesh = nullptr;
  for (int n : {1, 2, 10, 50}) {
    ASSERT_EQ(nu_tss_num_tri(O(face), n, 0, &mesh), 0) << n;
    expectCovers(mesh, 16, "num_tri");
    EXPECT_GE(mesh->num_poly, 2);
    nu_tss_return_mesh(&mesh);
  }
  ASSERT_EQ(nu_tss_std_fit(O(face), 0.1, 0.01, 0.25, 0, &mesh), 0);
  expectCovers(mesh, 16, "std_fit");
  nu_tss_return_mesh(&mesh);
  nurbs_test::dropObject(face);
}

TEST_F(TssFaceTest, EdgesAsCurvesShareTheirPointsWithTheEdge)
{
  nu_face* face = nurbs_test::polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  nu_tss_setup* s = stepSetup(2, 2, 1);
  nu_tss_setup_subd_crit_fsrf_edge_as_crv(s, 2, 4, 0.0, 1, 0.01, 0, 0.0);
  nu_tss_mesh* mesh = nullptr;
  ASSERT_EQ(nu_tss_face(O(face), s, &mesh), 0);
  expectCovers(mesh, 16, "edges as curves");
  // The caller's setup must come back with the output type it went in with, so that it can be used
  // again.
  EXPECT_EQ(s->output_type, 1) << "restored";
  int boundary = 0;
  nu_tss_edge* e = mesh->edge;
  for (int k = 0; k < mesh->num_edge; ++k, e = e->next)
    if (nu_tss_edge_get_te_data(e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) {
      ++boundary;
      EXPECT_NEAR(std::hypot(e->end[1].uv[0] - e->end[0].uv[0], e->end[1].uv[1] - e->end[0].uv[1]), 1.0, 1e-9);
    }
  EXPECT_EQ(boundary, 16);
  nu_tss_return_mesh(&mesh);
  nu_tss_return_setup(&s);
  nurbs_test::dropObject(face);
}

}  // namespace

namespace {

// The expected area is the rectangle between the first and last surface nodes in u and v. Results
// are expected rather than asserted, so one failing fixture does not hide the ones after it.
TEST_F(TssFaceTest, EveryCatalogueSurfaceCoversItsDomain)
{
  for (const nurbs_test::SurfaceFixture& f : nurbs_test::surfaceCatalogue()) {
    nu_surface* srf = nurbs_test::buildSurface(f);
    // Edges contracted at a pole leave gaps in the parameter-space loops:
    // there only the mesh check holds.
    const double area = srf->poleu || srf->polev ? -1 : (*srf->noden->u - *srf->node0->u) * (*srf->noden->v - *srf->node0->v);
    for (int output_type : {1, 0}) {
      nu_tss_setup* s = stepSetup(4, 3, output_type);
      nu_tss_mesh* mesh = nullptr;
      EXPECT_EQ(nu_tss_face(O(srf), s, &mesh), 0) << f.name;
      expectCovers(mesh, area, f.name.c_str());
      nu_tss_return_mesh(&mesh);
      nu_tss_return_setup(&s);
    }
    nurbs_test::drop(srf);
  }
}

// The two sides of the seam are one curve in space but lie apart in the parameter domain. The twin
// links are not compared here directly: the test relies on nu_check inside expectCovers, and on
// the area of the full domain.
TEST_F(TssFaceTest, ACylinderFaceTwinsItsSeam)
{
  nu_face* face = nurbs_test::cylinderFace();
  nu_surface* srf = face->srf;
  const double area = (*srf->noden->u - *srf->node0->u) * (*srf->noden->v - *srf->node0->v);
  for (int output_type : {1, 0}) {
    nu_tss_setup* s = stepSetup(5, 3, output_type);
    nu_tss_mesh* mesh = nullptr;
    EXPECT_EQ(nu_tss_face(O(face), s, &mesh), 0);
    expectCovers(mesh, area, "cylinder face");
    nu_tss_return_mesh(&mesh);
    nu_tss_return_setup(&s);
  }
  nurbs_test::dropObject(face);
}

}  // namespace
