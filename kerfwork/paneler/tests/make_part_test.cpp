#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/colors.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/geom/turn_backs.h"
#include "kerfwork/layout/sheet_print.h"
#include "kerfwork/paneler/joinery_kinds.h"
#include "kerfwork/paneler/panel_joinery_errors.h"
#include "kerfwork/paneler/tests/panel_test_support.h"
#include "testing/plot_test_support.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <utility>

namespace kerfwork::test {
namespace {

using namespace panel_joinery;

const vec_t<3> blue(0, 0, 1), magenta(1, 0, 1), green(0, 1, 0), red(1, 0, 0);

// The trivial kind with an outline and joinery holes chosen by the test,
// counting the questions about holes.
class scripted_joinery_t : public trivial_joinery_t {
public:
  using trivial_joinery_t::trivial_joinery_t;
  poly_t border_profile(const panel_ptr& panel) override
  {
    return outline.empty() ? trivial_joinery_t::border_profile(panel) : outline;
  }
  void add_holes(const panel_ptr&, polys_t& holes) override { holes.insert(holes.end(), extra.begin(), extra.end()); }
  bool holes_as_polygons() const override
  {
    ++asked;
    return false;
  }

  poly_t outline;
  polys_t extra;
  mutable int asked = 0;
};

// The scripted kind whose perforations notch the outline into `notched`
// and keep their holes as polygons or cut them, as `as_polygons` says.
class notching_joinery_t : public scripted_joinery_t {
public:
  using scripted_joinery_t::scripted_joinery_t;
  void add_perforations(const panel_ptr&, const std::shared_ptr<part_t>& part, polys_t&) override
  {
    part->polygons[0] = notched;
  }
  bool holes_as_polygons() const override { return as_polygons; }

  poly_t notched;
  bool as_polygons = false;
};

poly_t square_at(const vec_t<2>& c, double half)
{
  return {c + vec_t<2>(-half, -half), c + vec_t<2>(half, -half), c + vec_t<2>(half, half), c + vec_t<2>(-half, half)};
}

struct grid_fixture_t {
  std::shared_ptr<prop_manager> props = joinery_props();
  panel_set_ptr set = grid_of_squares();
  panel_ptr seven = *std::next(set->tours.begin(), 7);
  scripted_joinery_t j{set->mesh, props};
  vec_t<2> centre, side_middle;  // of the square and of its first side

  grid_fixture_t()
  {
    j.bind_panel_set(set, false);
    for (const flat_point_t& p : seven->border)
      centre += p.point / static_cast<double>(seven->border.size());
    side_middle = (seven->border[0].point + seven->border[1].point) / 2.0;
  }
};

TEST(MakePart, NameColourAndNoHoles)
{
  grid_fixture_t fx;
  const auto part = fx.j.make_part(fx.set, fx.seven);
  EXPECT_EQ(part->name, "7");
  EXPECT_TRUE(part->errors.empty());
  ASSERT_EQ(part->polygons.size(), 1u);
  EXPECT_EQ(part->polygons[0], fx.j.trivial_joinery_t::border_profile(fx.seven));  // nothing subtracted
  EXPECT_EQ(part->colors[0], blue);
  EXPECT_EQ(fx.j.asked, 0);
  EXPECT_FALSE(part->labels.empty());

  // Perforated or not, the outline is cut: blue, never an annotation colour.
  fx.props->set<bool>("perforate", true);
  EXPECT_EQ(fx.j.make_part(fx.set, fx.seven)->colors[0], blue);
}

TEST(MakePart, CrossingOutlineIsReportedFirstAndTheRestStillComes)
{
  grid_fixture_t fx;
  // A 6 × 6 square whose top edge is crossed by a small loop.
  for (const vec_t<2>& p : poly_t{{0, 0}, {6, 0}, {6, 6}, {2, 6}, {4, 7}, {4, 5.5}, {0, 6}})
    fx.j.outline.push_back(fx.centre + p - vec_t<2>(3, 3));
  fx.j.extra = {square_at(fx.centre, 0.5)};
  const auto part = fx.j.make_part(fx.set, fx.seven);
  ASSERT_EQ(part->errors.size(), 1u);
  EXPECT_NE(dynamic_cast<const border_self_intersects_error_t*>(part->errors[0].get()), nullptr);
  EXPECT_EQ(part->errors[0]->message(), "The part border intersects itself");
  EXPECT_EQ(part->name, "7");
  EXPECT_GE(part->polygons.size(), 2u);  // the hole is cut
  EXPECT_FALSE(part->labels.empty());
  EXPECT_EQ(fx.j.asked, 1);
}

// An outline that runs out and back along one line (a slit between two of the
// panel's own triangles that unfold side by side, a triangle of no area, a
// dash of no width through the outline) has its spike taken away: the
// outline crosses nothing, keeps its area and every corner of the square,
// wherever the spike stands, however many points it has, and when its return
// lands a hair aside of the part or of its mesh; a notch with a width is kept
// as it is.
TEST(MakePart, SpikesOfNoWidthLeaveTheOutline)
{
  grid_fixture_t fx;
  const poly_t notched = {{0, 0}, {6, 0}, {6, 6}, {3.005, 6}, {3.005, 3}, {2.995, 3}, {2.995, 6}, {0, 6}};
  const struct {
    const char* what;
    poly_t outline;
    double turn;  // radians about the square's centre
  } cases[] = {
    {"a spike from the top", {{0, 0}, {6, 0}, {6, 6}, {3, 6}, {3, 3}, {3, 6}, {0, 6}}, 0},
    {"a spike of five points", {{0, 0}, {6, 0}, {6, 6}, {3, 6}, {3, 4}, {3, 2}, {3, 3.5}, {3, 6}, {0, 6}}, 0},
    {"a spike whose return runs on past its start", {{0, 0}, {6, 0}, {6, 6}, {4, 6}, {2, 6}, {5, 6}, {0, 6}}, 0},
    {"a spike at the loop's first point", {{3, 3}, {3, 6}, {0, 6}, {0, 0}, {6, 0}, {6, 6}, {3, 6}}, 0},
    {"a spike turned, its return a hair aside", {{0, 0}, {6, 0}, {6, 6}, {3, 6}, {3, 3}, {3, 6}, {0, 6}}, 0.7},
    // 1e-5 aside: more than a millionth of this part, less than one of the
    // 30 x 30 mesh, whose coordinates the unfolding rounds.
    {"a spike whose return lands as far aside as the mesh rounds",
     {{0, 0}, {6, 0}, {6, 6}, {3.00001, 6}, {3, 3}, {3, 6}, {0, 6}},
     0},
  };
  const auto turned = [](const poly_t& loop, double a) {
    poly_t out;
    for (const vec_t<2>& p : loop) {
      const vec_t<2> d = p - vec_t<2>(3, 3);
      out.push_back(vec_t<2>(3, 3) + vec_t<2>(std::cos(a) * d.x() - std::sin(a) * d.y(),
                                              std::sin(a) * d.x() + std::cos(a) * d.y()));
    }
    return out;
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    fx.j.outline.clear();
    for (const vec_t<2>& p : turned(k.outline, k.turn))
      fx.j.outline.push_back(fx.centre + p - vec_t<2>(3, 3));
    const auto part = fx.j.make_part(fx.set, fx.seven);
    EXPECT_TRUE(part->errors.empty());
    ASSERT_EQ(part->polygons.size(), 1u);
    const poly_t& outline = part->polygons[0];
    EXPECT_FALSE(poly_self_intersects(outline));
    EXPECT_NEAR(signed_poly_area(outline), 36, 1e-9);
    // Every point on the square's sides, and its four corners among them.
    int corners = 0;
    for (const vec_t<2>& q : outline) {
      const vec_t<2> p = turned({q - fx.centre + vec_t<2>(3, 3)}, -k.turn)[0];
      EXPECT_LT(std::min({std::abs(p.x()), std::abs(6 - p.x()), std::abs(p.y()), std::abs(6 - p.y())}), 1e-9)
        << p.x() << " " << p.y();
      corners += (std::abs(p.x()) < 1e-9 || std::abs(6 - p.x()) < 1e-9) &&
                 (std::abs(p.y()) < 1e-9 || std::abs(6 - p.y()) < 1e-9);
    }
    EXPECT_EQ(corners, 4);
  }
  // A dash of no width through the outline, as the perforations notch it,
  // whether the kind cuts its holes or keeps them as polygons; and one whose
  // end the Booleans leave two corners a hair apart, closer than the plans
  // print apart (a slit drawn out and back).
  const poly_t hair = {{0, 0}, {6, 0}, {6, 6}, {3 + 1e-6, 6}, {3 + 1e-6, 3}, {3 - 1e-6, 3}, {3 - 1e-6, 6}, {0, 6}};
  for (const auto& [as_polygons, dash] : {std::pair{false, cases[0].outline}, std::pair{true, cases[0].outline},
                                          std::pair{false, hair}, std::pair{true, hair}}) {
    SCOPED_TRACE(as_polygons ? "a notched dash, holes as polygons" : "a notched dash, holes cut");
    SCOPED_TRACE(dash.size());
    notching_joinery_t j{fx.set->mesh, fx.props};
    j.bind_panel_set(fx.set, false);
    j.as_polygons = as_polygons;
    for (const vec_t<2>& p : poly_t{{0, 0}, {6, 0}, {6, 6}, {0, 6}})
      j.outline.push_back(fx.centre + p - vec_t<2>(3, 3));
    for (const vec_t<2>& p : dash)
      j.notched.push_back(fx.centre + p - vec_t<2>(3, 3));
    j.extra = {square_at(fx.centre + vec_t<2>(1.5, -1.5), 0.25)};
    fx.props->set<bool>("perforate", true);
    const auto part = j.make_part(fx.set, fx.seven);
    fx.props->set<bool>("perforate", false);
    ASSERT_GE(part->polygons.size(), 1u);
    EXPECT_FALSE(poly_self_intersects(part->polygons[0]));
    // The square and the corner the spike left, once (the hair's two sides
    // leave two, a hair apart).
    EXPECT_EQ(part->polygons[0].size(), dash == hair ? 6u : 5u);
    // The Booleans round to 1e-8.
    EXPECT_NEAR(signed_poly_area(part->polygons[0]), 36, 1e-6);
    EXPECT_NEAR(signed_area(part->polygons), 35.75, 1e-6);  // less the hole
  }
  // A notch 0.01 wide stays.
  fx.j.outline.clear();
  for (const vec_t<2>& p : notched)
    fx.j.outline.push_back(fx.centre + p - vec_t<2>(3, 3));
  const auto part = fx.j.make_part(fx.set, fx.seven);
  ASSERT_EQ(part->polygons.size(), 1u);
  EXPECT_EQ(part->polygons[0], fx.j.outline);
}

TEST(MakePart, HolesThatCrossSomething)
{
  grid_fixture_t fx;
  const poly_t straddling = square_at(fx.side_middle, 0.5);
  const poly_t a = square_at(fx.centre, 0.5), b = square_at(fx.centre + vec_t<2>(0.5, 0.5), 0.5);
  // Corner to corner, 1e-8 apart: within 1e-6 of the extent of about 10.
  const poly_t c = square_at(fx.centre + vec_t<2>(-2, -2), 0.5),
               d = square_at(fx.centre + vec_t<2>(-1, -1 + 1e-8), 0.5);
  struct row_t {
    const char* name;
    polys_t holes;
    polys_t reported;
  };
  const row_t rows[] = {
    {"outline", {a, straddling}, {straddling}}, {"overlap", {a, b, c}, {a, b}}, {"corner", {c, d}, {}}};
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.name);
    fx.j.extra = r.holes;
    const auto part = fx.j.make_part(fx.set, fx.seven);
    if (r.reported.empty()) {
      EXPECT_TRUE(part->errors.empty());
      continue;
    }
    ASSERT_EQ(part->errors.size(), 1u);
    const auto* error = dynamic_cast<const hole_intersects_something_error_t*>(part->errors[0].get());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->holes, r.reported);
    EXPECT_EQ(error->message(), "A joinery hole intersects something it shouldn't");
  }
}

TEST(MakePart, ThinnessOnlyForPartsWithoutErrors)
{
  grid_fixture_t fx;
  fx.props->set<bool>("is_check_thinness", true);
  // Two squares joined by a bridge 0.2 wide, under twice stock_depth 0.25.
  for (const vec_t<2>& p : poly_t{{-5, -2},
                                  {-1, -2},
                                  {-1, -0.1},
                                  {1, -0.1},
                                  {1, -2},
                                  {5, -2},
                                  {5, 2},
                                  {1, 2},
                                  {1, 0.1},
                                  {-1, 0.1},
                                  {-1, 2},
                                  {-5, 2}})
    fx.j.outline.push_back(fx.centre + p);
  const auto thin = fx.j.make_part(fx.set, fx.seven);
  ASSERT_EQ(thin->errors.size(), 1u);
  EXPECT_EQ(count_errors<thin_part_error_t>(*thin), 1u);
  fx.j.extra = {square_at(fx.centre + vec_t<2>(5, 0), 0.5)};  // across the right side
  const auto part = fx.j.make_part(fx.set, fx.seven);
  ASSERT_EQ(part->errors.size(), 1u);
  EXPECT_EQ(count_errors<hole_intersects_something_error_t>(*part), 1u);
}

// A side of the cube, perforated, every joint of half-length and depth 1.
struct perforated_side_t {
  panel_set_ptr cube = cube_of_squares();
  std::shared_ptr<prop_manager> props = joinery_props();
  panel_ptr side = *std::next(cube->tours.begin(), 2);

  perforated_side_t()
  {
    props->set<bool>("perforate", true);
    props->set<bool>("is_use_tick_radius", true);
    props->set<double>("tick_radius", 1.0);
  }
};

TEST(MakePart, PuzzleKeepsItsHolesAsPolygonsOthersCutThem)
{
  const perforated_side_t fx;
  const panel_set_ptr& cube = fx.cube;
  const panel_ptr& side = fx.side;

  puzzle_joinery_t puzzle(cube->mesh, fx.props);
  puzzle.bind_panel_set(cube, false);
  const auto kept = puzzle.make_part(cube, side);
  ASSERT_GT(kept->polygons.size(), 1u);
  // The outline is the profile less the slots its bends need beside the
  // knobs (and the dashes that run out through it), which are no loops of
  // their own: it lies inside the profile, and inside what the slots leave.
  const poly_t profile = puzzle.border_profile(side);
  const polys_t notches = puzzle.bend_notches(side);
  ASSERT_FALSE(notches.empty());
  EXPECT_LT(signed_poly_area(kept->polygons[0]), polys_area(polygon_difference({profile}, notches)) + 1e-9);
  for (const vec_t<2>& p : kept->polygons[0])
    EXPECT_TRUE(point_inside_polygon(profile, p) || point_polygon_distance(profile, p) < 1e-6);
  for (std::size_t i = 1; i < kept->polygons.size(); ++i) {
    EXPECT_EQ(kept->colors[i], green);
    EXPECT_EQ(kept->gaps[i], 0.0);
    EXPECT_LT(signed_poly_area(kept->polygons[i]), 0);  // clockwise, as every hole
  }

  rivet_joinery_t rivet(cube->mesh, fx.props);
  rivet.bind_panel_set(cube, false);
  const auto cut = rivet.make_part(cube, side);
  EXPECT_LT(polys_area(cut->polygons), signed_poly_area(rivet.border_profile(side)) - 1e-3);
  EXPECT_EQ(cut->colors[0], blue);
}

// The puzzle with an outline chosen by the test.
class scripted_puzzle_t : public puzzle_joinery_t {
public:
  using puzzle_joinery_t::puzzle_joinery_t;
  poly_t border_profile(const panel_ptr& panel) override
  {
    return outline.empty() ? puzzle_joinery_t::border_profile(panel) : outline;
  }
  poly_t outline;
};

TEST(MakePart, BendNotchesCutNoPieceOffTheirPanel)
{
  // A finger 0.1 wide stands out of the cube side's outline across the middle
  // of a bend notch (0.25 wide, centred on the edge): the whole notch would
  // cut its tip off. The notch is shortened beside the finger, the part
  // stays one piece with the finger's tip, and the rest of the notch is cut.
  const perforated_side_t fx;
  const panel_set_ptr& cube = fx.cube;
  const panel_ptr& side = fx.side;
  scripted_puzzle_t puzzle(cube->mesh, fx.props);
  puzzle.bind_panel_set(cube, false);
  const poly_t profile = puzzle.border_profile(side);
  const polys_t notches = puzzle.bend_notches(side);
  ASSERT_FALSE(notches.empty());
  const poly_t& notch = notches[0];
  const vec_t<2> A = (notch[0] + notch[3]) / 2.0, B = (notch[1] + notch[2]) / 2.0, M = (A + B) / 2.0;
  const vec_t<2> u = normalized(B - A);
  vec_t<2> out(-u.y(), u.x());
  if (point_inside_polygon(profile, M + 0.3 * out))
    out = -out;
  const vec_t<2> tip = M + 0.5 * out;
  poly_t finger = {M - 0.05 * u - 0.5 * out, M + 0.05 * u - 0.5 * out, M + 0.05 * u + 0.6 * out,
                   M - 0.05 * u + 0.6 * out};
  if (signed_poly_area(finger) < 0)
    std::reverse(finger.begin(), finger.end());
  const polys_t fingered = polygon_union({profile}, {finger});
  ASSERT_EQ(fingered.size(), 1u);
  puzzle.outline = fingered[0];

  const auto part = puzzle.make_part(cube, side);
  EXPECT_EQ(count_errors<split_part_error_t>(*part), 0u);
  const auto outlines = std::count_if(part->polygons.begin(), part->polygons.end(),
                                      [](const poly_t& loop) { return signed_poly_area(loop) > 0; });
  EXPECT_EQ(outlines, 1);
  ASSERT_FALSE(part->polygons.empty());
  EXPECT_TRUE(point_inside_polygon(part->polygons[0], tip));
  // The notch's own half comes out of the outline: of that, more than 30 %.
  const polys_t others(notches.begin() + 1, notches.end());
  const double without = polys_area(polygon_difference({puzzle.outline}, others));
  const double whole = without - polys_area(polygon_difference({puzzle.outline}, notches));
  EXPECT_LT(signed_poly_area(part->polygons[0]), without - 0.3 * whole);
}

TEST(MakePart, BendNotchesTakeNoPanelAwayWhole)
{
  // Stock thicker than twice the side is wide: the slot a right-angle fold
  // needs beside a knob reaches across the whole panel, and taken out it
  // would leave no outline at all (only the dashes, in the air). The notch
  // stays out; the panel keeps its outline, whole.
  const perforated_side_t fx;
  const panel_set_ptr& cube = fx.cube;
  const panel_ptr& side = fx.side;
  puzzle_joinery_t puzzle(cube->mesh, fx.props);
  puzzle.bind_panel_set(cube, false);
  const poly_t profile = puzzle.border_profile(side);
  const box_t<2> box = bounding_box(profile);
  const double wide = std::max(box.max.x() - box.min.x(), box.max.y() - box.min.y());
  fx.props->set<double>("stock_depth", 2.5 * wide);
  ASSERT_FALSE(puzzle.bend_notches(side).empty());

  const auto part = puzzle.make_part(cube, side);
  ASSERT_FALSE(part->polygons.empty());
  EXPECT_EQ(part->colors[0], blue);
  EXPECT_NEAR(signed_poly_area(part->polygons[0]), signed_poly_area(puzzle.border_profile(side)), 1e-9);
}

TEST(MakePart, NoAngleLabelsWithoutPerforation)
{
  const panel_set_ptr cube = cube_of_squares();
  const auto props = joinery_props();
  puzzle_joinery_t j(cube->mesh, props);
  j.bind_panel_set(cube, false);
  const panel_ptr side = *cube->tours.rbegin();  // male on every edge
  const auto plain = j.make_part(cube, side);
  props->set<bool>("is_label_angles", true);
  EXPECT_EQ(j.make_part(cube, side)->labels, plain->labels);
  props->set<bool>("perforate", true);
  EXPECT_GT(j.make_part(cube, side)->labels.size(), plain->labels.size());
}

// ---- Every kind on the cube and the sphere ----

using factory_t = std::function<std::unique_ptr<joinery_t>(mesh_cptr, std::shared_ptr<prop_manager>)>;

template <typename Kind>
factory_t kind()
{
  return
    [](mesh_cptr m, std::shared_ptr<prop_manager> p) { return std::make_unique<Kind>(std::move(m), std::move(p)); };
}

const std::pair<const char*, factory_t> kinds[] = {
  {"trivial", kind<trivial_joinery_t>()}, {"seam", kind<seam_joinery_t>()},   {"ticked", kind<ticked_joinery_t>()},
  {"gear", kind<gear_joinery_t>()},       {"laced", kind<laced_joinery_t>()}, {"diamond", kind<diamond_joinery_t>()},
  {"puzzle", kind<puzzle_joinery_t>()},   {"tab", kind<tab_joinery_t>()},     {"multitab", kind<multitab_joinery_t>()},
  {"tongue", kind<tongue_joinery_t>()},   {"rivet", kind<rivet_joinery_t>()},
};

// The parts in rows of four on one sheet, as an EPS in the folder.
void write_parts(const std::vector<std::shared_ptr<part_t>>& parts, const panel_set_t& set, const std::string& folder,
                 const std::string& name)
{
  std::vector<LayoutInfo> sheet;
  double x = 0, y = 0, row_height = 0, width = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const vec_t<2> size = parts[i]->box.max - parts[i]->box.min;
    sheet.emplace_back(vec_t<2>(x, y), 0, parts[i], polys_t{});
    x += size.x() + 0.5;
    row_height = std::max(row_height, size.y());
    width = std::max(width, x);
    if (i % 4 == 3) {
      x = 0;
      y += row_height + 0.5;
      row_height = 0;
    }
  }
  const vec_t<2> sheet_size(width, y + row_height);
  std::vector<vec_t<3>> colors = {blue, magenta, green, red};
  for (const panel_ptr& p : set.tours)
    colors.push_back(set.tour_color(p));
  print_parts_at({sheet}, sheet_size, sheet_size, folder, "parts", name, colors, false, false, false, 0.25, "eps", 1,
                 true, 72);
}

// What is wrong with a part that carries no error saying why. Holes kept as
// polygons are cuts drawn in place (perforations across the outline among
// them) and need not lie inside.
std::string unexplained_fault(const part_t& part, bool holes_as_polygons)
{
  if (part.polygons.empty() || part.polygons[0].size() < 3)
    return "no outline";
  if (poly_self_intersects(part.polygons[0]) && !count_errors<border_self_intersects_error_t>(part))
    return "the outline crosses itself";
  // A crossing, or a cut that splits off a sliver (a fold's dashes meeting a
  // tooth), explains stray pieces.
  if (count_errors<hole_intersects_something_error_t>(part) || count_errors<border_self_intersects_error_t>(part) ||
      count_errors<split_part_error_t>(part))
    return "";
  for (std::size_t i = 1; i < part.polygons.size() && !holes_as_polygons; ++i)
    for (const vec_t<2>& p : part.polygons[i])
      if (!point_inside_polygon(part.polygons[0], p) && point_polygon_distance(part.polygons[0], p) > 1e-9)
        return "a hole outside the outline";
  return "";
}

TEST(MakePart, FoldDashesKeepAWebToTheOutline)
{
  // The sphere's panels drawn a hair larger than their faces, as a joint's
  // flap draws them: the fold rows, run a little past the fold's ends, end
  // just inside the outline. Every dash kept stays a stock thickness from it,
  // and the folds keep dashes.
  const double stock = 0.1;
  const auto props = joinery_props();
  props->set<bool>("perforate", true);
  props->set<double>("stock_depth", stock);
  props->set<double>("perforation_spacing", 0.2);
  const panel_set_ptr set = low_poly_sphere();
  scripted_joinery_t j{set->mesh, props};
  j.bind_panel_set(set, false);
  std::size_t holes = 0;
  for (const panel_ptr& panel : set->tours) {
    const poly_t faces = j.trivial_joinery_t::border_profile(panel);
    const vec_t<2> c = poly_centroid(faces);
    j.outline.clear();
    for (const vec_t<2>& p : faces)
      j.outline.push_back(c + (1 + 0.06 / length(p - c)) * (p - c));
    testing::internal::CaptureStdout();
    const auto part = j.make_part(set, panel);
    testing::internal::GetCapturedStdout();
    for (const poly_t& hole : part->polygons)
      if (signed_poly_area(hole) < 0) {
        ++holes;
        for (const poly_t& outline : part->polygons)
          if (signed_poly_area(outline) > 0) {
            segment_t nearest;
            EXPECT_GE(polygon_distance(hole, outline, nearest), stock - 1e-9) << "part " << part->name;
          }
      }
  }
  EXPECT_GT(holes, 0u);
}

TEST(MakePart, EveryKindOnTheCubeAndTheSphere)
{
  // PANELER_EPS_DIR keeps the drawings for a look; else they go with the
  // test's own folder.
  const quillon::test::TempFolder temp;
  const char* keep = std::getenv("PANELER_EPS_DIR");
  const std::string folder = keep ? keep : temp.path().string();
  struct fixture_t {
    const char* name;
    panel_set_ptr set;
    double tick_radius;
    bool tabs_fit;  // whether the tab kinds' outlines stay clear of themselves
    double stock_depth = 0.1;
  };
  // The sphere's panels have narrow notches where its vertices were cut
  // open: with tick radius 0.3 the joints in them would meet the notch's
  // other side, so they shrink or are left off (and reported). With the default tick
  // radius 0.0625 the joints fit, and are shallower than the stock (0.1) is
  // thick, so the barbs cannot start at the stock's depth. On the default
  // stock (0.155) the joints are shallower than half the stock: tab slots
  // reach past their flaps' joint height, perforations of tab bases and folds
  // reach the holes beside them.
  const fixture_t fixtures[] = {{"cube", cube_of_squares(), 1.0, true},
                                {"sphere", low_poly_sphere(), 0.3, true},
                                {"sphere-shallow", low_poly_sphere(), 0.0625, true},
                                {"sphere-thick", low_poly_sphere(), 0.05, true, 0.2}};
  for (const fixture_t& fx : fixtures)
    for (const auto& [name, make] : kinds)
      for (const bool perforate : {false, true}) {
        SCOPED_TRACE(std::string(fx.name) + " " + name + (perforate ? " perforated" : ""));
        const auto props = joinery_props();
        props->set<bool>("perforate", perforate);
        props->set<bool>("is_label_angles", true);
        props->set<double>("tick_radius", fx.tick_radius);
        props->set<double>("seam_radius", 0.25);
        props->set<double>("seam_tooth_radius", 0.15);
        props->set<double>("stock_depth", fx.stock_depth);
        props->set<double>("kerf", 0.01);
        const std::unique_ptr<joinery_t> j = make(fx.set->mesh, props);
        j->bind_panel_set(fx.set, false);
        std::vector<std::shared_ptr<part_t>> parts;
        testing::internal::CaptureStdout();
        for (const panel_ptr& panel : fx.set->tours) {
          panel->errors.clear();
          parts.push_back(j->make_part(fx.set, panel));
        }
        const std::string file = std::string(fx.name) + "-" + name + (perforate ? "-perforated" : "");
        write_parts(parts, *fx.set, folder, file);
        testing::internal::GetCapturedStdout();
        EXPECT_GT(std::filesystem::file_size(std::filesystem::path(folder) / ("parts-" + file + "-0.eps")), 0u);
        for (const auto& part : parts)
          EXPECT_EQ(unexplained_fault(*part, j->holes_as_polygons()), "") << "part " << part->name;
        // Tab flaps stay clear of each other, barbs below the tab tops,
        // multitab slots inside their panel, rivet holes inside their tabs and
        // lace holes inside their panel.
        const std::string kind = name;
        if (fx.tabs_fit && (kind == "tab" || kind == "multitab" || kind == "rivet" || kind == "laced"))
          for (const auto& part : parts) {
            EXPECT_EQ(count_errors<border_self_intersects_error_t>(*part), 0u) << "part " << part->name;
            EXPECT_EQ(count_errors<hole_intersects_something_error_t>(*part), 0u) << "part " << part->name;
          }
      }
}

TEST(MakePart, JointsInNarrowNotchesKeepClearOfTheOtherSide)
{
  // The sphere's panels are cut open at vertices into narrow notches. With
  // tick radius 0.3 (and teeth 0.15 high) a joint at full size in such a
  // notch would reach its other side: joints there shrink, or are left off
  // and reported as not fitting, and no outline crosses itself.
  const panel_set_ptr sphere = low_poly_sphere();
  std::size_t unfit = 0;
  for (const auto& [name, make] : kinds) {
    const std::string kind = name;
    if (kind == "trivial" || kind == "seam" || kind == "ticked" || kind == "laced")
      continue;  // nothing drawn beyond the edge but the seam allowance
    SCOPED_TRACE(kind);
    const auto props = joinery_props();
    props->set<double>("tick_radius", 0.3);
    props->set<double>("seam_tooth_radius", 0.15);
    props->set<double>("kerf", 0.01);
    const std::unique_ptr<joinery_t> j = make(sphere->mesh, props);
    j->bind_panel_set(sphere, false);
    std::vector<std::shared_ptr<part_t>> parts;
    testing::internal::CaptureStdout();
    for (const panel_ptr& panel : sphere->tours) {
      panel->errors.clear();
      parts.push_back(j->make_part(sphere, panel));
    }
    testing::internal::GetCapturedStdout();
    for (const auto& part : parts)
      EXPECT_EQ(count_errors<border_self_intersects_error_t>(*part), 0u) << "part " << part->name;
    for (const panel_ptr& panel : sphere->tours)
      for (const auto& error : panel->errors)
        unfit += dynamic_cast<const joinery_didnt_fit_error_t*>(error.get()) != nullptr;
  }
  // Some were left off, and said so.
  EXPECT_GT(unfit, 0u);
}

// An outline L x 0.3 L, larger than its small mesh, with a spike from its top
// whose return lands w aside: more than a millionth of the outline's side,
// so the part keeps it as a notch, but within a dot (L = 13), or within a
// millionth of the outline's diagonal (L = 130), the larger side of its box
// once the layouts turn it by atan(0.3). Drawn so turned it would turn back
// along itself: the spike goes, and the part is drawn, turned, without one.
TEST(MakePart, NoTurnOfTheLayoutsLeavesASpikeOfNoWidth)
{
  const struct {
    double length, aside;
  } cases[] = {{13, 1.33e-5}, {130, 1.33e-4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const panel_set_ptr set = grid_of_squares(3, 1);
    scripted_joinery_t j{set->mesh, joinery_props()};
    j.bind_panel_set(set, false);
    const double l = c.length, h = 0.3 * c.length;
    j.outline = {{0, 0}, {l, 0}, {l, h}, {l / 2 + c.aside, h}, {l / 2, h / 2}, {l / 2, h}, {0, h}};
    const auto part = j.make_part(set, *std::next(set->tours.begin(), 4));
    ASSERT_EQ(part->polygons.size(), 1u);
    part->rotate(std::atan(0.3));
    recording_plotter plotter;
    EXPECT_NO_THROW(part->print_at(plotter, {0, 0}, 0, 1, {blue}));
    ASSERT_EQ(plotter.paths.size(), 1u);
    EXPECT_EQ(turn_back_count(plotter.paths[0].points, same_point(part->box)), 0u);
    EXPECT_NEAR(signed_poly_area(part->polygons[0]), l * h, 1e-6 * l * h);
  }
}

}  // namespace
}  // namespace kerfwork::test
