#include "kerfwork/paneler/panel_manager.h"

#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/paneler/joinery.h"
#include "kerfwork/paneler/panel_joinery_errors.h"
#include "kerfwork/paneler/paneler_properties.h"
#include "kerfwork/paneler/tests/panel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <set>
#include <string>

namespace kerfwork::test {
namespace {

using paneler::panel_manager;
using FH = mesh_t::FaceHandle;

constexpr double inf = std::numeric_limits<double>::infinity();

// The paneler's and the joinery's parameters with the general keys they
// read: stock 24 x 18, no page size of its own; the trivial joinery.
std::shared_ptr<prop_manager> manager_props()
{
  auto props = joinery_props();
  props->add_prop("stock_width", 24.0, true);
  props->add_prop("stock_height", 18.0, true);
  props->add_prop("page_width", -1.0, true);
  props->add_prop("page_height", -1.0, true);
  paneler::add_properties(*props);
  props->set("joinery", "trivial");
  return props;
}

mesh_ptr shared(mesh_t mesh) { return std::make_shared<mesh_t>(std::move(mesh)); }

// The edge between two faces.
int common_edge(const mesh_t& m, int f, int g)
{
  for (const auto h : m.fh_range(FH(f)))
    if (m.face_handle(m.opposite_halfedge_handle(h)).idx() == g)
      return m.edge_handle(h).idx();
  return -1;
}

// ---- panel_cost ----

// Two triangles folded flat onto each other across the edge 0-1 (a fold of π).
mesh_t folded_pair()
{
  return make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {1, 0, 3}});
}

// The two faces of the unit cube on either side of one of its edges (a fold
// of π/2).
std::vector<int> cube_corner(const mesh_t& m)
{
  for (const auto e : m.edges()) {
    const int f = m.face_handle(m.halfedge_handle(e, 0)).idx(), g = m.face_handle(m.halfedge_handle(e, 1)).idx();
    const double c = dot(triangle_normal(face_triangle(m, FH(f))), triangle_normal(face_triangle(m, FH(g))));
    if (std::abs(c) < 1e-9)
      return {f, g};
  }
  return {};
}

// All six triangles of a flat fan merged, with one spoke cut: the border runs
// in along the slit and back (it touches itself and has a dart).
panel_ptr slit_fan(const mesh_cptr& m)
{
  int_set_t faces, boundary;
  for (const auto f : m->faces())
    faces.insert(f.idx());
  for (const auto e : m->edges())
    if (m->is_boundary(e))
      boundary.insert(e.idx());
  boundary.insert(common_edge(*m, 0, 5));
  return std::make_shared<panel_t>(m, 0, faces, boundary);
}

// The square [0, 3]^2 with a slot from its right side, [1, 3] x [1, 1 + w],
// as one flat panel: the slot's two sides run w apart.
mesh_t slotted_square(double w)
{
  return make_mesh({{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {1, 1, 0}, {1, 1 + w, 0}, {3, 1 + w, 0}, {3, 3, 0}, {0, 3, 0}},
                   {{0, 1, 2}, {0, 2, 3}, {0, 3, 7}, {3, 4, 7}, {4, 5, 6}, {4, 6, 7}});
}

const auto whole = [](const mesh_cptr& m) {
  std::vector<int> faces;
  for (const auto f : m->faces())
    faces.push_back(f.idx());
  return std::make_shared<panel_t>(m, faces);
};

struct cost_case_t {
  const char* name;
  std::function<mesh_t()> mesh;
  std::function<panel_ptr(const mesh_cptr&)> candidate;
  std::function<void(prop_manager&, const mesh_t&)> settings;
  // The expected cost of the candidate; inf for a forbidden merge.
  std::function<double(const panel_t&)> expected;
};

const auto square_mesh = [] { return two_triangles(); };
const auto square = [](const mesh_cptr& m) { return std::make_shared<panel_t>(m, std::vector<int>{0, 1}); };
const auto perimeter = [](const panel_t& p) { return p.perimeter(); };
const auto forbidden = [](const panel_t&) { return inf; };
const auto defaults = [](prop_manager&, const mesh_t&) {};

// The width and height of the candidate's border under its best rotation.
vec_t<2> rotated_size(const panel_t& p)
{
  poly_t points;
  for (const flat_point_t& q : p.border)
    points.push_back(q.point);
  const double a = best_rotation(points);
  box_t<2> box;
  for (const vec_t<2>& q : points)
    box.extend(vec_t<2>(q.x() * std::cos(a) - q.y() * std::sin(a), q.x() * std::sin(a) + q.y() * std::cos(a)));
  return box.dims();
}

TEST(PanelCost, TheCostTable)
{
  const std::vector<cost_case_t> table = {
    {"defaults: the perimeter", square_mesh, square, defaults, perimeter},
    {"a length weight per triangle", square_mesh, square,
     [](prop_manager& p, const mesh_t&) { p.set("merge_length_weight", 0.5); },
     [](const panel_t& t) { return 1.0 + t.perimeter(); }},
    {"max dihedral 0 forbids a flat fold", square_mesh, square,
     [](prop_manager& p, const mesh_t&) { p.set("max_dihedral_angle", 0.0); }, forbidden},
    {"max dihedral 0 leaves one triangle alone", square_mesh,
     [](const mesh_cptr& m) { return std::make_shared<panel_t>(m, 0); },
     [](prop_manager& p, const mesh_t&) { p.set("max_dihedral_angle", 0.0); }, perimeter},
    {"max dihedral 180 forbids a fold of pi", folded_pair, square, defaults, forbidden},
    {"max dihedral 180 allows a right angle", [] { return unit_cube(); },
     [](const mesh_cptr& m) { return std::make_shared<panel_t>(m, cube_corner(*m)); }, defaults, perimeter},
    {"max dihedral 90 forbids a right angle", [] { return unit_cube(); },
     [](const mesh_cptr& m) { return std::make_shared<panel_t>(m, cube_corner(*m)); },
     [](prop_manager& p, const mesh_t&) { p.set("max_dihedral_angle", 90.0); }, forbidden},
    {"an avoided internal edge", square_mesh, square,
     [](prop_manager& p, const mesh_t& m) { p.set("avoid_edges", std::vector<int>{common_edge(m, 0, 1)}); },
     forbidden},
    {"an avoided cut edge does nothing", square_mesh, square,
     [](prop_manager& p, const mesh_t& m) {
       std::vector<int> cut;
       for (const auto e : m.edges())
         if (m.is_boundary(e))
           cut.push_back(e.idx());
       p.set("avoid_edges", cut);
     },
     perimeter},
    {"touching itself", [] { return flat_fan(6); }, slit_fan,
     [](prop_manager& p, const mesh_t&) { p.set("allow_self_intersections", true); }, forbidden},
    {"touching allowed, darts not", [] { return flat_fan(6); }, slit_fan,
     [](prop_manager& p, const mesh_t&) {
       p.set("allow_self_intersections", true);
       p.set("allow_touch_self", true);
       p.set("allow_darts", false);
     },
     forbidden},
    {"touching and darts allowed: neither border test", [] { return flat_fan(6); }, slit_fan,
     [](prop_manager& p, const mesh_t&) {
       p.set("allow_self_intersections", true);
       p.set("allow_touch_self", true);
     },
     perimeter},
    // Two edges a hair apart are cut as one line, whatever joint hid them
    // from the outline; a slot as wide as a cut is kept.
    {"its border within a hair of itself", [] { return slotted_square(1e-8); }, whole, defaults, forbidden},
    {"a slot a cut wide", [] { return slotted_square(0.01); }, whole, defaults, perimeter},
    {"one strip: no border test", [] { return flat_fan(6); }, slit_fan,
     [](prop_manager& p, const mesh_t&) { p.set("one_strip", true); }, perimeter},
    {"one strip keeps the area test", [] { return flat_fan(6); }, slit_fan,
     [](prop_manager& p, const mesh_t&) {
       p.set("one_strip", true);
       p.set("max_area", 0.5);
     },
     forbidden},
    {"one strip keeps the fold test", [] { return flat_fan(6); }, slit_fan,
     [](prop_manager& p, const mesh_t&) {
       p.set("one_strip", true);
       p.set("max_dihedral_angle", 0.0);
     },
     forbidden},
    {"an area above max_area", square_mesh, square, [](prop_manager& p, const mesh_t&) { p.set("max_area", 0.99); },
     forbidden},
    {"an area at max_area", square_mesh, square, [](prop_manager& p, const mesh_t&) { p.set("max_area", 1.0); },
     perimeter},
    {"limit_size without rotation: no size test", square_mesh, square,
     [](prop_manager& p, const mesh_t&) {
       p.set("limit_size", true);
       p.set("is_part_rotating", false);
       p.set("stock_width", 0.1);
       p.set("stock_height", 0.1);
     },
     perimeter},
    {"limit_size: larger than the stock", square_mesh, square,
     [](prop_manager& p, const mesh_t&) {
       p.set("limit_size", true);
       p.set("stock_height", 0.1);
     },
     forbidden},
    {"limit_size: the rotated box exactly the stock", square_mesh, square,
     [](prop_manager& p, const mesh_t& m) {
       const vec_t<2> size = rotated_size(*square(share(mesh_t(m))));
       p.set("limit_size", true);
       p.set("stock_width", size.x());
       p.set("stock_height", size.y());
     },
     perimeter},
    {"limit_size: a hair narrower than the rotated box", square_mesh, square,
     [](prop_manager& p, const mesh_t& m) {
       const vec_t<2> size = rotated_size(*square(share(mesh_t(m))));
       p.set("limit_size", true);
       p.set("stock_width", std::nextafter(size.x(), 0.0));
       p.set("stock_height", size.y());
     },
     forbidden},
    {"convexity cost", square_mesh, square,
     [](prop_manager& p, const mesh_t&) {
       p.set("is_convexity_cost", true);
       p.set("is_compactness_cost", true);
     },
     [](const panel_t& t) { return (std::numbers::pi - t.mean_border_angle()) / std::numbers::pi; }},
    {"compactness cost", square_mesh, square, [](prop_manager& p, const mesh_t&) { p.set("is_compactness_cost", true); },
     [](const panel_t& t) { return 1.0 / t.compactness(); }},
  };
  for (const cost_case_t& c : table) {
    SCOPED_TRACE(c.name);
    const mesh_ptr mesh = shared(c.mesh());
    const auto props = manager_props();
    c.settings(*props, *mesh);
    panel_manager manager(props, mesh);
    manager.panel_set = std::make_shared<panel_set_t>(mesh, [](const panel_ptr&) { return 1.0; }, 0);
    manager.joinery->bind_panel_set(manager.panel_set, true);
    const panel_ptr candidate = c.candidate(mesh);
    const double expected = c.expected(*candidate);
    EXPECT_EQ(manager.panel_cost(candidate), expected);
  }
  // The merged square is what the cases above take it for.
  const panel_ptr s = square(share(two_triangles()));
  EXPECT_NEAR(s->perimeter(), 4.0, 1e-12);
  EXPECT_NEAR(1.0 / s->compactness(), 4.0 / std::numbers::pi, 1e-12);
}

// The cost draws the candidate's outline to judge it; the joints that do not
// fit that outline are reported once, when the part is made, however often
// the candidate was judged.
TEST(PanelCost, LeavesTheCandidatesErrorsAsTheyWere)
{
  const mesh_ptr mesh = shared(flat_fan(6));
  const auto props = manager_props();
  props->set("joinery", "rivet");
  props->set("hole_radius", 10.0);  // no rivet joint fits
  panel_manager manager(props, mesh);
  manager.panel_set = std::make_shared<panel_set_t>(mesh, [](const panel_ptr&) { return 1.0; }, 0);
  manager.joinery->bind_panel_set(manager.panel_set, true);
  const panel_ptr candidate = std::make_shared<panel_t>(mesh, std::vector<int>{0, 1});
  manager.joinery->border_profile(candidate);
  ASSERT_GT(candidate->errors.size(), 0u);  // its joint edges do not fit
  candidate->errors.clear();
  for (int i = 0; i < 3; ++i)
    EXPECT_LT(manager.panel_cost(candidate), inf);
  EXPECT_TRUE(candidate->errors.empty());
}

// ---- The manager ----

// A panel set of the mesh through a fresh manager, as the panels stage makes it.
panel_set_ptr panel_set_of(const std::shared_ptr<prop_manager>& props, const mesh_ptr& mesh, int max_pages = 0)
{
  panel_set_ptr set;
  panel_manager(props, mesh).compute_panel_set(mesh, &set, max_pages);
  return set;
}

TEST(PanelManager, MergingStopsAtTheTargetOrWhenNothingMerges)
{
  const mesh_ptr cube = shared(unit_cube());
  struct row_t {
    int target;
    double max_dihedral;
    std::size_t tours;
  };
  for (const row_t& r : {row_t{20, 180, 12}, row_t{6, 180, 6}, row_t{1, 0, 12}}) {
    SCOPED_TRACE(r.target);
    const auto props = manager_props();
    props->set("target_num_tours", r.target);
    props->set("max_dihedral_angle", r.max_dihedral);
    const panel_set_ptr set = panel_set_of(props, cube);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->tours.size(), r.tours);
    EXPECT_EQ(set->merges.size(), 12 - r.tours);
    int k = 0;
    for (const panel_ptr& t : set->tours)
      EXPECT_EQ(set->tour_index(t), k++);
  }
  // An empty mesh pointer changes nothing.
  panel_set_ptr kept = std::make_shared<panel_set_t>(cube, [](const panel_ptr&) { return 1.0; }, 0);
  const panel_set_ptr before = kept;
  panel_manager(manager_props(), cube).compute_panel_set(nullptr, &kept, 0);
  EXPECT_EQ(kept, before);
}

vec_t<3> centroid(const mesh_t& m, int f)
{
  const triangle_t t = face_triangle(m, FH(f));
  return (t[0] + t[1] + t[2]) / 3.0;
}

TEST(PanelManager, SymmetricSetsAreMirroredPairs)
{
  // A cube about the origin, symmetric about x = 0.
  const auto props = manager_props();
  props->set("symmetric", true);
  props->set("target_num_tours", 2);
  const panel_set_ptr set = panel_set_of(props, shared(unit_cube(vec_t<3>(0, 0, 0), 2)));
  ASSERT_TRUE(set);
  const std::size_t n = set->tours.size() / 2;
  ASSERT_EQ(set->tours.size(), 2 * n);
  ASSERT_GE(n, 2u);
  const std::vector<panel_ptr> tours(set->tours.begin(), set->tours.end());
  double area = 0;
  for (std::size_t k = 0; k < n; ++k) {
    EXPECT_EQ(set->tour_index(tours[k]), static_cast<int>(k));
    EXPECT_EQ(set->tour_index(tours[k + n]), static_cast<int>(k + n));
    ASSERT_EQ(tours[k]->tris.size(), tours[k + n]->tris.size());
    EXPECT_NEAR(tours[k]->area(), tours[k + n]->area(), 1e-9);
    // Every triangle of the tour has its mirror image in the partner.
    for (const auto& [f, tri] : tours[k]->tris) {
      vec_t<3> image = centroid(*set->mesh, f);
      image[0] = -image[0];
      bool found = false;
      for (const auto& [g, other] : tours[k + n]->tris)
        found = found || length(centroid(*set->mesh, g) - image) < 1e-9;
      EXPECT_TRUE(found) << "face " << f;
    }
    area += 2 * tours[k]->area();
  }
  EXPECT_NEAR(area, 24.0, 1e-9);  // the whole surface
}

TEST(PanelManager, AFailingMirrorFailsTheWholeSet)
{
  // A triangle a hair behind the plane x = 0: the cut keeps it (no snapping
  // with symmetry_epsilon 0) and the mirror finds it lying on the plane.
  const mesh_ptr mesh = shared(make_mesh({{0, 0, 0}, {0, 1, 0}, {-1e-7, 0.5, 1}, {-1, 0.5, 0.5}}, {{0, 1, 2}, {1, 0, 3}}));
  const auto props = manager_props();
  props->set("symmetric", true);
  props->set("symmetry_epsilon", 0.0);
  panel_set_ptr set;
  panel_manager manager(props, mesh);
  try {
    manager.compute_panel_set(mesh, &set, 0);
    ADD_FAILURE() << "no error";
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(), "mesh_t mirror: a triangle lies entirely on the symmetry plane");
  }
  EXPECT_FALSE(set);
}

TEST(PanelManager, OneStripOfAClosedCube)
{
  const auto props = manager_props();
  props->set("one_strip", true);
  const panel_set_ptr set = panel_set_of(props, shared(unit_cube()));
  ASSERT_TRUE(set);
  ASSERT_EQ(set->tours.size(), 1u);
  const panel_t& strip = **set->tours.begin();
  EXPECT_TRUE(set->glued);
  // Every triangle of the six-fold refinement is in the strip, with the
  // darts' pairs where it turns.
  EXPECT_EQ(strip.tris.size(), set->mesh->n_faces());
  EXPECT_GE(strip.tris.size(), 72u);
  EXPECT_TRUE(unfolds_isometrically(strip));
  // The cube is closed: every edge of the strip meets a partner across a cut.
  for (const auto e : set->mesh->edges())
    EXPECT_FALSE(set->is_border_edge(e.idx())) << "edge " << e.idx();
}

TEST(PanelManager, OneStripRefusesSeveralTours)
{
  const auto props = manager_props();
  props->set("one_strip", true);
  props->set("target_num_tours", 20);
  try {
    panel_set_of(props, shared(unit_cube()));
    ADD_FAILURE() << "no error";
  } catch (const data_error& e) {
    EXPECT_NE(std::string(e.what()).find("one_strip: the merged panel set holds 12 tours"), std::string::npos)
      << e.what();
  }
  // With symmetry the set always holds a tour and its mirror.
  props->set("target_num_tours", 1);
  props->set("symmetric", true);
  try {
    panel_set_of(props, shared(unit_cube(vec_t<3>(0, 0, 0), 2)));
    ADD_FAILURE() << "no error";
  } catch (const data_error& e) {
    EXPECT_NE(std::string(e.what()).find("(a symmetric set holds every tour and its mirror)"), std::string::npos)
      << e.what();
  }
}

TEST(PanelManager, PageBudget)
{
  const auto props = manager_props();
  EXPECT_EQ(panel_manager::page_size(*props), vec_t<2>(24, 18));
  props->set("page_width", -1.0);
  props->set("page_height", 2.0);
  EXPECT_EQ(panel_manager::page_size(*props), vec_t<2>(-1, 2));
  props->set("page_width", 2.0);
  EXPECT_EQ(panel_manager::page_size(*props), vec_t<2>(2, 2));
  // The cube's six square units on pages of four.
  const mesh_ptr cube = shared(unit_cube());
  panel_set_ptr set;
  EXPECT_THROW(panel_manager(props, cube).compute_panel_set(cube, &set, 1), paneler::too_many_pages_t);
  EXPECT_FALSE(set);
  EXPECT_TRUE(panel_set_of(props, cube, 2));
  props->set("page_width", 0.01);
  EXPECT_TRUE(panel_set_of(props, cube, 0));
}

// An error whose region cannot be turned.
class unturnable_error_t : public error_t {
public:
  std::string message() const override { return "unturnable"; }
  void transform(const mat_t<3, 3, double>&) override { throw data_error("cannot turn"); }
};

struct parts_fixture_t {
  std::shared_ptr<prop_manager> props = manager_props();
  panel_set_ptr set;
  std::vector<panel_ptr> tours;

  explicit parts_fixture_t(bool rotating)
  {
    props->set("target_num_tours", 6);
    props->set("is_part_rotating", rotating);
    set = panel_set_of(props, shared(unit_cube(vec_t<3>(0, 0, 0), 4)));
    tours.assign(set->tours.begin(), set->tours.end());
  }

  std::vector<std::shared_ptr<part_t>> parts(errors_t* failures = nullptr, std::vector<panel_ptr>* part_tours = nullptr)
  {
    std::vector<std::shared_ptr<part_t>> out;
    testing::internal::CaptureStdout();
    panel_manager(props, set->mesh ? std::const_pointer_cast<mesh_t>(set->mesh) : nullptr)
      .compute_parts(set, &out, failures, part_tours);
    testing::internal::GetCapturedStdout();
    return out;
  }
};

poly_t border_of(const panel_t& p)
{
  poly_t points;
  for (const flat_point_t& q : p.border)
    points.push_back(q.point);
  return points;
}

vec_t<2> turned(const vec_t<2>& p, const vec_t<2>& c, double a)
{
  const vec_t<2> d = p - c;
  return c + vec_t<2>(d.x() * std::cos(a) - d.y() * std::sin(a), d.x() * std::sin(a) + d.y() * std::cos(a));
}

TEST(PanelManager, PartsKeepOrTurnTheUnfoldedOrientationWithTheirErrors)
{
  for (const bool rotating : {false, true}) {
    SCOPED_TRACE(rotating);
    parts_fixture_t fx(rotating);
    ASSERT_EQ(fx.tours.size(), 6u);
    std::vector<std::shared_ptr<panel_joinery::joinery_didnt_fit_error_t>> marks;
    for (const panel_ptr& t : fx.tours) {
      const poly_t border = border_of(*t);
      marks.push_back(std::make_shared<panel_joinery::joinery_didnt_fit_error_t>(border[0], border[1]));
      t->errors = {nullptr, marks.back()};
    }
    const auto parts = fx.parts();
    ASSERT_EQ(parts.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
      const poly_t border = border_of(*fx.tours[k]);
      const double a = rotating ? best_rotation(border) : 0.0;
      const vec_t<2> c = bounding_box(polys_t{border}).center();
      // The trivial outline is the border, turned about its box centre.
      ASSERT_EQ(parts[k]->polygons[0].size(), border.size());
      for (std::size_t i = 0; i < border.size(); ++i)
        EXPECT_LT(length(parts[k]->polygons[0][i] - turned(border[i], c, a)), 1e-9);
      // The tour's error moved into the part (empty entries skipped) and
      // turned with it.
      ASSERT_EQ(parts[k]->errors.size(), 1u);
      EXPECT_EQ(parts[k]->errors[0], marks[k]);
      EXPECT_LT(length(marks[k]->from - turned(border[0], c, a)), 1e-9);
      EXPECT_LT(length(marks[k]->to - turned(border[1], c, a)), 1e-9);
    }
  }
}

TEST(PanelManager, AFailedPartIsRecordedAndTheOthersKeepTheirTours)
{
  parts_fixture_t fx(true);
  fx.tours[1]->errors.push_back(std::make_shared<unturnable_error_t>());
  errors_t failures;
  std::vector<panel_ptr> origins;
  const auto parts = fx.parts(&failures, &origins);
  // The part was made before its turn failed: it stays, with its tour.
  ASSERT_EQ(parts.size(), 6u);
  EXPECT_EQ(origins, fx.tours);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0]->message(), "part error: panel 1: cannot turn");
  for (std::size_t k = 0; k < 6; ++k)
    EXPECT_EQ(parts[k]->name, std::to_string(k));
}

TEST(PanelManager, PartsOfNoSetFailTheAssertion)
{
  const auto props = manager_props();
  std::vector<std::shared_ptr<part_t>> parts;
  testing::internal::CaptureStdout();
  try {
    panel_manager(props, shared(unit_cube())).compute_parts(nullptr, &parts);
    ADD_FAILURE() << "no error";
  } catch (const data_error& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find(":kerfwork::paneler::panel_manager::compute_parts:"), std::string::npos) << what;
    EXPECT_NE(what.find("assertion failed, condition = in_panelSet"), std::string::npos) << what;
  }
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(parts.empty());
}

TEST(PanelManager, LayoutFramesErrorsAndTheChangeRecord)
{
  parts_fixture_t fx(true);
  auto parts = fx.parts();
  // A frame of one empty sheet marks what the caller held before.
  const layout_t marker = {{}};
  const auto is_marker = [](const layout_t& frame) { return frame.size() == 1 && frame[0].empty(); };
  const auto placements = [](const layout_t& frame) {
    std::size_t n = 0;
    for (const auto& sheet : frame)
      n += sheet.size();
    return n;
  };
  const auto layout = [&](const char* algorithm, std::vector<std::shared_ptr<part_t>> list,
                          std::vector<layout_t>& frames, errors_t& errors) {
    fx.props->set("layout_algorithm", algorithm);
    fx.props->set("seed", 7);  // a change to be forgotten
    ASSERT_TRUE(fx.props->modified());
    testing::internal::CaptureStdout();
    panel_manager(fx.props, std::const_pointer_cast<mesh_t>(fx.set->mesh)).layout_parts(&list, &frames, &errors);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(fx.props->changed().empty());
    EXPECT_FALSE(fx.props->modified());
  };

  // "simple" appends its frame.
  std::vector<layout_t> frames = {marker};
  errors_t errors;
  layout("simple", parts, frames, errors);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(placements(frames.back()), 6u);
  EXPECT_TRUE(errors.empty());

  // "advanced" replaces the frames with its own.
  frames = {marker, marker};
  layout("advanced", parts, frames, errors);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(placements(frames.back()), 6u);
  for (const layout_t& frame : frames)
    EXPECT_FALSE(is_marker(frame));
  EXPECT_TRUE(errors.empty());

  // A failure is one "part layout" error, and the result stays as it was.
  frames = {marker};
  parts.push_back(std::make_shared<part_t>(0.25, 0.0));
  layout("advanced", parts, frames, errors);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_TRUE(is_marker(frames[0]));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]->message().rfind("part layout: ", 0), 0u) << errors[0]->message();
}

// A unit square of two triangles, panel 0, and a sliver beside it (a
// triangle 0.001 wide on the square's right side, area 0.0005, below a crumb
// of the 0.25 stock), panel 1: the sliver is dust no cutter makes, left out
// of the parts and named once, whatever the joinery: a seam allowance or a
// joint standing out of it does not make it a part.
TEST(PanelManager, APanelNoLargerThanACrumbIsLeftOutAndNamed)
{
  const mesh_ptr mesh =
    shared(make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1.001, 0.5, 0}}, {{0, 1, 2}, {1, 3, 2}, {1, 4, 3}}));
  for (const char* kind : {"trivial", "gear", "laced", "diamond", "tab", "puzzle", "multitab", "rivet", "tongue",
                           "seam", "ticked"}) {
    SCOPED_TRACE(kind);
    const auto props = manager_props();
    props->set("joinery", kind);
    const std::vector<panel_ptr> tours = {std::make_shared<panel_t>(mesh, std::vector<int>{0, 1}),
                                          std::make_shared<panel_t>(mesh, std::vector<int>{2})};
    const auto set = std::make_shared<panel_set_t>(mesh, tours, [](const panel_ptr&) { return 1.0; }, 0);
    std::vector<std::shared_ptr<part_t>> parts;
    std::vector<panel_ptr> part_tours;
    errors_t failures;
    testing::internal::CaptureStdout();
    panel_manager(props, mesh).compute_parts(set, &parts, &failures, &part_tours);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(parts.size(), 1u);
    ASSERT_EQ(part_tours.size(), 1u);
    EXPECT_EQ(part_tours[0]->tris.size(), 2u);
    // One line names the crumbs (a rivet's thin webs have a line of their own).
    std::vector<std::string> crumbs;
    for (const auto& failure : failures)
      if (dynamic_cast<const panel_joinery::crumb_panels_error_t*>(failure.get()))
        crumbs.push_back(failure->message());
    EXPECT_EQ(crumbs, std::vector<std::string>{"1 panel no larger than a crumb of the stock is left out: " +
                                               std::to_string(set->tour_index(tours[1]))});
  }
  // The names: the first twelve, then how many more.
  std::vector<std::string> names;
  for (int i = 0; i < 14; ++i)
    names.push_back(std::to_string(i));
  EXPECT_EQ(panel_joinery::crumb_panels_error_t(names).message(),
            "14 panels no larger than a crumb of the stock are left out: 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 and 2 more");
  // Edge numbers left off: how many, on which panels, named the same way.
  EXPECT_EQ(panel_joinery::edge_numbers_left_off_error_t(1, {"7"}).message(),
            "1 edge number lies beside its panel and is left off, on panel 7");
  EXPECT_EQ(panel_joinery::edge_numbers_left_off_error_t(20, names).message(),
            "20 edge numbers lie beside their panel and are left off, on panels 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 "
            "and 2 more");
  // Left off for their size, with what makes them larger.
  EXPECT_EQ(panel_joinery::edge_numbers_too_small_error_t(1, {"7"}).message(),
            "1 edge number would be no larger than the least mark a pen draws and is left off, on panel 7; a larger "
            "joint size (tick radius) or label scale makes them larger");
  EXPECT_EQ(panel_joinery::edge_numbers_too_small_error_t(20, names).message(),
            "20 edge numbers would be no larger than the least mark a pen draws and are left off, on panels 0, 1, 2, "
            "3, 4, 5, 6, 7, 8, 9, 10, 11 and 2 more; a larger joint size (tick radius) or label scale makes them "
            "larger");
}

TEST(PanelManager, EveryKindMergesAndMakesAPartPerTour)
{
  // The cost asks each kind for the outline of tours the set has not
  // numbered yet (merge candidates); an outline that crossed itself on every
  // candidate would leave the icosahedron's 20 faces apart.
  for (const char* kind : {"diamond", "puzzle", "seam", "ticked", "gear", "tab", "multitab", "tongue", "rivet", "laced",
                           "trivial"}) {
    SCOPED_TRACE(kind);
    const auto props = manager_props();
    props->set("joinery", kind);
    props->set("tick_radius", 0.1);
    const mesh_ptr sphere = shared(icosphere(0, 3.0));
    std::vector<std::shared_ptr<part_t>> parts;
    errors_t failures;
    testing::internal::CaptureStdout();
    const panel_set_ptr set = panel_set_of(props, sphere);
    if (set)
      panel_manager(props, sphere).compute_parts(set, &parts, &failures);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(set);
    EXPECT_LT(set->tours.size(), sphere->n_faces());
    EXPECT_EQ(parts.size(), set->tours.size());
    // Rivet holes keep their shape whatever the stock, and say so when the
    // web they leave is thinner than it; nothing else fails.
    if (std::string(kind) == "rivet" && failures.size() == 1)
      EXPECT_NE(dynamic_cast<const panel_joinery::thin_joint_web_error_t*>(failures[0].get()), nullptr);
    else
      EXPECT_TRUE(failures.empty());
  }
}

}  // namespace
}  // namespace kerfwork::test
