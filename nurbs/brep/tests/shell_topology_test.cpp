// Stitching faces into shells: growing shells from loose faces and
// surfaces, joining a face or a shell to a shell, open-edge faces and
// connected sets (with the crease angle check).

#include "nurbs/brep/shell_building.h"
#include "nurbs/brep/shell_topology.h"
#include "nurbs/brep/tests/containment_fixtures.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/curves/lines.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

class ShellTopologyTest : public KernelTest {};

// The six sides of the box [0, 1]^3 + shift, normals outwards.
std::vector<Quad> cubeQuads(Vec3 shift = {0, 0, 0}) { return boxQuads(shift, 1); }

// A loose face on [0, 1]^2 of the quadrilateral's plane, natural boundary.
nu_face* looseFace(const Quad& q, int flipnorm = 0)
{
  nu_surface* srf = planeSurface(q.origin, q.a, q.b);
  nu_boundary* b = polygonBoundary(srf, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0);
  return nu_bld_face(nullptr, nullptr, nullptr, srf, flipnorm, 0, b);
}

// Whether the face, as it shows its normal, faces away from the point.
bool facesAwayFrom(nu_face* f, const Vec3& centre)
{
  double P[3], N[3];
  if (nu_eval2_0normal(0.5, 0.5, O(f->srf), 0, P, N) < 0) return false;
  double s = 0;
  for (int k = 0; k < 3; ++k) s += (P[k] - centre[k]) * N[k];
  return (f->flipnorm ? -s : s) > 0;
}

bool allTwinned(nu_shell* s)
{
  for (nu_tedge* te : tedgesOf(s))
    if (!te->twin || te->twin->twin != te || nu_face_of_te(te->twin) == nu_face_of_te(te)) return false;
  return true;
}

void dropShells(nu_shell** shells, int n)
{
  for (int i = 0; i < n; ++i) dropObject(shells[i]);
}

TEST_F(ShellTopologyTest, SixSidesWithOneReversedCloseOneShell)
{
  // Side 3 comes reversed; the shell grows from side 0, so side 3 alone is
  // turned, whether orientations are compared or taken from the join.
  for (int orient : {0, 1})
    for (bool asSurfaces : {false, true}) {
      SCOPED_TRACE(testing::Message() << "orient " << orient << (asSurfaces ? " surfaces" : " faces"));
      std::vector<nu_ob*> objects;
      for (const Quad& q : cubeQuads()) {
        if (asSurfaces) objects.push_back(O(planeSurface(q.origin, q.a, q.b)));
        else objects.push_back(O(looseFace(q)));
      }
      if (asSurfaces) {  // a surface cannot come reversed: swap its directions instead
        const Quad q = cubeQuads()[3];
        nu_delete(&objects[3]);
        objects[3] = O(planeSurface(q.origin, q.b, q.a));
      } else {
        reinterpret_cast<nu_face*>(objects[3])->flipnorm = 1;
      }
      std::vector<nu_shell*> shells(6, nullptr);
      std::vector<int> status(6, -9), index(6, -9), flipped(6, -9);
      int abort = -9;
      ASSERT_EQ(nu_sh_topology_create(6, objects.data(), orient, 1e-6, 1e-6, 0, 10, 0, shells.data(), status.data(),
                                      index.data(), flipped.data(), &abort, nullptr, nullptr, nullptr),
                1);
      EXPECT_EQ(abort, 0);
      ASSERT_NE(shells[0], nullptr);
      EXPECT_EQ(shells[1], nullptr);
      EXPECT_EQ(status[0], 2);
      EXPECT_EQ(index, std::vector<int>(6, 0));
      EXPECT_EQ(flipped, (std::vector<int>{0, 0, 0, 1, 0, 0}));
      const std::vector<nu_face*> faces = nu_ring::members(shells[0]->face);
      EXPECT_EQ(faces.size(), 6u);
      for (nu_face* f : faces) {
        EXPECT_EQ(f->owner, shells[0]);
        EXPECT_TRUE(facesAwayFrom(f, {0.5, 0.5, 0.5}));
      }
      EXPECT_TRUE(allTwinned(shells[0]));
      EXPECT_EQ(tedgesOf(shells[0]).size(), 24u);  // whole sides pair without cuts
      dropShells(shells.data(), 1);
    }
}

int progressCalls = 0;
std::vector<int> progressOrder;
void recordProgress(int index, int placed, nu_face*)
{
  ++progressCalls;
  progressOrder.push_back(index);
  EXPECT_EQ(placed, progressCalls);
}

TEST_F(ShellTopologyTest, TwoGroupsGrowTwoShells)
{
  // The sides of two boxes apart, interleaved, with a curve among them.
  std::vector<Quad> near = cubeQuads(), far = cubeQuads({5, 0, 0});
  const double a[3] = {0, 0, 0}, b[3] = {1, 1, 1};
  for (int oneShell : {0, 1}) {
    SCOPED_TRACE(oneShell);
    std::vector<nu_ob*> objects;
    for (int k = 0; k < 6; ++k) {
      objects.push_back(O(looseFace(near[k])));
      objects.push_back(O(looseFace(far[k])));
    }
    objects.push_back(O(nu_crv_line_t2pt(0, 1, a, b, 3)));
    const int n = static_cast<int>(objects.size());
    std::vector<nu_shell*> shells(n, nullptr);
    std::vector<int> status(n, -9), index(n, -9), flipped(n, -9);
    progressCalls = 0;
    progressOrder.clear();
    ASSERT_EQ(nu_sh_topology_create(n, objects.data(), 1, 1e-6, 1e-6, 0, 10, oneShell, shells.data(), status.data(),
                                    index.data(), flipped.data(), nullptr, nullptr, recordProgress, nullptr),
              1);
    EXPECT_EQ(index[12], -1);
    EXPECT_EQ(flipped, std::vector<int>(n, 0));
    EXPECT_EQ(progressOrder.front(), 0);
    EXPECT_EQ(status[0], 2);
    if (oneShell) {
      // Only the first group; the second stays loose.
      EXPECT_EQ(shells[1], nullptr);
      for (int k = 0; k < 12; ++k) EXPECT_EQ(index[k], k % 2 ? -1 : 0) << k;
      EXPECT_EQ(progressCalls, 6);
      for (int k = 1; k < 12; k += 2) nu_delete(&objects[k]);
    } else {
      for (int k = 0; k < 12; ++k) EXPECT_EQ(index[k], k % 2) << k;
      EXPECT_EQ(progressCalls, 12);
      ASSERT_NE(shells[1], nullptr);
      EXPECT_EQ(shells[2], nullptr);
      EXPECT_EQ(status[1], 2);
    }
    for (int i = 0; i < 2 - oneShell; ++i) {
      EXPECT_EQ(nu_ring::members(shells[i]->face).size(), 6u);
      EXPECT_TRUE(allTwinned(shells[i]));
    }
    // The objects' faces now belong to the shells.
    dropShells(shells.data(), 2 - oneShell);
    nu_delete(&objects.back());
  }
}

TEST_F(ShellTopologyTest, GivenShellIsExtendedAndAbortStops)
{
  // Five sides given as a shell (an open box), the lid loose.
  std::vector<Quad> q = cubeQuads();
  nu_shell* open = quadShell({q[0], q[2], q[3], q[4], q[5]}, 0);
  nu_ob* lid = O(looseFace(q[1], 1));
  nu_shell* shells[1] = {open};
  int status = -9, index = -9, flipped = -9, abort = -9;
  ASSERT_EQ(nu_sh_topology_create(1, &lid, 0, 1e-6, 1e-6, 0, 10, 1, shells, &status, &index, &flipped, &abort,
                                  nullptr, nullptr, nullptr),
            1);
  EXPECT_EQ(shells[0], open);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(flipped, 1);
  EXPECT_TRUE(allTwinned(open));
  dropObject(open);

  // An abort query that says stop at once: the seed shell stays, nothing
  // else joins.
  std::vector<nu_ob*> objects;
  for (const Quad& x : q) objects.push_back(O(looseFace(x)));
  std::vector<nu_shell*> built(6, nullptr);
  std::vector<int> st(6), ix(6), fl(6);
  ASSERT_EQ(nu_sh_topology_create(6, objects.data(), 0, 1e-6, 1e-6, 0, 10, 0, built.data(), st.data(), ix.data(),
                                  fl.data(), &abort, [] { return 1; }, nullptr, nullptr),
            1);
  EXPECT_EQ(abort, 1);
  ASSERT_NE(built[0], nullptr);
  EXPECT_EQ(built[1], nullptr);
  EXPECT_EQ(nu_ring::members(built[0]->face).size(), 1u);
  EXPECT_EQ(ix, (std::vector<int>{0, -1, -1, -1, -1, -1}));
  dropObject(built[0]);
  for (int k = 1; k < 6; ++k) nu_delete(&objects[k]);
}

TEST_F(ShellTopologyTest, AddingAFaceToAShellStitchesIt)
{
  // The lid of an open box is stitched in its own orientation; given
  // upside down it is appended flipped, without twins.
  for (int flip : {0, 1}) {
    std::vector<Quad> q = cubeQuads();
    nu_shell* open = quadShell({q[0], q[2], q[3], q[4], q[5]}, 0);
    nu_face* lid = looseFace(q[1], flip);
    int status = 0;
    EXPECT_EQ(nu_f_add_to_sh(lid, &open, 1, &status), flip ? 0 : 1) << flip;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lid->owner, open);
    EXPECT_EQ(nu_ring::members(open->face).size(), 6u);
    EXPECT_EQ(allTwinned(open), flip == 0) << flip;
    dropObject(open);
  }
}

TEST_F(ShellTopologyTest, JoinFaceToShell)
{
  std::vector<Quad> q = cubeQuads();
  // An empty shell takes the face as its only face.
  nu_shell* shell = nu_bld_sh(nullptr, nullptr, nullptr, 0, nullptr);
  nu_ob* out = O(shell);
  nu_face* first = looseFace(q[0]);
  EXPECT_EQ(nu_sh_join_face_e(shell, first, 1e-6, 1e-6, 0, 10, &out), -1);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(shell->face, first);
  EXPECT_EQ(first->owner, shell);
  // A neighbour that fits only reversed is turned and joined along one edge.
  nu_face* second = looseFace(q[2], 1);
  EXPECT_EQ(nu_sh_join_face_e(shell, second, 1e-6, 1e-6, 0, 10, nullptr), 1);
  EXPECT_EQ(second->flipnorm, 0);
  EXPECT_EQ(second->owner, shell);
  EXPECT_EQ(shell->face->next, second);
  // A face away from the shell is left alone.
  nu_face* apart = looseFace(cubeQuads({3, 0, 0})[0], 1);
  EXPECT_EQ(nu_sh_join_face_e(shell, apart, 1e-6, 1e-6, 0, 10, nullptr), 0);
  EXPECT_EQ(apart->owner, nullptr);
  EXPECT_EQ(apart->flipnorm, 1);
  EXPECT_EQ(nu_ring::members(shell->face).size(), 2u);
  // The shell's box follows its faces.
  nu_mmbox* box = nu_box(O(shell));
  ASSERT_NE(box, nullptr);
  EXPECT_NEAR(box->min[2], 0, 1e-12);
  EXPECT_NEAR(box->max[2], 1, 1e-12);
  EXPECT_EQ(nu_sh_join_face_e(nullptr, apart, 1e-6, 1e-6, 0, 10, nullptr), 0);
  EXPECT_EQ(nu_sh_join_face_e(shell, nullptr, 1e-6, 1e-6, 0, 10, nullptr), 0);
  dropObject(apart);
  dropObject(shell);
}

TEST_F(ShellTopologyTest, OpenEdgeFacesMoveToTheFront)
{
  std::vector<Quad> q = cubeQuads();
  // A box without its lid, the bottom (all edges paired) second in the
  // ring: the four walls come first, in the reverse of ring order.
  nu_shell* s = quadShell({q[2], q[0], q[3], q[4], q[5]}, 0);
  const std::vector<nu_face*> before = nu_ring::members(s->face);
  nu_face *first = nullptr, *last = nullptr;
  EXPECT_EQ(nu_sh_edge_notwin(s, &first, &last), 4);
  EXPECT_EQ(first, before[4]);
  EXPECT_EQ(last, before[0]);
  EXPECT_EQ(nu_ring::members(s->face),
            (std::vector<nu_face*>{before[4], before[3], before[2], before[0], before[1]}));
  dropObject(s);

  // Closed: none, and the ring stays.
  nu_shell* box = unitBoxShell();
  const std::vector<nu_face*> ring = nu_ring::members(box->face);
  first = last = before[0];
  EXPECT_EQ(nu_sh_edge_notwin(box, &first, &last), 0);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(last, nullptr);
  EXPECT_EQ(nu_ring::members(box->face), ring);
  EXPECT_EQ(nu_n_face_null_twin(box->face, 0), 0);
  dropObject(box);

  // Counting: a loose square has four open edges; stop answers 1.
  nu_face* loose = looseFace(q[0]);
  EXPECT_EQ(nu_n_face_null_twin(loose, 0), 4);
  EXPECT_EQ(nu_n_face_null_twin(loose, 1), 1);
  EXPECT_EQ(nu_n_face_null_twin(nullptr, 0), 0);
  dropObject(loose);
}

TEST_F(ShellTopologyTest, JoinShellToShell)
{
  std::vector<Quad> q = cubeQuads();
  struct Case {
    const char* name;
    std::vector<Quad> a, b;
    int pairs;
  } cases[] = {
      {"two halves of a box", {q[0], q[2], q[4]}, {q[1], q[3], q[5]}, 6},
      {"apart", {q[0], q[2], q[4]}, {cubeQuads({4, 0, 0})[1]}, 0},
      {"closed", cubeQuads(), {q[0]}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_shell* A = quadShell(c.a, 0);
    nu_shell* B = quadShell(c.b, 0);
    const std::size_t nA = c.a.size(), nB = c.b.size();
    nu_ob* out = O(A);
    EXPECT_EQ(nu_sh_join_sh(A, B, 1e-6, &out), c.pairs);
    EXPECT_EQ(out, nullptr);
    if (c.pairs > 0) {
      EXPECT_EQ(B->face, nullptr);
      const std::vector<nu_face*> faces = nu_ring::members(A->face);
      ASSERT_EQ(faces.size(), nA + nB);
      for (nu_face* f : faces) EXPECT_EQ(f->owner, A);
      EXPECT_TRUE(allTwinned(A));
      nu_mmbox* box = nu_box(O(A));
      ASSERT_NE(box, nullptr);
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(box->min[k], 0, 1e-12);
        EXPECT_NEAR(box->max[k], 1, 1e-12);
      }
    } else {
      EXPECT_EQ(nu_ring::members(A->face).size(), nA);
      EXPECT_EQ(nu_ring::members(B->face).size(), nB);
      for (nu_face* f : nu_ring::members(B->face)) EXPECT_EQ(f->owner, B);
    }
    dropObject(A);
    dropObject(B);
  }
  EXPECT_EQ(nu_sh_join_sh(nullptr, nullptr, 1e-6, nullptr), 0);
}

// Two unit squares meeting along x = 1, the second turned up about that
// line so that their normals meet at the given angle (degrees).
std::vector<nu_ob*> creasedPair(double degrees)
{
  const double r = degrees * M_PI / 180;
  return {O(looseFace({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})),
          O(looseFace({{1, 0, 0}, {std::cos(r), 0, std::sin(r)}, {0, 1, 0}}))};
}

TEST_F(ShellTopologyTest, ConnectedSetsCheckTheAngleBetweenNormals)
{
  // The angle between the normals is compared with the tolerance in
  // radians, on both sides of a right angle.
  struct Case {
    double degrees, tolerance;
    int sets;
  } cases[] = {
      {0, 0.01, 1}, {60, 0.9, 2}, {60, 1.2, 1}, {120, 2.0, 2}, {120, 2.5, 1}, {150, 2.5, 2}, {150, 2.7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << " degrees, tolerance " << c.tolerance);
    std::vector<nu_ob*> objects = creasedPair(c.degrees);
    int flipped[2] = {-9, -9}, set[2] = {-9, -9};
    EXPECT_EQ(nu_srfobjs_to_connected_sets(2, objects.data(), 1e-6, 1, c.tolerance, flipped, set), c.sets);
    EXPECT_EQ(set[0], 1);
    EXPECT_EQ(set[1], c.sets);
    EXPECT_EQ(flipped[1], 0);
    // Without the check they always join.
    EXPECT_EQ(nu_srfobjs_to_connected_sets(2, objects.data(), 1e-6, 0, c.tolerance, flipped, set), 1);
    for (nu_ob*& o : objects) {
      nu_face* f = reinterpret_cast<nu_face*>(o);
      for (nu_tedge* te : tedgesOf(f)) EXPECT_EQ(te->twin, nullptr);  // the objects are not touched
      nu_delete(&o);
    }
  }
}

TEST_F(ShellTopologyTest, ConnectedSetsOfBoxesAndSharedSurfaces)
{
  // Two boxes apart, interleaved, one side reversed, one given as a surface.
  std::vector<Quad> near = cubeQuads(), far = cubeQuads({5, 0, 0});
  std::vector<nu_ob*> objects;
  for (int k = 0; k < 6; ++k) {
    objects.push_back(O(looseFace(near[k], k == 4 ? 1 : 0)));
    if (k == 2) objects.push_back(O(planeSurface(far[k].origin, far[k].a, far[k].b)));
    else objects.push_back(O(looseFace(far[k])));
  }
  const int n = static_cast<int>(objects.size());
  std::vector<int> flipped(n, -9), set(n, -9);
  EXPECT_EQ(nu_srfobjs_to_connected_sets(n, objects.data(), 1e-6, 0, 0, flipped.data(), set.data()), 2);
  for (int k = 0; k < n; ++k) {
    EXPECT_EQ(set[k], k % 2 + 1) << k;
    EXPECT_EQ(flipped[k], k == 8 ? 1 : 0) << k;
  }
  EXPECT_EQ(reinterpret_cast<nu_face*>(objects[8])->flipnorm, 1);
  for (nu_ob*& o : objects) nu_delete(&o);

  // Two faces on one surface that share no edge end in one set.
  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 1);
  nu_face* left = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0,
                              polygonBoundary(srf, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0));
  nu_face* right = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0,
                               polygonBoundary(srf, {{3, 0}, {4, 0}, {4, 1}, {3, 1}}, 0));
  nu_ob* pair[2] = {O(left), O(right)};
  int fl[2], st[2];
  EXPECT_EQ(nu_srfobjs_to_connected_sets(2, pair, 1e-6, 0, 0, fl, st), 1);
  EXPECT_EQ(st[1], 1);
  right->srf = nullptr;
  dropObject(right);
  dropObject(left);

  EXPECT_EQ(nu_srfobjs_to_connected_sets(0, pair, 1e-6, 0, 0, fl, st), 0);
}

// A shell is classified as soon as the faces joined to it close it: grown
// from six sides with one reversed it faces outwards, grown from six sides
// all turned inwards it bounds a void; the tedge/face intersection and the
// closed-form stand-in agree.
TEST_F(ShellTopologyTest, GrownShellIsClassifiedOnceItCloses)
{
  const struct {
    const char* name;
    std::vector<int> flips, flipped;
    int outer;
  } table[] = {
      {"one side reversed", {0, 0, 0, 1, 0, 0}, {0, 0, 0, 1, 0, 0}, 1},
      {"every side inwards", {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0}, -1},
  };
  for (const auto& c : table)
    for (int orient : {0, 1})
      for (bool hooked : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.name << ", orient " << orient
                                        << (hooked ? ", with the stand-in" : ", with the intersection"));
        SegmentCrossingsHook hook(hooked ? planarQuadCrossings : nullptr);
        const std::vector<Quad> q = cubeQuads();
        std::vector<nu_ob*> objects;
        for (int k = 0; k < 6; ++k) objects.push_back(O(looseFace(q[k], c.flips[k])));
        std::vector<nu_shell*> shells(6, nullptr);
        std::vector<int> status(6, -9), index(6, -9), flipped(6, -9);
        int abort = -9;
        ASSERT_EQ(nu_sh_topology_create(6, objects.data(), orient, 1e-6, 1e-6, 0, 10, 0, shells.data(),
                                        status.data(), index.data(), flipped.data(), &abort, nullptr, nullptr,
                                        nullptr),
                  1);
        ASSERT_NE(shells[0], nullptr);
        EXPECT_EQ(shells[1], nullptr);
        EXPECT_EQ(index, std::vector<int>(6, 0));
        EXPECT_EQ(flipped, c.flipped);
        EXPECT_TRUE(allTwinned(shells[0]));
        EXPECT_EQ(shells[0]->outer, c.outer);
        dropShells(shells.data(), 1);
      }
}

// Every edit that adds faces to a shell recomputes its flag: the shell that
// closes is found facing outwards, one left open gets 0, and so does a
// classified box that loses a face.
TEST_F(ShellTopologyTest, EditsRecomputeTheOuterFlag)
{
  const std::vector<Quad> q = cubeQuads();
  const std::vector<Quad> walls = {q[0], q[2], q[3], q[4], q[5]};
  // Each edit returns the shell to look at; extra holds what else it made.
  using Edit = nu_shell* (*)(const std::vector<Quad>&, const std::vector<Quad>&, nu_shell** extra);
  const struct {
    const char* name;
    Edit edit;
    int outer;
  } table[] = {
      {"lid stitched in by the stitcher",
       [](const std::vector<Quad>& sides, const std::vector<Quad>& open, nu_shell**) {
         nu_shell* s = quadShell(open, 0);
         nu_sh_join_face_e(s, looseFace(sides[1]), 1e-6, 1e-6, 0, 10, nullptr);
         return s;
       },
       1},
      {"lid added in its own orientation",
       [](const std::vector<Quad>& sides, const std::vector<Quad>& open, nu_shell**) {
         nu_shell* s = quadShell(open, 0);
         int status = 0;
         nu_f_add_to_sh(looseFace(sides[1]), &s, 1, &status);
         return s;
       },
       1},
      {"lid added upside down stays open",
       [](const std::vector<Quad>& sides, const std::vector<Quad>& open, nu_shell**) {
         nu_shell* s = quadShell(open, 0);
         int status = 0;
         nu_f_add_to_sh(looseFace(sides[1], 1), &s, 1, &status);
         return s;
       },
       0},
      {"two halves joined",
       [](const std::vector<Quad>& sides, const std::vector<Quad>&, nu_shell** extra) {
         nu_shell* s = quadShell({sides[0], sides[2], sides[4]}, 0);
         *extra = quadShell({sides[1], sides[3], sides[5]}, 0);
         nu_sh_join_sh(s, *extra, 1e-6, nullptr);
         return s;
       },
       1},
      {"a side taken out of a classified box",
       [](const std::vector<Quad>& sides, const std::vector<Quad>&, nu_shell**) {
         nu_shell* s = quadShell(sides, 1);
         nu_face* side = s->face->next;
         nu_face_ext(s, side);
         dropObject(side);
         return s;
       },
       0},
  };
  for (const auto& c : table)
    for (bool hooked : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (hooked ? ", with the stand-in" : ", with the intersection"));
      SegmentCrossingsHook hook(hooked ? planarQuadCrossings : nullptr);
      nu_shell* extra = nullptr;
      nu_shell* s = c.edit(q, walls, &extra);
      EXPECT_EQ(s->outer, c.outer);
      dropObject(s);
      if (extra) dropObject(extra);
    }
}

}  // namespace

namespace {

// A face fitting a shell equally often both ways round: the shell holds
// the bottom of the unit cube as it is and its top turned over, so the
// front side fits the bottom in its own orientation and the top only
// reversed, one edge each. The bottom lies d0 below z = 0 and the top d1
// above z = 1 (both gaps below the distance tolerance, so neither counts
// as far from the other): the orientation whose gap is the smaller wins,
// and the face is joined along that edge alone.
TEST_F(ShellTopologyTest, EqualCountsBothWaysRoundLetTheSmallerGapDecide)
{
  struct Row {
    double d0, d1;
    int flipnorm;  // the front's orientation chosen
  };
  const Row rows[] = {{1e-7, 3e-7, 0}, {3e-7, 1e-7, 1}, {2e-7, 5e-8, 1}, {5e-8, 2e-7, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "gaps " << r.d0 << " " << r.d1);
    const std::vector<Quad> q = cubeQuads();
    Quad bottom = q[0], top = q[1];
    bottom.origin[2] -= r.d0;
    top.origin[2] += r.d1;
    nu_shell* shell = quadShell({bottom, top}, 0);
    nu_face* bottomFace = shell->face;
    nu_face* topFace = bottomFace->next;
    topFace->flipnorm = 1;
    nu_face* front = looseFace(q[2]);
    ASSERT_EQ(nu_sh_join_face_e(shell, front, 1e-6, 1e-6, 0, 10, nullptr), 1);
    EXPECT_EQ(front->flipnorm, r.flipnorm);
    EXPECT_EQ(front->owner, shell);
    // The one twin pair made runs along the edge of the face that won.
    nu_face* partner = r.flipnorm ? topFace : bottomFace;
    int twins = 0;
    for (nu_tedge* te : tedgesOf(front))
      if (te->twin) {
        ++twins;
        EXPECT_EQ(nu_face_of_te(te->twin), partner);
      }
    EXPECT_EQ(twins, 1);
    dropObject(shell);
  }
}

}  // namespace
