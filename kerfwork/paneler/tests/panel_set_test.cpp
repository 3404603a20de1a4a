/*
 * Checks how a panel set merges triangles into tours on small meshes. A set starts with one tour
 * per triangle; step_merge_tours joins two neighbours across a shared edge, appends a record to
 * merges and returns false when nothing more can be joined. Because the draw depends on the seed,
 * a second std::mt19937 can predict it, and the last record shows which edge was taken. The
 * remaining tests measure fold angles, look across glued cuts and number a mirrored set.
 */
#include "kerfwork/base/wheel_color.h"
#include "kerfwork/geom/plane.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/intersect/mesh_topology.h"
#include "kerfwork/mesh/mirror.h"
#include "kerfwork/paneler/panel_set.h"
#include "kerfwork/paneler/tests/panel_test_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>

namespace kerfwork::test {
namespace {

using FH = mesh_t::FaceHandle;
using HH = mesh_t::HalfedgeHandle;

const panel_cost_t unit_cost = [](const panel_ptr&) { return 1.0; };

// Prefers round panels and forbids outlines that cross or touch themselves.
const panel_cost_t round_cost = [](const panel_ptr& p) {
  // An infinite cost bars the merge, which is why the merged outlines checked below can be
  // expected to be simple polygons.
  if (p->touches_self() || p->border_crosses_itself())
    return std::numeric_limits<double>::infinity();
  return 1.0 / p->compactness();
};

// The faces of every tour, in id order.
std::vector<std::set<int>> tour_faces(const panel_set_t& set)
{
  // Roots, merge order and flat points are left out, so equal results mean the same grouping of
  // faces, not the same layout.
  std::vector<std::set<int>> out;
  for (const panel_ptr& t : set.tours) {
    out.emplace_back();
    for (const auto& entry : t->tris)
      out.back().insert(entry.first);
  }
  return out;
}

std::vector<std::set<int>> merge_all(const mesh_cptr& mesh, const panel_cost_t& cost, int seed)
{
  panel_set_t set(mesh, cost, seed);
  while (set.step_merge_tours()) {
  }
  return tour_faces(set);
}

// The edge the last merge joined across.
int last_merge_edge(const panel_set_t& set)
{
  const merge_record_t& r = set.merges.back();
  // Two tours may meet along several edges. Merging opens one and leaves the others in the merged
  // boundary as cuts, so the edge wanted is the one missing from the new boundary.
  for (int e : r.tour1->boundary)
    if (r.tour2->boundary.count(e) && !r.merged->boundary.count(e))
      return e;
  return -1;
}

// Tours partition the faces and face_tour points at each face's tour.
void expect_partition(const panel_set_t& set)
{
  // The total alone would miss a face held twice beside one held by nobody. The lookup names one
  // tour per face, so a face in two tours fails the comparison in one of them.
  std::size_t faces = 0;
  for (const panel_ptr& t : set.tours) {
    faces += t->tris.size();
    for (const auto& entry : t->tris)
      ASSERT_EQ(set.tour_of_face(entry.first), t);
  }
  EXPECT_EQ(faces, set.mesh->n_faces());
}

TEST(PanelSet, OneAndTwoTriangles)
{
  const mesh_t two = two_triangles();
  mesh_t one;
  one.add_face(one.add_vertex({0, 0, 0}), one.add_vertex({1, 0, 0}), one.add_vertex({0, 1, 0}));
  panel_set_t single(share(one), unit_cost, 3);
  EXPECT_EQ(single.tours.size(), 1u);
  EXPECT_FALSE(single.step_merge_tours());

  panel_set_t pair(share(two), unit_cost, 3);
  EXPECT_TRUE(pair.step_merge_tours());
  ASSERT_EQ(pair.tours.size(), 1u);
  EXPECT_EQ((*pair.tours.begin())->id, 0);
  EXPECT_EQ(pair.tour_of_face(1)->id, 0);
  // A border halfedge reports face -1, so the lookup must accept it and answer with null.
  EXPECT_EQ(pair.tour_of_face(-1), nullptr);
  EXPECT_FALSE(pair.step_merge_tours());
}

TEST(PanelSet, SameSeedSameToursAndEveryTourFlat)
{
  for (const mesh_t& mesh : {icosphere(1), unit_cube(), cylinder(8, 2)}) {
    const mesh_cptr m = share(mesh);
    const auto a = merge_all(m, round_cost, 17);
    EXPECT_EQ(a, merge_all(m, round_cost, 17));
    // 5489 is the default seed of std::mt19937, and seed -3 must act like it.
    EXPECT_EQ(merge_all(m, round_cost, -3), merge_all(m, round_cost, 5489));

    // Merged tours unfold without stretching, flipping or overlapping: the
    // border is a simple polygon whose area is the triangles' area.
    panel_set_t set(m, round_cost, 17);
    while (set.step_merge_tours()) {
    }
    expect_partition(set);
    for (const panel_ptr& t : set.tours) {
      EXPECT_TRUE(unfolds_isometrically(*t));
      poly_t outline;
      for (const flat_point_t& p : t->border)
        outline.push_back(p.point);
      EXPECT_FALSE(poly_self_intersects(outline));
      EXPECT_NEAR(signed_poly_area(outline), t->area(), 1e-9);
    }
  }
}

// A flat fan of 6 triangles has five interior spokes: five candidates.
struct fan_run_t {
  panel_set_t set;
  std::vector<int> spokes;  // ascending edge handles
  fan_run_t(const panel_cost_t& cost, int seed) : set(share(regular_polygon(8)), cost, seed)
  {
    // Consecutive faces of the fan share a spoke, but edge handles need not follow that order,
    // hence the sort.
    for (int f = 1; f < 6; ++f)
      spokes.push_back(common_edge(*set.mesh, FH(f - 1), FH(f)).idx());
    std::sort(spokes.begin(), spokes.end());
  }
};

TEST(PanelSet, NearlyEqualCostsGoByEdgeHandle)
{
  // The highest edge handle is the cheapest by a relative 4e-7: treated as a
  // tie, it is the one left out of the four.
  std::map<int, int> picked;
  for (int seed = 0; seed < 40; ++seed) {
    // The cost depends on the highest spoke of this run's own mesh, so the set starts with
    // unit_cost and gets the real cost before its first step.
    fan_run_t run(unit_cost, seed);
    const int top = run.spokes.back();
    const panel_cost_t cost = [&](const panel_ptr& p) {
      return p->boundary.count(top) ? 1.0 : 1.0 - 4e-7;  // merging across top removes it
    };
    run.set.panel_cost = cost;
    ASSERT_TRUE(run.set.step_merge_tours());
    ++picked[last_merge_edge(run.set)];
    EXPECT_NE(last_merge_edge(run.set), top);
  }
  EXPECT_EQ(picked.size(), 4u);
}

TEST(PanelSet, DrawTakesOneGeneratorOutputScaledByTotalWeight)
{
  // Merging faces i and i + 1 costs i + 1: weights 1, 1/2, 1/3, 1/4 for the
  // four cheapest; the fifth (cost 5) is out of the running.
  const panel_cost_t cost = [](const panel_ptr& p) {
    int low = 1 << 30;
    for (const auto& entry : p->tris)
      low = std::min(low, entry.first);
    return low + 1.0;
  };
  for (int seed : {1, 2, 3, 42, 1000}) {
    fan_run_t run(cost, seed);
    std::mt19937 rng(static_cast<unsigned>(seed));
    const double total = 1 + 1 / 2.0 + 1 / 3.0 + 1 / 4.0;
    // The generator yields 32 bits, so dividing by 2^32 keeps r below the total of 25/12.
    const double r = total * static_cast<double>(rng()) / 4294967296.0;
    int expected = 0;
    // Finds the first running sum above r. With r = 1.6 the sums 1 and 1.5 are passed and 1.8333
    // stops the loop, so expected is 2 and faces 2 and 3 should merge.
    for (double sum = 1; sum <= r; sum += 1.0 / (++expected + 1)) {
    }
    ASSERT_TRUE(run.set.step_merge_tours());
    EXPECT_EQ(last_merge_edge(run.set), common_edge(*run.set.mesh, FH(expected), FH(expected + 1)).idx())
      << "seed " << seed;
  }
}

TEST(PanelSet, NonFiniteCostsNeverMergeAndZeroOutweighsAll)
{
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  for (double bad : {inf, nan}) {
    panel_set_t set(share(icosphere(0)), [bad](const panel_ptr&) { return bad; }, 1);
    EXPECT_FALSE(set.step_merge_tours());
    EXPECT_EQ(set.tours.size(), 20u);
  }
  // Faces 0 and 1 merge at cost 0 beside faces 2 and 3 at cost 1; nothing else.
  for (int seed = 0; seed < 20; ++seed) {
    fan_run_t run(
      [&](const panel_ptr& p) {
        // The size test limits cost 0 to the pair itself. Joining face 2 to it later makes three
        // faces, which falls through to NaN.
        if (p->tris.count(0) && p->tris.size() == 2)
          return 0.0;
        return p->tris.count(2) && p->tris.count(3) && p->tris.size() == 2 ? 1.0 : nan;
      },
      seed);
    // A weight of 1/cost has no finite value at 0, so this pair must win whatever the seed.
    ASSERT_TRUE(run.set.step_merge_tours());
    EXPECT_EQ(last_merge_edge(run.set), common_edge(*run.set.mesh, FH(0), FH(1)).idx());
    ASSERT_TRUE(run.set.step_merge_tours());
    EXPECT_EQ(last_merge_edge(run.set), common_edge(*run.set.mesh, FH(2), FH(3)).idx());
    EXPECT_FALSE(run.set.step_merge_tours());
  }
}

TEST(PanelSet, MergeLeavesNoCandidateOfARemovedTour)
{
  panel_set_t set(share(icosphere(1)), round_cost, 9);
  for (int step = 0; step < 40 && set.step_merge_tours(); ++step) {
    const merge_record_t& r = set.merges.back();
    EXPECT_NE(set.tour_of_face(r.tour1->root), r.tour1);
    EXPECT_NE(set.tour_of_face(r.tour2->root), r.tour2);
    EXPECT_EQ(set.tour_of_face(r.tour2->root), r.merged);
    // The merged tour reuses an old id, so the search must return the new object, not a leftover
    // with that id.
    EXPECT_EQ(*set.tours.find(r.merged), r.merged);
    EXPECT_EQ(r.merged->tris.size(), r.tour1->tris.size() + r.tour2->tris.size());
    EXPECT_DOUBLE_EQ(r.cost, round_cost(r.merged));
    EXPECT_EQ(r.merged->id, std::min(r.tour1->id, r.tour2->id));
    for (const panel_set_t::merge_candidate_t& c : set.candidates) {
      if (c.edge == -1)
        continue;
      // OpenMesh numbers the halfedges of edge e as 2e and 2e + 1, giving the faces on both sides.
      // A second edge shared by two merged tours now has one tour on both sides, and a candidate
      // kept for it would join that tour to itself.
      const int e = c.edge;
      // Every cached merge joins two current tours whole.
      const panel_ptr& a = set.tour_of_face(set.mesh->face_handle(HH(2 * e)).idx());
      const panel_ptr& b = set.tour_of_face(set.mesh->face_handle(HH(2 * e + 1)).idx());
      ASSERT_TRUE(set.tours.count(a) && set.tours.count(b));
      ASSERT_NE(a, b) << "edge " << e;
    }
    expect_partition(set);
  }
}

TEST(PanelSet, ConstructionErrors)
{
  const mesh_cptr m = share(two_triangles());
  EXPECT_THROW(panel_set_t(m, panel_cost_t(), 0), data_error);
  const mesh_cptr bigger = share(unit_cube());
  EXPECT_THROW(panel_set_t(m, std::make_shared<panel_t>(bigger, 11), unit_cost, 0), std::out_of_range);
}

TEST(PanelSet, FoldAndBendAngles)
{
  const panel_set_t flat(share(make_mesh({{0, 0, 0}, {1, 0, 0}, {0.2, 1, 0}, {1.3, 1.1, 0}}, {{0, 1, 2}, {1, 3, 2}})),
                         unit_cost, 0);
  const int h = 2 * common_edge(*flat.mesh, FH(0), FH(1)).idx();
  EXPECT_NEAR(flat.fold_angle(h), 0.0, 1e-12);
  // Fold is 0 and bend is pi on a flat joint; at a cube edge both have size pi/2.
  EXPECT_NEAR(flat.bend_angle(h), M_PI, 1e-12);
  // Symmetric about the fold: both apexes lie on the cross-section plane.
  const panel_set_t square(share(two_triangles()), unit_cost, 0);
  EXPECT_NEAR(square.bend_angle(2 * common_edge(*square.mesh, FH(0), FH(1)).idx()), M_PI, 1e-12);

  const panel_set_t cube(share(unit_cube()), unit_cost, 0);
  int checked = 0;
  for (auto e : cube.mesh->edges()) {
    const auto f0 = cube.mesh->face_handle(HH(2 * e.idx())), f1 = cube.mesh->face_handle(HH(2 * e.idx() + 1));
    // Six of the cube's 18 edges are diagonals between coplanar triangles with a normal product of
    // 1. The other twelve have product 0.
    if (std::abs(dot(triangle_normal(face_triangle(*cube.mesh, f0)), triangle_normal(face_triangle(*cube.mesh, f1)))) > 0.5)
      continue;
    EXPECT_NEAR(cube.fold_angle(2 * e.idx()), M_PI / 2, 1e-12);
    EXPECT_NEAR(std::abs(cube.bend_angle(2 * e.idx())), M_PI / 2, 1e-9);
    ++checked;
  }
  EXPECT_EQ(checked, 12);

  // A floor (normal +z) and a wall (normal +x) meeting in a valley.
  const panel_set_t valley(share(make_mesh({{0, 0, 0}, {0, 1, 0}, {1, 0.5, 0}, {0, 0.5, 1}}, {{0, 2, 1}, {0, 1, 3}})),
                           unit_cost, 0);
  // The sign separates the kinds of fold: convex cube edges are positive, this valley is negative.
  EXPECT_NEAR(valley.fold_angle(2 * common_edge(*valley.mesh, FH(0), FH(1)).idx()), -M_PI / 2, 1e-12);
}

TEST(PanelSet, GluedModeLooksAcrossTheCut)
{
  // Two triangles each on their own vertices: the diagonal is cut, and glued.
  const mesh_cptr m = share(make_soup_mesh({triangle_t{vec_t<3>(0, 0, 0), vec_t<3>(1, 0, 0), vec_t<3>(0, 1, 0)},
                                                  triangle_t{vec_t<3>(1, 0, 0), vec_t<3>(1, 1, 0), vec_t<3>(0, 1, 0)}}));
  // With no shared vertices the diagonal has to be found by position: its ends (1, 0, 0) and (0,
  // 1, 0) add up to (1, 1, 0), unlike those of the other sides.
  const auto side_of = [&](int f) {
    for (auto h : m->fh_range(FH(f)))
      if (length(vertex_point(*m, m->from_vertex_handle(h)) + vertex_point(*m, m->to_vertex_handle(h)) -
                 vec_t<3>(1, 1, 0)) < 1e-12)
        return h.idx();
    return -1;
  };
  const int a = side_of(0), b = side_of(1);
  panel_set_t set(m, unit_cost, 0);
  int outer = -1;  // another halfedge of face 0, on the mesh's own border
  for (auto h : m->fh_range(FH(0)))
    if (h.idx() != a)
      outer = h.idx();
  EXPECT_TRUE(set.is_border_edge(a / 2));
  set.set_glue_map({{a, b}, {b, a}});
  EXPECT_EQ(set.face_across(a), 1);
  EXPECT_EQ(set.face_across(b), 0);
  EXPECT_FALSE(set.is_border_edge(a / 2));
  EXPECT_TRUE(set.is_border_edge(outer / 2));
  // Without glue the partner is the same edge walked backwards, so the end point (3, 4) becomes
  // its start.
  EXPECT_EQ(set.partner_edge(flat_edge_t(*m, {m->from_vertex_handle(HH(outer)).idx(), {1, 2}}, {m->to_vertex_handle(HH(outer)).idx(), {3, 4}})).from.point, vec_t<2>(3, 4));
  EXPECT_EQ(set.face_across(outer), -1);
  EXPECT_NEAR(set.fold_angle(a), 0.0, 1e-12);

  const flat_edge_t along(*m, {m->from_vertex_handle(HH(a)).idx(), {0.5, 0.5}}, {m->to_vertex_handle(HH(a)).idx(), {}});
  ASSERT_EQ(along.halfedge, a);
  const flat_edge_t partner = set.partner_edge(along);
  EXPECT_EQ(partner.halfedge, b);
  // The partner carries the other triangle's own vertex, though it lies at the same place as the
  // end of a.
  EXPECT_EQ(partner.from.vertex, m->from_vertex_handle(HH(b)).idx());
}

TEST(PanelSet, MirroredSetNumbersBothSidesAndToursGetSpreadColours)
{
  const auto half = std::make_shared<mesh_t>(two_triangles(1.0));
  mirror_map_t map;
  const mesh_ptr full = mirror(half, plane_t{{0, 0, 0}, {1, 0, 0}}, 1e-6, map);
  const panel_set_t set(half, unit_cost, 4);
  const panel_set_ptr both = set.mirrored_set(full, map);
  ASSERT_EQ(both->tours.size(), 4u);
  int id = 0;
  for (const panel_ptr& t : both->tours) {
    EXPECT_EQ(t->id, id);
    // Nothing was merged, so tour ids equal face ids and id % 2 recovers the original face: tour 3
    // is the second image of face 1.
    const auto images = map[FH(id % 2)];
    EXPECT_EQ(t->root, id < 2 ? images.first.idx() : images.second.idx());
    ++id;
  }
  expect_partition(*both);
  both->number_tours();
  int i = 0;
  for (const panel_ptr& t : both->tours) {
    EXPECT_EQ(both->tour_index(t), i);
    EXPECT_EQ(both->tour_color(t), wheel_color(i, 4));
    ++i;
  }
}

}  // namespace
}  // namespace kerfwork::test
