// Triangle meshes as parametric objects and on parametric objects: the edge
// and face protocols, vertices on curves, tedges and surfaces, edge
// midpoints on the underlying object, face parameters and orientation, and
// the Bezier drawing of edges and faces.

#include "nurbs/core/generic.h"
#include "nurbs/core/mesh_records.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "testing/brep_fixtures.h"
#include "nurbs/tests/captured_output.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace nurbs_test;

// Shared builders for the mesh tests. Vertices are what the tests hold and drop; edges and faces
// hang on them and go when their vertices go.
class MeshParameterTest : public KernelTest {
protected:
  template <class T>
  static void drop(T* record)
  {
    dropObject(record);
  }
  // The triangle (0,0,0) (2,0,0) (0,2,0) as a one-face mesh; W0, W1, W2 in
  // that order.
  static nu_mesh* triangle(double z = 0)
  {
    // z lifts the whole triangle, which lets a test see that the third coordinate is carried
    // through.
    const double p[3][3] = {{0, 0, z}, {2, 0, z}, {0, 2, z}};
    const double* points[3] = {p[0], p[1], p[2]};
    // Face entries are vertex numbers counted from 1, not array indices.
    const int face[3] = {1, 2, 3};
    // No edge pairs are passed, so the three sides are built from the face triple. The points lie
    // in local arrays that end with this call, so the mesh has to hold its own coordinates.
    return nu_bld_mesh(3, 0, 1, points, nullptr, face);
  }
  // A face of three vertices built by make(i) joined in order.
  template <class Make>
  static nu_meshface* faceOf(Make make, nu_meshvertex* w[3])
  {
    // The vertices are handed back through w, since the caller has to drop them.
    for (int i = 0; i < 3; ++i) w[i] = make(i);
    // Edge i lies opposite vertex i: e0 runs W1 to W2, e1 W2 to W0 and e2 W0 to W1. They already
    // chain head to tail, so the three reverse flags are 0.
    nu_meshedge* e0 = nu_bld_meshedge(w[1], w[2]);
    nu_meshedge* e1 = nu_bld_meshedge(w[2], w[0]);
    nu_meshedge* e2 = nu_bld_meshedge(w[0], w[1]);
    return nu_bld_meshface(e0, 0, e1, 0, e2, 0);
  }
};

TEST_F(MeshParameterTest, EdgeIsTheSegmentFromItsFirstVertex)
{
  const double a[3] = {1, 1, 0}, b[3] = {3, 1, 0};
  nu_meshvertex* v0 = nu_bld_meshvertex(a);
  nu_meshvertex* v1 = nu_bld_meshvertex(b);
  nu_ob* e = O(nu_bld_meshedge(v0, v1));
  double P[3], D1[3], D2[3] = {9, 9, 9};
  // The edge runs from x = 1 to x = 3, so t = 0.25 gives 1 + 0.25 * 2 = 1.5 and a constant first
  // derivative of 2. D2 starts at 9 to show that the zero is really written.
  ASSERT_EQ(nu_eval1_2(0.25, e, P, D1, D2), 0);
  EXPECT_EQ(P[0], 1.5);
  EXPECT_EQ(D1[0], 2);
  EXPECT_EQ(D2[0], 0);
  double domain[2];
  ASSERT_EQ(nu_domain(e, domain), 0);
  EXPECT_EQ(domain[1], 1);
  struct Case {
    // The expected t is the clamped foot of the point on the segment, and on tells whether the
    // distance to that foot is within tol. For (5, 1) the foot is the end (3, 1), 2 away, so a
    // tolerance of 1 is not enough.
    double x, y, tol;
    double t;
    int on;
  } cases[] = {
      {2, 0.5, 0.5, 0.5, 1},   // exactly tol away
      {2, 0.5, 0.49, 0.5, 0},  //
      {0, 1, 1.0, 0.0, 1},     // before the start: clamped
      {5, 1, 1.0, 1.0, 0},     // beyond the end
  };
  for (const Case& c : cases) {
    // Q is lifted to z = 1 while the edge lies in z = 0: the closest parameter must not depend on
    // the height. The test for lying on the edge uses the flat point, whose distance is the one in
    // the table.
    const double Q[3] = {c.x, c.y, 1};
    const double flat[3] = {c.x, c.y + 0.0, 0};
    // Starts outside the domain so that a parameter left unwritten would show.
    double t = -1;
    EXPECT_EQ(nu_close_point(e, Q, &t), 0);
    EXPECT_EQ(t, c.t) << c.x;
    EXPECT_EQ(nu_point_on(e, flat, c.tol, &t), c.on) << c.x << " " << c.tol;
  }
  const double k = NU_tol_knot;
  const double ts[] = {-2 * k, -k / 2, 0, k / 2, 0.5, 1 - k / 2, 1, 1 + k / 2, 1 + 2 * k};
  // The codes by position: 0 is beyond the tolerance, 3 just outside an end but within it, 2 at an
  // end or just inside, and 1 the interior. At -k / 2 the answer is 3, at + k / 2 it is 2.
  const int active[] = {0, 3, 2, 2, 1, 2, 2, 3, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(nu_active1(e, ts[i]), active[i]) << i;
  // A zero-length edge answers its start.
  nu_set_meshvertex_coord(a, v1);
  const double Q[3] = {7, 7, 7};
  double t = -1;
  // Both ends now coincide, so there is no direction to project on. The call still succeeds and
  // gives parameter 0.
  EXPECT_EQ(nu_close_point(e, Q, &t), 0);
  EXPECT_EQ(t, 0);
  // The edge has no drop of its own: it is destroyed with its first vertex and leaves the list of
  // the other, which can then go too.
  drop(v0);
  drop(v1);
}

TEST_F(MeshParameterTest, FaceIsTheAffineTriangleOfItsCorners)
{
  nu_mesh* mesh = triangle(1);
  nu_ob* f = O(mesh->faces);
  double P[3], Pu[3], Pv[3], Puu[3] = {9, 9, 9}, Puv[3] = {9, 9, 9}, Pvv[3] = {9, 9, 9};
  // P is W0 + u (W1 - W0) + v (W2 - W0): 0.25 * 2 = 0.5 in x, 0.5 * 2 = 1 in y, and z stays 1. The
  // second derivatives start at 9 and must be overwritten by zeros.
  ASSERT_EQ(nu_eval2_2(0.25, 0.5, f, P, Pu, Pv, Puu, Puv, Pvv), 0);
  EXPECT_EQ(P[0], 0.5);
  EXPECT_EQ(P[1], 1.0);
  EXPECT_EQ(P[2], 1.0);
  EXPECT_EQ(Pu[0], 2);
  EXPECT_EQ(Pv[1], 2);
  EXPECT_EQ(Puu[0] + Puv[1] + Pvv[2], 0);
  EXPECT_EQ(nu_domain_dim(f), 2);
  // Iso-lines across the triangle: their ends lie on its sides.
  struct Case {
    // Kind 1 fixes u and kind 2 fixes v. Kind 3 runs parallel to the side W1 W2, here from the
    // middle of W0 W1 to the middle of W0 W2.
    int kind;
    double x;
    double start[2], end[2];
  } cases[] = {{1, 0.25, {0.5, 0}, {0.5, 1.5}}, {2, 0.25, {0, 0.5}, {1.5, 0.5}}, {3, 0.5, {1, 0}, {0, 1}}};
  for (const Case& c : cases) {
    // The generic call knows directions 1 and 2 only; the slot takes any kind.
    nu_ob* line = nu_get_class_record(NU_MESHFACE_ID)->onetwo(f, c.x, c.kind);
    ASSERT_NE(line, nullptr) << c.kind;
    double d[2], a[3], b[3];
    nu_domain(line, d);
    // The line keeps what the fixed parameter leaves over: at u = 0.25, v runs to 0.75, which ends
    // the line at y = 0.75 * 2 = 1.5 on the slanted side.
    EXPECT_EQ(d[1], 1 - c.x);
    nu_eval1_0(d[0], line, a);
    nu_eval1_0(d[1], line, b);
    EXPECT_NEAR(a[0], c.start[0], 1e-14);
    EXPECT_NEAR(a[1], c.start[1], 1e-14);
    EXPECT_NEAR(b[0], c.end[0], 1e-14);
    EXPECT_NEAR(b[1], c.end[1], 1e-14);
    nu_delete(&line);
  }
  // -0.1 lies outside the triangle, and at 1.0 the line has shrunk to the corner W1; neither gives
  // a line.
  for (double x : {-0.1, 1.0}) EXPECT_EQ(nu_onetwo(f, x, 1), nullptr) << x;
  drop(mesh);
}

TEST_F(MeshParameterTest, VerticesOnObjectsTakeTheirPointsAndParameters)
{
  nu_surface* plane = planeSurface({0, 0, 0}, {2, 0, 0}, {0, 3, 0});
  // The vertex gets its point by evaluating the plane: 0.5 * 2 = 1 in x and 0.25 * 3 = 0.75 in y.
  nu_meshvertex* onPlane = nu_bld_meshvertex_two(O(plane), 0.5, 0.25);
  ASSERT_NE(onPlane, nullptr);
  EXPECT_EQ(onPlane->type, 2u);
  EXPECT_EQ(onPlane->coord[0], 1.0);
  EXPECT_EQ(onPlane->coord[1], 0.75);
  EXPECT_EQ(nu_bld_meshvertex_one(O(plane), 0.5), nullptr);  // not a one-parameter object
  EXPECT_EQ(nu_bld_meshvertex_two(nullptr, 0, 0), nullptr);
  // On a mesh edge, a one-parameter object: both parameters are t.
  nu_meshvertex* a = nu_bld_meshvertex(nullptr);
  const double far[3] = {4, 0, 0};
  nu_meshvertex* b = nu_bld_meshvertex(far);
  nu_meshedge* edge = nu_bld_meshedge(a, b);
  // Vertex a was built without coordinates and sits at the origin, so t = 0.25 towards (4, 0, 0)
  // gives x = 1.
  nu_meshvertex* onEdge = nu_bld_meshvertex_one(O(edge), 0.25);
  nu_ob* object = nullptr;
  double param[2];
  ASSERT_EQ(nu_get_meshvertex_object(onEdge, &object, param), 0);
  EXPECT_EQ(object, O(edge));
  EXPECT_EQ(param[0], 0.25);
  EXPECT_EQ(param[1], 0.25);
  EXPECT_EQ(onEdge->coord[0], 1.0);
  // A plain vertex lies on no object, so there is nothing to report.
  EXPECT_EQ(nu_get_meshvertex_object(a, &object, param), -1);
  // Re-attaching changes the type and the parameters, not the point; a
  // plain vertex cannot be attached.
  const double uv[2] = {1, 1};
  EXPECT_EQ(nu_set_meshvertex_object(O(plane), uv, onEdge), 0);
  EXPECT_EQ(onEdge->type, 2u);
  EXPECT_EQ(onEdge->coord[0], 1.0);
  EXPECT_EQ(nu_set_meshvertex_object(O(plane), uv, a), -1);
  // A vertex has no parameters of its own to offer, so it cannot serve as the object underneath.
  EXPECT_EQ(nu_set_meshvertex_object(O(a), uv, onEdge), -1);
  // Setting coordinates flags a parametric vertex; a copy evaluates again.
  EXPECT_EQ(nu_set_meshvertex_coord(far, onPlane), 0);
  EXPECT_EQ(onPlane->flag, 1u);
  nu_ob* copy = nu_copy(O(onPlane));
  // The source was moved to x = 4 by hand, but the copy comes from the plane at (0.5, 0.25) and is
  // back at 1. That is why copy and source compare as different.
  EXPECT_EQ(reinterpret_cast<nu_meshvertex*>(copy)->coord[0], 1.0);
  EXPECT_EQ(nu_compare(copy, O(onPlane)), 501);
  // A vertex on an object uses the longer record, which also holds the object and its parameters.
  EXPECT_EQ(nu_size(copy), static_cast<int>(sizeof(nu_meshvertex_on)));
  nu_delete(&copy);
  for (nu_meshvertex* v : {onPlane, onEdge, a, b}) drop(v);
  // The plane goes last because the vertices dropped above refer to it and do not own it.
  drop(plane);
}

TEST_F(MeshParameterTest, TedgeVertexKeepsItsPedgeParameter)
{
  nu_face* face = faceWithHole();
  nu_tedge* te = tedgesOf(face)[1];  // (4, 0) -> (4, 4) in the plane z = 0
  // A quarter of the way from (4, 0) to (4, 4) is (4, 1).
  nu_meshvertex* v = nu_bld_meshvertex_one(O(te), 0.25);
  ASSERT_NE(v, nullptr);
  nu_ob* object;
  double param[2];
  ASSERT_EQ(nu_get_meshvertex_object(v, &object, param), 0);
  EXPECT_EQ(object, O(te));
  // For a tedge the second parameter is that of the pedge beneath it, not a repeat of the first by
  // rule; on this straight side the two happen to agree.
  EXPECT_NEAR(param[1], 0.25, 1e-9);
  EXPECT_NEAR(v->coord[1], 1.0, 1e-12);
  const std::string text = printOf(O(v), 1);
  EXPECT_NE(text.find("( NU_TEDGE )  parameter: ( 0.25 ) ( pedge parameter: 0.25 )"), std::string::npos) << text;
  // Into the parameter plane: the pedge point.
  nu_mesh* mesh = reinterpret_cast<nu_mesh*>(nu_create(NU_MESH_ID));
  nu_add_meshvertex(v, 1, mesh);
  // This vertex lies on no object, so the conversion has to leave it alone: its flag is still 0
  // afterwards.
  nu_add_meshvertex(nu_bld_meshvertex(nullptr), 2, mesh);
  // Replaces the coordinates of the vertex by its pedge point and flags it, since the stored point
  // is no longer the one in space. The mesh owns both vertices from here on.
  EXPECT_EQ(nu_mesh_parameter_space(mesh), 0);
  EXPECT_NEAR(v->coord[0], 4, 1e-12);
  EXPECT_NEAR(v->coord[1], 1, 1e-12);
  EXPECT_EQ(v->flag, 1u);
  EXPECT_EQ(mesh->vertices->next->flag, 0u);
  drop(mesh);
  drop(face);
}

TEST_F(MeshParameterTest, MidpointsLieOnTheCommonObject)
{
  nu_face* face = faceWithHole();
  nu_surface* srf = face->srf;
  const std::vector<nu_tedge*> te = tedgesOf(face);
  struct Case {
    const char* what;
    nu_meshvertex* a;
    nu_meshvertex* b;
    // 1 marks the first vertex as standing at the start of the other vertex's tedge, so t = 1 on
    // te[0] can be read as t = 0 on te[1]. The midpoint with t = 0.5 is then t = 0.25, the point
    // (4, 1).
    int atEnd0;
    // Decides between the curve and the surface for the same pair of vertices: along the tedge the
    // result is 1, across it 2, with the same point (1, 0).
    bool onTedge;
    // The number of parameters of the midpoint: 1 on a tedge, 2 on a surface or face, 0 when
    // neither end lies on an object, and -1 when no common object is found.
    int result;
    // With two parameters the midpoint is taken between the parameter points: (1, 1) and (3, 2)
    // give (2, 1.5), and the tedge points (2, 0) and (4, 2) give (3, 1).
    double point[2];
  } cases[] = {
      {"plain", nu_bld_meshvertex(nullptr), nu_bld_meshvertex(nullptr), 0, false, 0, {0, 0}},
      {"one surface", nu_bld_meshvertex_two(O(srf), 1, 1), nu_bld_meshvertex_two(O(srf), 3, 2), 0, false, 2, {2, 1.5}},
      {"along one tedge", nu_bld_meshvertex_one(O(te[0]), 0), nu_bld_meshvertex_one(O(te[0]), 0.5), 0, true, 1,
       {1, 0}},
      {"across one tedge", nu_bld_meshvertex_one(O(te[0]), 0), nu_bld_meshvertex_one(O(te[0]), 0.5), 0, false, 2,
       {1, 0}},
      {"tedges of one face", nu_bld_meshvertex_one(O(te[0]), 0.5), nu_bld_meshvertex_one(O(te[1]), 0.5), 0, false,
       2, {3, 1}},
      {"tedge onto the other's face", nu_bld_meshvertex_one(O(te[0]), 0.5), nu_bld_meshvertex_two(O(face), 2, 2),
       0, false, 2, {2, 1}},
      {"different surfaces", nu_bld_meshvertex_two(O(srf), 1, 1), nu_bld_meshvertex_two(O(face), 2, 2), 0, false,
       -1, {0, 0}},
      {"start of the other's tedge", nu_bld_meshvertex_one(O(te[0]), 1), nu_bld_meshvertex_one(O(te[1]), 0.5),
       1, true, 1, {4, 1}},
      {"both at one end", nu_bld_meshvertex_one(O(te[0]), 1), nu_bld_meshvertex_one(O(te[1]), 0.5), 3, true, -1,
       {0, 0}},
  };
  for (const Case& c : cases) {
    nu_meshedge* e = nu_bld_meshedge(c.a, c.b);
    // 3 stands for both ends flagged at the start.
    e->at_end0 = c.atEnd0 == 3 ? 1u : static_cast<unsigned>(c.atEnd0);
    // With both ends flagged, each vertex defers to the other's tedge, so no tedge is left to
    // measure on.
    e->at_end1 = c.atEnd0 == 3 ? 1u : 0u;
    e->on_tedge = c.onTedge ? 1u : 0u;
    double P[3] = {9, 9, 9}, param[2];
    // Preset to something other than null, so that the failing cases prove that the call clears
    // it.
    nu_ob* object = O(e);
    EXPECT_EQ(nu_get_meshedge_midpoint(e, P, &object, param), c.result) << c.what;
    if (c.result < 0) {
      EXPECT_EQ(object, nullptr) << c.what;
    }
    if (c.result > 0) {
      EXPECT_NEAR(P[0], c.point[0], 1e-9) << c.what;
      EXPECT_NEAR(P[1], c.point[1], 1e-9) << c.what;
    }
    // Frees the edge of this case as well; the face has to outlive all the cases, since the
    // vertices lie on it.
    drop(c.a);
    drop(c.b);
  }
  drop(face);
}

TEST_F(MeshParameterTest, OrientationInTheSurfaceFollowsReversalAndFlip)
{
  nu_face* face = faceWithHole();
  nu_meshvertex* w[3];
  const double uv[3][2] = {{1, 1}, {3, 1}, {1, 3}};
  // The corners (1, 1), (3, 1), (1, 3) run counter-clockwise in the parameter plane, which is the
  // sense that the check answers with 0.
  nu_meshface* f = faceOf([&](int i) { return nu_bld_meshvertex_two(O(face->srf), uv[i][0], uv[i][1]); }, w);
  nu_ob* surface = nullptr;
  int flipped = -1;
  double p[3][2];
  ASSERT_EQ(jxw_get_meshface_uv(f, &surface, &flipped, p[0], p[1], p[2]), 0);
  EXPECT_EQ(surface, O(face->srf));
  EXPECT_EQ(flipped, 0);
  EXPECT_EQ(p[1][0], 3);
  EXPECT_EQ(jxw_check_meshface_orientation(f), 0);
  nu_reverse_meshface(f);
  // Reversing swaps two corners and so turns the parameter triangle clockwise, which gives 1. The
  // second reversal below restores the sense for the next part.
  EXPECT_EQ(jxw_check_meshface_orientation(f), 1);
  nu_reverse_meshface(f);
  // On the face, whose normal is flipped: the face's surface, reversed sense.
  for (nu_meshvertex* v : w) reinterpret_cast<nu_meshvertex_on*>(v)->object = O(face);
  // The corners have not moved and the triangle is still counter-clockwise; the flipped normal
  // alone turns the answer from 0 to 1.
  face->flipnorm = 1;
  ASSERT_EQ(jxw_get_meshface_uv(f, &surface, &flipped, p[0], p[1], p[2]), 0);
  EXPECT_EQ(surface, O(face->srf));
  EXPECT_EQ(flipped, 1);
  EXPECT_EQ(jxw_check_meshface_orientation(f), 1);
  // Degenerate, and corners that cannot be placed.
  reinterpret_cast<nu_meshvertex_on*>(w[2])->param[0] = 5;
  // W2 moves to (5, 1), in line with (1, 1) and (3, 1). The parameter triangle has no area, so it
  // has no sense either: 2.
  reinterpret_cast<nu_meshvertex_on*>(w[2])->param[1] = 1;
  EXPECT_EQ(jxw_check_meshface_orientation(f), 2);
  // W1 lies on the surface itself while the others lie on the face. The corners no longer share
  // one object, and the check refuses them with -7.
  reinterpret_cast<nu_meshvertex_on*>(w[1])->object = O(face->srf);
  EXPECT_EQ(jxw_check_meshface_orientation(f), -7);
  EXPECT_EQ(jxw_get_meshface_uv(f, nullptr, &flipped, p[0], p[1], p[2]), -1);
  // The mesh face and its edges go with these vertices, which frees w for the plain face below.
  for (nu_meshvertex* v : w) drop(v);
  nu_meshface* plain = faceOf([](int) { return nu_bld_meshvertex(nullptr); }, w);
  // Plain corners have no parameters in which an orientation could be measured.
  EXPECT_EQ(jxw_check_meshface_orientation(plain), -1);
  for (nu_meshvertex* v : w) drop(v);
  drop(face);
}

TEST_F(MeshParameterTest, VertexChecksKnowSingularSidesAndSeams)
{
  nu_surface* sphere = buildSurface(nurbs_test::sphere());
  nu_surface* plane = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  nu_mesh* mesh = triangle();
  struct Case {
    const char* what;
    nu_ob* object;
    // The side of the parameter rectangle on which the vertex claims a pole. A sphere has poles at
    // 1 (bottom) and 3 (top); a plane has none.
    unsigned singular, on_seam;
    // For the false poles in this table the code is 18 plus the side: 19 for side 1 and 22 for
    // side 4.
    int code;
  } cases[] = {
      {"sphere bottom pole", O(sphere), 1, 0, 0},
      {"sphere top pole", O(sphere), 3, 0, 0},
      {"plane has no pole", O(plane), 1, 0, 19},
      {"plane left side", O(plane), 4, 0, 22},
      {"seam on a surface", O(plane), 0, 2, 0},
      {"seam on a mesh face", O(mesh->faces), 0, 1, 18},
  };
  for (const Case& c : cases) {
    nu_meshvertex* v = nu_bld_meshvertex_two(c.object, 0, 0);
    ASSERT_NE(v, nullptr) << c.what;
    // The flags are written straight into the record, since the check is there to judge claims
    // that do not fit the object.
    v->singular = c.singular;
    v->on_seam = c.on_seam;
    EXPECT_EQ(nu_check(O(v)), c.code) << c.what;
    drop(v);
  }
  nu_meshvertex* v = nu_bld_meshvertex_two(O(plane), 0, 0);
  // An edge takes one parameter but the vertex still says two, which is code 14. Setting the type
  // to 1 makes them agree and the check passes.
  reinterpret_cast<nu_meshvertex_on*>(v)->object = O(mesh->edges);
  EXPECT_EQ(nu_check(O(v)), 14);
  v->type = 1;
  EXPECT_EQ(nu_check(O(v)), 0);
  v->type = 2;
  drop(v);
  drop(mesh);
  drop(plane);
  drop(sphere);
}

// The display hook is a plain function without user data, so the recorded curves are kept in one
// static that the callback and the test share. It has to be cleared before each drawing that is
// counted.
std::vector<std::vector<double>>& drawnBeziers()
{
  static std::vector<std::vector<double>> curves;
  return curves;
}

int recordBezier(int count, double* points)
{
  // Four numbers per point, so a cubic arrives as 16. They are copied because the caller's array
  // need not outlive the call.
  drawnBeziers().emplace_back(points, points + 4 * count);
  return 0;
}

TEST_F(MeshParameterTest, DisplayDrawsEdgesNormalsAndLoneVertices)
{
  // The hook is global, so the previous one is kept and put back at the end.
  nu_display_bez_fn previous = nu_display_bez_set(recordBezier);
  nu_mesh* mesh = triangle();
  drawnBeziers().clear();
  EXPECT_EQ(nu_display(O(mesh->edges)), 0);
  ASSERT_EQ(drawnBeziers().size(), 1u);
  // The first edge runs from (2, 0) to (0, 2). As a cubic its control points lie at the thirds, so
  // x goes 2, 4/3, 2/3, 0, with weight 1 throughout.
  const std::vector<double> straight = {2, 0, 0, 1, 4.0 / 3, 2.0 / 3, 0, 1, 2.0 / 3, 4.0 / 3, 0, 1, 0, 2, 0, 1};
  for (std::size_t k = 0; k < straight.size(); ++k) EXPECT_NEAR(drawnBeziers()[0][k], straight[k], 1e-15) << k;
  drawnBeziers().clear();
  EXPECT_EQ(nu_display(O(mesh->faces)), 0);
  ASSERT_EQ(drawnBeziers().size(), 6u);  // a normal and an edge per corner
  EXPECT_EQ(drawnBeziers()[0].size(), 8u);
  // The normal is a line of two points with four numbers each; index 6 is the z of the second
  // point.
  EXPECT_GT(drawnBeziers()[0][6], 0);  // the normal of a counter-clockwise face points up
  nu_add_meshvertex(nu_bld_meshvertex(nullptr), 4, mesh);
  drawnBeziers().clear();
  EXPECT_EQ(drawOf(O(mesh)).size(), 1u);  // the lone vertex, as a point
  // Drawn as a whole the mesh gives its three edges, without the normals that a single face adds.
  EXPECT_EQ(drawnBeziers().size(), 3u);
  nu_display_bez_set(previous);
  drop(mesh);
}

}  // namespace
