// Nested-boundary trees: containment of loops, the order in which loops
// are sorted into the tree, and the faces built back from it (holes kept
// with their outer loop, islands as new faces, orphaned holes discarded to
// the tedge and free lists).

#include "nurbs/brep/boundary_orientation.h"
#include "nurbs/brep/nested_boundaries.h"
#include "nurbs/brep/tedge_chain_lists.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/brep_navigation.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;
using nu_ring::members;
using UV = std::vector<std::array<double, 2>>;

class NestedBoundariesTest : public KernelTest {};

// The rectangle [u0, u1] x [v0, v1], counter-clockwise for btype 0 and
// clockwise otherwise.
UV rect(double u0, double v0, double u1, double v1, int btype)
{
  if (btype == 0) return {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  return {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
}

// A degree-1 grid of 10 x 10 spans on [0, 10]^2 in the plane z = 0, so that
// wider boxes are influenced by more control points.
nu_surface* gridPlane() { return buildSurface(flatGrid("grid", 10, 10, {0, 0, 0}, {10, 0, 0}, {0, 10, 0})); }

// A face on the grid plane bounded by [0, 10]^2 and the given old holes, in
// a shell of its own.
struct Fixture {
  nu_shell* shell = nullptr;
  nu_face* face = nullptr;
  nu_boundary* free_list = nullptr;
  nu_tel* tel = nullptr;

  explicit Fixture(const std::vector<UV>& holes = {})
  {
    nu_surface* srf = gridPlane();
    nu_boundary* outer = polygonBoundary(srf, rect(0, 0, 10, 10, 0), 0);
    for (const UV& h : holes) nu_ring::appendToRing(outer, polygonBoundary(srf, h, 1));
    face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, outer);
    shell = nu_bld_sh(nullptr, nullptr, nullptr, 0, face);
  }
  // A new loop owned by the face, not linked into its ring.
  nu_boundary* loop(const UV& uv, int btype)
  {
    nu_boundary* b = polygonBoundary(face->srf, uv, btype);
    b->owner = face;
    return b;
  }
  ~Fixture()
  {
    nu_tedl_del(&tel);
    nu_bnd_ret(&free_list);
    dropObject(shell);
  }
};

// Frees the nodes of a tree a test gives up on (boundaries untouched).
void freeTree(nu_bndn* ring)
{
  for (nu_bndn* n : members(ring)) {
    freeTree(n->children);
    void* block = n;
    nu_dal_mem(&block, sizeof(nu_bndn));
  }
}

// The (u, v) boxes of a face's loops, in ring order, with their btypes.
std::vector<std::array<double, 5>> loopsOf(nu_face* f)
{
  std::vector<std::array<double, 5>> out;
  for (nu_boundary* b : members(f->ob)) {
    nu_boxdel(O(b));
    const nu_mmbox* box = nu_box(O(b));
    out.push_back({box->min[0], box->min[1], box->max[0], box->max[1], double(b->btype)});
  }
  return out;
}

TEST_F(NestedBoundariesTest, LoopInsideLoopByBoxAndRay)
{
  struct Case {
    std::string name;
    UV a;
    int atype;
    UV b;
    int btype;
    int inside;
  };
  const UV L = {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}};  // an L, counter-clockwise
  const std::vector<Case> cases = {
      {"hole inside outer", rect(2, 2, 3, 3, 1), 1, rect(0, 0, 10, 10, 0), 0, 1},
      {"outer inside hole", rect(2, 2, 3, 3, 0), 0, rect(1, 1, 5, 5, 1), 1, 1},
      {"beside it", rect(6, 6, 7, 7, 1), 1, rect(1, 1, 5, 5, 0), 0, 0},
      {"larger than it", rect(0, 0, 6, 6, 0), 0, rect(1, 1, 5, 5, 0), 0, 0},
      {"in the notch of an L", rect(3, 3, 5, 5, 1), 1, L, 0, 0},
      {"in the arm of an L", rect(0.5, 3, 1.5, 5, 1), 1, L, 0, 1},
      {"equal boxes", rect(1, 1, 5, 5, 1), 1, rect(1, 1, 5, 5, 0), 0, 1},
      {"unclassified container", rect(2, 2, 3, 3, 1), 1, rect(0, 0, 10, 10, 0), -1, 0},
      {"closed-curve container", rect(2, 2, 3, 3, 1), 1, rect(0, 0, 10, 10, 0), -2, 0},
  };
  for (const Case& c : cases) {
    Fixture f;
    nu_boundary* a = f.loop(c.a, c.atype);
    nu_boundary* b = f.loop(c.b, c.btype);
    int status = -1;
    EXPECT_EQ(nu_q_bnd_ins_bnd(a, b, &status), c.inside) << c.name;
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_EQ(nu_q_bnd_ins_bnd(a, b, nullptr), c.inside) << c.name;
    dropObject(a);
    dropObject(b);
  }
}

// Loops added below a root in any order end in the same tree: the hole
// below the root, the island below the hole.
TEST_F(NestedBoundariesTest, AddingSortsLoopsByContainmentInAnyOrder)
{
  for (bool holeFirst : {true, false}) {
    Fixture f;
    nu_boundary* hole = f.loop(rect(2, 2, 8, 8, 1), 1);
    nu_boundary* island = f.loop(rect(4, 4, 6, 6, 0), 0);
    nu_bndn* root = nu_bld_bndn(nullptr, nullptr, 1, f.face->ob, nullptr);
    nu_bndn* h = nu_bld_bndn(nullptr, nullptr, 0, hole, nullptr);
    nu_bndn* i = nu_bld_bndn(nullptr, nullptr, 1, island, nullptr);
    int status = -1;
    nu_bndn_add(holeFirst ? h : i, root, &status);
    EXPECT_EQ(status, 0);
    nu_bndn_add(holeFirst ? i : h, root, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(root->children, h) << holeFirst;
    EXPECT_EQ(h->next, h) << holeFirst;
    EXPECT_EQ(h->children, i) << holeFirst;
    EXPECT_EQ(i->next, i) << holeFirst;
    EXPECT_EQ(i->children, nullptr) << holeFirst;
    freeTree(root);
    dropObject(hole);
    dropObject(island);
  }
}

// A loop enclosing two of three siblings takes them as its children in ring
// order and joins the level after the remaining one; a loop related to none
// becomes the level's first child; one inside a sibling goes below it.
TEST_F(NestedBoundariesTest, NewLoopGathersTheSiblingsItEncloses)
{
  struct Case {
    std::string name;
    UV p;
    std::vector<int> order;           // sibling indices in ring order
    std::vector<int> level;           // the root's children afterwards (3 = p)
    std::vector<int> pChildren;       // p's children
    int below;                        // sibling p went below, or -1
  };
  const std::vector<UV> sib = {rect(1, 1, 2, 2, 1), rect(3, 1, 4, 2, 1), rect(7, 7, 8, 8, 1)};
  const std::vector<Case> cases = {
      {"encloses the first two", rect(0.5, 0.5, 4.5, 2.5, 0), {0, 1, 2}, {2, 3}, {0, 1}, -1},
      {"encloses two after an unrelated one", rect(0.5, 0.5, 4.5, 2.5, 0), {2, 0, 1}, {2, 3}, {0, 1}, -1},
      {"encloses two around an unrelated one", rect(0.5, 0.5, 4.5, 2.5, 0), {0, 2, 1}, {2, 3}, {0, 1}, -1},
      {"related to none", rect(5, 5, 6, 6, 0), {0, 1, 2}, {3, 0, 1, 2}, {}, -1},
      {"inside a sibling", rect(7.2, 7.2, 7.8, 7.8, 0), {0, 1, 2}, {0, 1, 2}, {}, 2},
  };
  for (const Case& c : cases) {
    Fixture f;
    nu_bndn* root = nu_bld_bndn(nullptr, nullptr, 1, f.face->ob, nullptr);
    std::vector<nu_bndn*> nodes;
    std::vector<nu_boundary*> loops;
    for (int k = 0; k < 3; ++k) {
      loops.push_back(f.loop(sib[k], 1));
      nodes.push_back(nu_bld_bndn(nullptr, nullptr, 0, loops.back(), nullptr));
    }
    for (int k : c.order) nu_ring::appendToRing(root->children, nodes[k]);
    loops.push_back(f.loop(c.p, 0));
    nodes.push_back(nu_bld_bndn(nullptr, nullptr, 1, loops.back(), nullptr));
    int status = -1;
    nu_bndn_add(nodes[3], root, &status);
    EXPECT_EQ(status, 0) << c.name;
    auto indices = [&](nu_bndn* ring) {
      std::vector<int> out;
      for (nu_bndn* n : members(ring))
        for (int k = 0; k < 4; ++k)
          if (nodes[k] == n) out.push_back(k);
      return out;
    };
    EXPECT_EQ(indices(root->children), c.level) << c.name;
    EXPECT_EQ(indices(nodes[3]->children), c.pChildren) << c.name;
    if (c.below >= 0) {
      EXPECT_EQ(nodes[c.below]->children, nodes[3]) << c.name;
    }
    freeTree(root);
    for (nu_boundary* b : loops) dropObject(b);
  }
}

// A face cut by one closed curve inside it gets a hole; an outer loop
// inside that hole becomes a new face (an island) right after it in the
// shell, on a copy of the surface with the face's flipnorm.
TEST_F(NestedBoundariesTest, HoleStaysWithTheFaceAndIslandBecomesNewFace)
{
  for (bool withIsland : {false, true}) {
    Fixture f;
    f.face->flipnorm = 1;
    nu_bndn* root = nu_bld_bndn(nullptr, nullptr, 1, f.face->ob, nullptr);
    int status = -1;
    nu_bndn_add(nu_bld_bndn(nullptr, nullptr, 0, f.loop(rect(2, 2, 8, 8, 1), 1), nullptr), root, &status);
    if (withIsland) nu_bndn_add(nu_bld_bndn(nullptr, nullptr, 1, f.loop(rect(4, 4, 6, 6, 0), 0), nullptr), root, &status);
    EXPECT_EQ(status, 0);
    nu_bndn* top = nu_bndn_last_rem(root, 0, &f.free_list, &f.tel);
    EXPECT_EQ(top, root);
    nu_bndn_addin(f.face->ob->next != f.face->ob ? f.face->ob->next : nullptr, top, &f.free_list, &f.tel, &status);
    nu_bndn* start = nu_bndn_last_bnd(top, f.face->srf);
    EXPECT_EQ(nu_face_bndn_t(f.face, start, 0, 0, &status), nullptr);
    EXPECT_EQ(status, 0);
    const std::vector<std::array<double, 5>> given = {{0, 0, 10, 10, 0}, {2, 2, 8, 8, 1}};
    EXPECT_EQ(loopsOf(f.face), given) << withIsland;
    const std::vector<nu_face*> faces = members(f.shell->face);
    ASSERT_EQ(faces.size(), withIsland ? 2u : 1u);
    EXPECT_EQ(faces[0], f.face);
    for (nu_boundary* b : members(f.face->ob)) EXPECT_EQ(b->owner, f.face);
    if (withIsland) {
      nu_face* island = faces[1];
      const std::vector<std::array<double, 5>> islandLoops = {{4, 4, 6, 6, 0}};
      EXPECT_EQ(loopsOf(island), islandLoops);
      EXPECT_EQ(island->owner, f.shell);
      EXPECT_EQ(island->flipnorm, 1);
      EXPECT_EQ(island->ftype, 0);
      EXPECT_NE(island->srf, f.face->srf);
      EXPECT_EQ(nu_compare(O(island->srf), O(f.face->srf)), 0);
      EXPECT_EQ(island->ob->owner, island);
    }
    EXPECT_EQ(f.tel, nullptr);
    EXPECT_EQ(f.free_list, nullptr);
  }
}

// Two new outer loops side by side replace the old outer loop; the old hole
// inside one of them stays with it, the old hole between them is
// discarded: its tedges to the tedge list, its record to the free list (as
// is the old outer loop). The loop whose box covers more control points
// stays in the given face, the other becomes a new face.
TEST_F(NestedBoundariesTest, OldOuterDroppedAndOrphanedHoleDiscarded)
{
  Fixture f({rect(6, 1, 7, 2, 1), rect(3.2, 4, 3.8, 5, 1)});
  nu_boundary* oldOuter = f.face->ob;
  nu_boundary* keptHole = oldOuter->next;
  nu_boundary* orphan = keptHole->next;
  nu_tedge* orphanTedges = orphan->te0;
  nu_tedge* oldOuterTedges = oldOuter->te0;
  nu_boundary* narrow = f.loop(rect(0, 0, 3, 10, 0), 0);
  nu_boundary* wide = f.loop(rect(4, 0, 10, 10, 0), 0);

  nu_bndn* root = nu_bld_bndn(nullptr, nullptr, 1, oldOuter, nullptr);
  int status = -1;
  nu_bndn_add(nu_bld_bndn(nullptr, nullptr, 1, narrow, nullptr), root, &status);
  nu_bndn_add(nu_bld_bndn(nullptr, nullptr, 1, wide, nullptr), root, &status);
  EXPECT_EQ(status, 0);
  nu_bndn* top = nu_bndn_last_rem(root, 0, &f.free_list, &f.tel);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->bnd, wide);  // wide was added last, in front of narrow
  EXPECT_EQ(f.face->ob, keptHole);
  nu_bndn_addin(f.face->ob, top, &f.free_list, &f.tel, &status);
  EXPECT_EQ(status, 0);
  nu_bndn* start = nu_bndn_last_bnd(top, f.face->srf);
  EXPECT_EQ(start->prev->bnd, wide);
  nu_face_bndn_t(f.face, start, 0, 0, &status);
  EXPECT_EQ(status, 0);

  const std::vector<std::array<double, 5>> given = {{4, 0, 10, 10, 0}, {6, 1, 7, 2, 1}};
  EXPECT_EQ(loopsOf(f.face), given);
  const std::vector<nu_face*> faces = members(f.shell->face);
  ASSERT_EQ(faces.size(), 2u);
  const std::vector<std::array<double, 5>> other = {{0, 0, 3, 10, 0}};
  EXPECT_EQ(loopsOf(faces[1]), other);

  std::vector<nu_tedge*> discarded;
  for (nu_tel* n : members(f.tel)) discarded.push_back(n->te);
  EXPECT_EQ(discarded.size(), 2u);
  EXPECT_NE(std::find(discarded.begin(), discarded.end(), orphanTedges), discarded.end());
  EXPECT_NE(std::find(discarded.begin(), discarded.end(), oldOuterTedges), discarded.end());
  const std::vector<nu_boundary*> freed = members(f.free_list);
  EXPECT_EQ(freed.size(), 2u);
  EXPECT_NE(std::find(freed.begin(), freed.end(), orphan), freed.end());
  EXPECT_NE(std::find(freed.begin(), freed.end(), oldOuter), freed.end());
}

// Holes inside a hole, or inside nothing left, are discarded; a hole's
// deepest container decides, and only an outer one keeps it.
TEST_F(NestedBoundariesTest, HoleWhoseDeepestContainerIsAHoleIsDiscarded)
{
  Fixture f({rect(4.5, 4.5, 5.5, 5.5, 1)});
  nu_boundary* old = f.face->ob->next;
  nu_bndn* root = nu_bld_bndn(nullptr, nullptr, 1, f.face->ob, nullptr);
  int status = -1;
  nu_bndn_add(nu_bld_bndn(nullptr, nullptr, 0, f.loop(rect(2, 2, 8, 8, 1), 1), nullptr), root, &status);
  nu_bndn_addin(old, root, &f.free_list, &f.tel, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(members(f.free_list).size(), 1u);
  EXPECT_EQ(f.free_list, old);
  ASSERT_NE(f.tel, nullptr);
  EXPECT_EQ(f.tel->te, old->te0);
  EXPECT_EQ(root->children->children, nullptr);
  nu_face_bndn_t(f.face, nu_bndn_last_bnd(root, f.face->srf), 0, 0, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(members(f.face->ob).size(), 2u);
}

// With shrink set, the given face's surface is trimmed in place and a new
// face gets the sub-surface around its loop: each covers its loop's box and
// matches the old surface there.
TEST_F(NestedBoundariesTest, ShrinkCutsSurfacesToTheLoops)
{
  Fixture f;
  nu_surface* original = reinterpret_cast<nu_surface*>(nu_copy(O(f.face->srf)));
  nu_bndn* root = nu_bld_bndn(nullptr, nullptr, 1, f.face->ob, nullptr);
  int status = -1;
  nu_boundary* a = f.loop(rect(0.5, 0.5, 2.5, 9.5, 0), 0);
  nu_boundary* b = f.loop(rect(4.2, 1.5, 9.5, 8.5, 0), 0);
  nu_bndn_add(nu_bld_bndn(nullptr, nullptr, 1, a, nullptr), root, &status);
  nu_bndn_add(nu_bld_bndn(nullptr, nullptr, 1, b, nullptr), root, &status);
  nu_bndn* top = nu_bndn_last_rem(root, 0, &f.free_list, &f.tel);
  nu_face_bndn_t(f.face, nu_bndn_last_bnd(top, f.face->srf), 1, 0, &status);
  EXPECT_EQ(status, 0);
  for (nu_face* face : members(f.shell->face)) {
    nu_surface* s = face->srf;
    const nu_mmbox* box = nu_box(O(face->ob));
    EXPECT_LE(*s->node0->u, box->min[0]);
    EXPECT_LE(*s->node0->v, box->min[1]);
    EXPECT_GE(*s->noden->u, box->max[0]);
    EXPECT_GE(*s->noden->v, box->max[1]);
    EXPECT_LT((*s->noden->u - *s->node0->u) * (*s->noden->v - *s->node0->v), 100.0);
    for (double x : {0.0, 0.5, 1.0})
      for (double y : {0.0, 0.5, 1.0}) {
        const double u = box->min[0] + x * (box->max[0] - box->min[0]);
        const double v = box->min[1] + y * (box->max[1] - box->min[1]);
        const Vec3 P = pointOn(s, u, v), Q = pointOn(original, u, v);
        EXPECT_NEAR(P[0], Q[0], 1e-12);
        EXPECT_NEAR(P[1], Q[1], 1e-12);
      }
  }
  EXPECT_EQ(members(f.shell->face).size(), 2u);
  dropObject(original);
}

// Malformed trees stop with routine 6024 and the step that found them.
TEST_F(NestedBoundariesTest, MalformedTreesAreReported)
{
  struct Case {
    std::string name;
    int step;
  };
  for (const Case& c : {Case{"a hole in the walked ring", 1}, Case{"an outer child", 2}, Case{"children ring is the node", 3}}) {
    Fixture f;
    nu_boundary* outer = f.face->ob;
    nu_bndn* n = nu_bld_bndn(nullptr, nullptr, c.step == 1 ? 0 : 1, outer, nullptr);
    nu_boundary* extra = f.loop(rect(2, 2, 3, 3, 0), 0);
    nu_bndn* child = nullptr;
    if (c.step == 2) child = nu_bld_bndn(nullptr, nullptr, 1, extra, nullptr);
    n->children = c.step == 3 ? n : child;
    errors().clear();
    int status = 0;
    EXPECT_EQ(nu_face_bndn_t(f.face, n, 0, 0, &status), nullptr) << c.name;
    EXPECT_NE(status, 0) << c.name;
    ASSERT_EQ(errors().size(), 1u) << c.name;
    EXPECT_EQ(errors()[0].routine, 6024) << c.name;
    EXPECT_EQ(errors()[0].subcode, c.step) << c.name;
    EXPECT_EQ(errors()[0].category, 904) << c.name;
    EXPECT_EQ(errors()[0].severity, 2) << c.name;
    n->children = child;
    freeTree(n);
    // The walked boundary left the face's ring: give it back.
    if (!f.face->ob) f.face->ob = outer;
    dropObject(extra);
  }
}

}  // namespace
