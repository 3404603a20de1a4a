#include "kerfwork/layout/physics_layout.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/log.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/layout/convex_decomposition.h"
#include "kerfwork/layout/layout_properties.h"
#include "kerfwork/layout/tests/layout_digest.h"
#include "testing/layout_fixtures.h"
#include "testing/temp_folder.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <random>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

extern char** environ;

namespace kerfwork {
namespace {

using test::in;

using test::polygon_part;
using test::rectangle_part;

struct run_t {
  std::vector<layout_t> frames;
  std::string log;
};

run_t run_layout(const std::vector<std::shared_ptr<part_t>>& parts, vec_t<2> page, int steps_per_frame = 20,
                 layout_frames frames = layout_frames::animation, double part_offset = -1)
{
  prop_manager props;
  add_layout_properties(props);
  props.set("layout_steps_per_frame", steps_per_frame);
  if (part_offset >= 0)
    props.add_prop("part_offset", part_offset, true);
  testing::internal::CaptureStdout();
  run_t run;
  try {
    run.frames = layout_parts_box2d(parts, page, props, frames);
  } catch (...) {
    testing::internal::GetCapturedStdout();
    throw;
  }
  run.log = testing::internal::GetCapturedStdout();
  return run;
}

int count_lines(const std::string& log, const std::string& line)
{
  int n = 0;
  std::istringstream in(log);
  for (std::string l; std::getline(in, l);)
    n += l == line;
  return n;
}

// The polygon of a part as the placement puts it on its sheet.
poly_t placed(const LayoutInfo& info, const poly_t& poly)
{
  const double a = info.angle * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  poly_t out;
  for (const vec_t<2>& p : poly) {
    const vec_t<2> q = p - info.part->box.min;
    out.emplace_back(info.position.x() + c * q.x() - s * q.y(), info.position.y() + s * q.x() + c * q.y());
  }
  return out;
}

const std::string cannot_fit = "Can't fit part.  Increase stock size.";

TEST(PhysicsLayout, CollisionCategories)
{
  b2World world(b2Vec2(0, -10));
  b2BodyDef def;
  def.type = b2_dynamicBody;
  b2Body* body = world.CreateBody(&def);
  b2PolygonShape box;
  box.SetAsBox(1, 1);
  body->CreateFixture(&box, 1);
  body->CreateFixture(&box, 1);
  EXPECT_THROW(
      try { collision_category(body); } catch (const data_error& e) {
        EXPECT_STREQ(e.what(), "unknown collision category");
        throw;
      },
      data_error);

  const struct {
    int index;
    std::uint16_t bits, mask;
    std::int16_t group;
  } table[] = {{0, 0x0002, 0xFFFF, -3}, {1, 0x0004, 0xFFF7, -4}, {2, 0x0008, 0xFFFB, 2}, {3, 0x0010, 0xFFFF, 2}};
  for (const auto& row : table) {
    set_collision_category(body, row.index);
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      EXPECT_EQ(f->GetFilterData().categoryBits, row.bits);
      EXPECT_EQ(f->GetFilterData().maskBits, row.mask);
      EXPECT_EQ(f->GetFilterData().groupIndex, row.group);
    }
    EXPECT_EQ(collision_category(body), row.index);
  }
  set_collision_category(body, 4);
  EXPECT_EQ(collision_category(body), 3);
}

TEST(PhysicsLayout, AnglesAreTheRemainderOfDegreesBy360)
{
  const struct {
    double radians, degrees;
  } table[] = {{0, 0}, {std::numbers::pi, 180}, {3 * std::numbers::pi, 180}, {-3 * std::numbers::pi, -180},
               {2 * std::numbers::pi, 0}, {-0.5, -28.64788975654116}};
  for (const auto& row : table)
    EXPECT_NEAR(layout_angle_degrees(row.radians), row.degrees, 1e-9) << row.radians;
}

TEST(PhysicsLayout, EmptyListGivesOneFrameWithoutSheets)
{
  const run_t run = run_layout({}, {16, 12});
  ASSERT_EQ(run.frames.size(), 1u);
  EXPECT_TRUE(run.frames[0].empty());
  EXPECT_EQ(run.log, "getting overlaps\n");
}

TEST(PhysicsLayout, PartsWiderOrTallerThanTheSheetLieAloneAtTheCorner)
{
  // Two parts wider than the sheet: the second is reported too and waits
  // for the next sheet. A part taller than the sheet (though narrower) is
  // treated alike, and the others are placed as usual.
  const run_t run = run_layout({rectangle_part("wide1", 20, 2), rectangle_part("wide2", 18, 1),
                                rectangle_part("tall", 10, 20), rectangle_part("a", 2, 2), rectangle_part("b", 3, 1)},
                               {16, 12});
  // All three are reported in the first fill, the first lies on sheet 0.
  const std::string first_fill = run.log.substr(0, run.log.find("initial fill"));
  EXPECT_EQ(count_lines(first_fill, cannot_fit), 3) << run.log;
  const layout_t& final = run.frames.back();
  std::map<std::string, int> seen;
  for (const auto& sheet : final)
    for (const LayoutInfo& info : sheet) {
      ++seen[info.part->name];
      if (info.part->name == "wide1" || info.part->name == "wide2" || info.part->name == "tall") {
        EXPECT_EQ(info.position, vec_t<2>(0, 0)) << info.part->name;
        EXPECT_EQ(info.angle, 0);
      }
    }
  EXPECT_EQ(seen, (std::map<std::string, int>{{"a", 1}, {"b", 1}, {"tall", 1}, {"wide1", 1}, {"wide2", 1}}));
}

TEST(PhysicsLayout, PartAsWideAsTheSheetIsDroppedAndSimulated)
{
  const run_t run = run_layout({rectangle_part("full", 16, 3)}, {16, 12});
  EXPECT_EQ(count_lines(run.log, cannot_fit), 0) << run.log;
  EXPECT_GT(run.frames.size(), 2u);
  ASSERT_EQ(run.frames.back().size(), 1u);
  const LayoutInfo& info = run.frames.back()[0][0];
  EXPECT_NEAR(info.position.x(), 0, 1e-6);
  EXPECT_NEAR(info.position.y(), 0, 1e-6);
}

TEST(PhysicsLayout, FirstFrameIsRecordedAtStepZero)
{
  // With a frame interval longer than the whole run only step 0 and the end
  // are recorded.
  const run_t run = run_layout({rectangle_part("a", 3, 2)}, {16, 12}, 1000000);
  ASSERT_EQ(run.frames.size(), 2u);
  EXPECT_EQ(run.frames[0].size(), 1u);
}

TEST(PhysicsLayout, HolesAreNotFilled)
{
  // A frame 10 x 10 with an 8 x 8 window, and squares that would fit it.
  std::vector<std::shared_ptr<part_t>> parts = {
      polygon_part("frame", {test::rectangle(0, 0, 10, 10), test::reversed(test::rectangle(1, 1, 8, 8))})};
  for (int i = 0; i < 6; ++i)
    parts.push_back(rectangle_part("sq" + std::to_string(i), 1.5, 1.5));
  const run_t run = run_layout(parts, {16, 12});
  EXPECT_NEAR(signed_area(parts[0]->aux_polygons), 100, 2);  // the outline alone
  for (const auto& sheet : run.frames.back()) {
    polys_t frame_outline;
    for (const LayoutInfo& info : sheet)
      if (info.part->name == "frame")
        frame_outline = {placed(info, info.part->polygons[0])};
    for (const LayoutInfo& info : sheet) {
      if (info.part->name == "frame" || frame_outline.empty())
        continue;
      const poly_t square = placed(info, info.part->polygons[0]);
      EXPECT_LT(std::abs(signed_area(polygon_intersection(frame_outline, {square}))), 1e-6) << info.part->name;
    }
  }
}

// Parts whose outline encloses nothing the decomposition can keep (a sliver
// thinner than its Boolean clean-up, an outline wound backwards, all points
// on a line) are laid out by their hull or box; every part is placed, once.
TEST(PhysicsLayout, PartsWithoutConvexPiecesAreLaidOutByTheirHull)
{
  std::vector<std::shared_ptr<part_t>> parts = {
      polygon_part("sliver", {{{3, 5}, {7, 5}, {7, 5 + 1e-9}, {3, 5 + 1e-9}}}),
      polygon_part("backwards", {test::reversed(test::rectangle(3, 5, 2, 1))}),
      polygon_part("line", {{{3, 5}, {5, 6}, {7, 7}}})};
  for (int i = 0; i < 4; ++i)
    parts.push_back(rectangle_part("sq" + std::to_string(i), 1.5, 1.5));
  run_t run;
  ASSERT_NO_THROW(run = run_layout(parts, {16, 12}));
  std::map<std::string, int> seen;
  for (const auto& sheet : run.frames.back())
    for (const LayoutInfo& info : sheet) {
      ++seen[info.part->name];
      for (const vec_t<2>& p : placed(info, info.part->polygons[0])) {
        EXPECT_GT(p.x(), -1e-3) << info.part->name;
        EXPECT_LT(p.x(), 16 + 1e-3) << info.part->name;
        EXPECT_GT(p.y(), -1e-3) << info.part->name;
        EXPECT_LT(p.y(), 12 + 1e-3) << info.part->name;
      }
    }
  EXPECT_EQ(seen.size(), parts.size());
  for (const auto& [name, n] : seen)
    EXPECT_EQ(n, 1) << name;
  // The reversed rectangle stands as its hull, the rectangle itself.
  EXPECT_NEAR(signed_area(parts[1]->aux_polygons), 2, 0.2);
}

// A panel unfolded from a mesh of unsewn faces: a needle thousands of
// inches long whose blunt end, a pocket a fifth of an inch across, lies
// far from the corner of its box. Alone, that pocket's convex piece has no
// rotational inertia left in Box2D's floats once its distance from the
// body's origin is taken off; the body must still be made, and the part
// laid out at the corner like any part larger than the sheet.
TEST(PhysicsLayout, APartWhosePiecesKeepNoInertiaInFloatsIsStillLaidOut)
{
  std::vector<std::shared_ptr<part_t>> parts = {
      polygon_part("needle", {{{-319.896734, -2280.52139},
                               {26065.631, -3654.6692},
                               {-319.704746, -2280.33112},
                               {-319.772496, -2280.29409}}})};
  for (int i = 0; i < 3; ++i)
    parts.push_back(rectangle_part("sq" + std::to_string(i), 2, 1.5));
  for (double offset : {-1.0, 0.125}) {
    run_t run;
    ASSERT_NO_THROW(run = run_layout(parts, {23.622, 15.748}, 20, layout_frames::final_only, offset)) << offset;
    EXPECT_EQ(count_lines(run.log, cannot_fit), 1) << offset;
    std::map<std::string, int> seen;
    for (const auto& sheet : run.frames.back())
      for (const LayoutInfo& info : sheet) {
        ++seen[info.part->name];
        if (info.part->name == "needle") {
          EXPECT_EQ(info.angle, 0) << offset;
        }
      }
    EXPECT_EQ(seen.size(), parts.size()) << offset;
    for (const auto& [name, n] : seen)
      EXPECT_EQ(n, 1) << name << " " << offset;
  }
}

TEST(PhysicsLayout, RealisticSetPacksEveryPartOnceInsideWithoutOverlap)
{
  const double W = 16, H = 12;
  const auto parts = test::mixed_parts(40, 1110);
  std::ostringstream debug;
  set_debug_stream(&debug);
  const run_t run = run_layout(parts, {W, H});
  set_debug_stream(nullptr);
  EXPECT_EQ(run.log.find("final part overlaps"), std::string::npos);
  // The area of every pair measured is for whoever traces the layout, not
  // the run's log.
  EXPECT_EQ(run.log.find("overlap area"), std::string::npos);
  EXPECT_EQ(debug.str().rfind("overlap area: ", 0), 0u) << debug.str();

  for (const layout_t& frame : run.frames)
    for (const auto& sheet : frame)
      EXPECT_TRUE(std::is_sorted(sheet.begin(), sheet.end(),
                                 [](const LayoutInfo& a, const LayoutInfo& b) { return a.part->name < b.part->name; }));

  std::map<const part_t*, int> seen;
  for (const auto& sheet : run.frames.back()) {
    std::vector<poly_t> outlines;
    for (const LayoutInfo& info : sheet) {
      ++seen[info.part.get()];
      EXPECT_TRUE(info.polygons.empty()) << info.part->name;
      poly_t outline = placed(info, info.part->polygons[0]);
      const box_t<2> box = bounding_box(outline);
      EXPECT_TRUE(box_t<2>(vec_t<2>(-1e-4, -1e-4), vec_t<2>(W + 1e-4, H + 1e-4)).contains(box)) << info.part->name;
      for (const poly_t& other : outlines)
        EXPECT_LE(std::abs(signed_area(polygon_intersection({outline}, {other}))), 1e-6) << info.part->name;
      outlines.push_back(std::move(outline));
    }
  }
  EXPECT_EQ(seen.size(), parts.size());
  for (const auto& [part, n] : seen)
    EXPECT_EQ(n, 1) << part->name;

  // Each part keeps its convex pieces, grown by layout_offset (world units,
  // the sheet's long side being 10) and in inches from its box corner.
  const double grow = 0.005 * W / 10;
  for (const auto& part : parts) {
    ASSERT_FALSE(part->aux_polygons.empty());
    poly_t outline = part->polygons[0];
    for (vec_t<2>& p : outline)
      p -= part->box.min;
    for (const poly_t& piece : part->aux_polygons) {
      EXPECT_TRUE(is_convex(piece));
      EXPECT_LE(piece.size(), 8u);
    }
    const double area = signed_poly_area(outline);
    EXPECT_LE(std::abs(signed_area(polygon_difference({outline}, part->aux_polygons))), 2e-3 * area) << part->name;
    EXPECT_GE(signed_area(polygon_union(part->aux_polygons)), area) << part->name;
    // Sharp corners move further (mitred); a rectangle's sides move by the
    // offset exactly.
    const box_t<2> pieces = bounding_box(part->aux_polygons);
    EXPECT_LE(pieces.min.x(), -grow + 1e-7) << part->name;
    EXPECT_GE(pieces.min.x(), -10 * grow) << part->name;
    if (part->polygons.size() == 1 && part->polygons[0].size() == 4) {
      EXPECT_NEAR(pieces.max.y() - pieces.min.y(), part->box.dims().y() + 2 * grow, 1e-6) << part->name;
    }
  }
}

// Rectangles of 0.5 to 3 inches a side, on 8 x 6 sheets many to a sheet.
std::vector<std::shared_ptr<part_t>> rectangle_parts(int count, unsigned seed)
{
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> extent(0.5, 3.0);
  std::vector<std::shared_ptr<part_t>> parts;
  for (int i = 0; i < count; ++i) {
    const double a = extent(gen), b = extent(gen);
    parts.push_back(rectangle_part("r" + std::to_string(100 + i), a, b));
  }
  return parts;
}

TEST(PhysicsLayout, LayoutsAreAsRecorded)
{
  // Digests of the last frame (sheets, parts, positions, angles) and of all
  // frames of the animation. The two larger sets were recorded again when a
  // sheet stopped taking drops that a part no larger had failed (same sheet
  // counts, other placements, fewer frames), and again when the trial fill
  // came to try its smallest part after a run of failed drops (the same
  // sheet counts, other placements), and again when a first drop ended as
  // soon as its body was frozen sticking out (the same sheet counts, fewer
  // frames; the mixed 60 layout the same), and again when the trial fill
  // came to try the rest of its parts smallest first after a run of failed
  // drops, ending the fill when the first of them fails (the same sheet
  // counts). Without the animation the last frame alone comes back, the
  // same.
  const struct {
    const char* name;
    std::vector<std::shared_ptr<part_t>> parts;
    vec_t<2> sheet;
    std::size_t sheets, frames;
    std::uint64_t last, all;
  } table[] = {
      {"mixed 14", test::mixed_parts(14, 7), {16, 12}, 1, 51, 0xd9a97bef8c8b2c3e, 0xcecf0ce08538440a},
      {"mixed 60", test::mixed_parts(60, 3), {16, 12}, 2, 516, 0x43beae5c3b9c9837, 0x7a7172ffc971d0f1},
      {"rectangles 50", rectangle_parts(50, 4), {8, 6}, 5, 937, 0x5923be8fd1d511c7, 0x73e21e2f3a3234c5},
  };
  for (const auto& row : table) {
    const run_t run = run_layout(row.parts, row.sheet);
    test::digest_t all;
    for (const layout_t& frame : run.frames)
      all.add(test::layout_digest(frame));
    EXPECT_EQ(run.frames.back().size(), row.sheets) << row.name;
    EXPECT_EQ(run.frames.size(), row.frames) << row.name;
    EXPECT_EQ(test::hex(test::layout_digest(run.frames.back())), test::hex(row.last)) << row.name;
    EXPECT_EQ(test::hex(all.value()), test::hex(row.all)) << row.name;

    const run_t last = run_layout(row.parts, row.sheet, 20, layout_frames::final_only);
    ASSERT_EQ(last.frames.size(), 1u) << row.name;
    EXPECT_EQ(test::hex(test::layout_digest(last.frames[0])), test::hex(row.last)) << row.name;
    EXPECT_EQ(last.log, run.log) << row.name;
  }
}

// Many copies of a few shapes, as the slices of a prism give them.
std::vector<std::shared_ptr<part_t>> repeated_parts(int copies)
{
  std::vector<std::shared_ptr<part_t>> parts;
  for (int i = 0; i < copies; ++i) {
    const std::string n = std::to_string(100 + i);
    parts.push_back(rectangle_part("a" + n, 3.1, 2.3));
    parts.push_back(polygon_part("b" + n, {test::l_shape(2.5, 1.9, 0.5)}));
    parts.push_back(rectangle_part("c" + n, 0.9, 0.7));
  }
  return parts;
}

TEST(PhysicsLayout, SkippingHopelessTriesCostsNoSheets)
{
  // A part is not dropped into a sheet where one no larger has failed
  // (far fewer simulation steps). The sheets are those the layout used when
  // it dropped every waiting part into every new sheet.
  const struct {
    const char* name;
    std::vector<std::shared_ptr<part_t>> parts;
    vec_t<2> sheet;
    std::size_t sheets;
  } table[] = {
      {"mixed 150", test::mixed_parts(150, 11), {16, 12}, 6},
      {"rectangles 150", rectangle_parts(150, 12), {8, 6}, 14},
      {"repeated 3 x 40", repeated_parts(40), {16, 12}, 4},
  };
  for (const auto& row : table) {
    const run_t run = run_layout(row.parts, row.sheet, 20, layout_frames::final_only);
    EXPECT_EQ(run.log.find("final part overlaps"), std::string::npos) << row.name;
    std::size_t placed = 0;
    for (const auto& sheet : run.frames.back())
      placed += sheet.size();
    EXPECT_EQ(placed, row.parts.size()) << row.name;
    EXPECT_LE(run.frames.back().size(), row.sheets) << row.name;
  }
}

// Squares a little larger one after the other, up to four to an 8 x 6
// sheet: no square covers a larger one that failed, every one covers a
// smaller one.
std::vector<std::shared_ptr<part_t>> growing_squares(int count)
{
  std::vector<std::shared_ptr<part_t>> parts;
  for (int i = 0; i < count; ++i)
    parts.push_back(rectangle_part("q" + std::to_string(100 + i), 2.8 + 0.002 * i, 2.8 + 0.002 * i));
  return parts;
}

TEST(PhysicsLayout, AFullSheetCostsAFewDropsNotOnePerWaitingPart)
{
  // The animation records a frame every 20 simulation steps, so its length
  // counts the steps. On a full sheet the trial fill, largest first, fails
  // square after square, none ruling out a smaller one; after a run of
  // failures it tries its smallest square, whose failure ends the fill (as
  // it ruled out every larger one before). Eight times the squares take some
  // twelve times the steps (262 and 3,208 frames; 3,492 while the fill went
  // on after that failure); when every waiting square was dropped into
  // every full sheet, over twenty times (266 and 5,477).
  const run_t few = run_layout(growing_squares(16), {8, 6});
  const run_t many = run_layout(growing_squares(128), {8, 6});
  std::size_t placed = 0;
  for (const auto& sheet : many.frames.back())
    placed += sheet.size();
  EXPECT_EQ(placed, 128u);
  EXPECT_GE(many.frames.back().size(), 32u);
  EXPECT_EQ(many.log.find("final part overlaps"), std::string::npos);
  EXPECT_LT(double(many.frames.size()), 16.0 * double(few.frames.size()))
      << few.frames.size() << " frames for 16 squares, " << many.frames.size() << " for 128";
}

TEST(PhysicsLayout, PartsKeepThePartOffsetApartAndFromTheEdge)
{
  const double W = 16, H = 12, offset = 0.1;
  const auto parts = test::mixed_parts(30, 1110);
  const run_t run = run_layout(parts, {W, H}, 20, layout_frames::final_only, offset);
  EXPECT_EQ(run.log.find("final part overlaps"), std::string::npos);
  std::size_t count = 0;
  for (const auto& sheet : run.frames.back()) {
    std::vector<std::pair<std::string, poly_t>> outlines;
    for (const LayoutInfo& info : sheet) {
      ++count;
      const poly_t outline = placed(info, info.part->polygons[0]);
      const box_t<2> box = bounding_box(outline);
      EXPECT_TRUE(box_t<2>(vec_t<2>(offset, offset), vec_t<2>(W - offset, H - offset)).thickened(1e-6).contains(box))
        << info.part->name;
      for (const auto& [name, other] : outlines) {
        segment_t nearest;
        EXPECT_TRUE(polygon_intersection({outline}, {other}).empty()) << info.part->name << " " << name;
        EXPECT_GE(polygon_distance(outline, other, nearest), offset - 1e-6) << info.part->name << " " << name;
      }
      outlines.emplace_back(info.part->name, outline);
    }
  }
  EXPECT_EQ(count, parts.size());
}

TEST(PhysicsLayout, LabelsReachingPastTheirPartStayOnTheSheet)
{
  // Squares whose label strokes stand 0.6 inch below, left of and right of
  // their outline, as a number on a seam may: the bodies hold the parts
  // against the walls and the floor, so on today's walls the strokes would
  // lie beyond the sheet's edge.
  const double W = 8, H = 6, offset = 0.1;
  std::vector<std::shared_ptr<part_t>> parts;
  for (int i = 0; i < 12; ++i) {
    auto part = rectangle_part("p" + std::to_string(10 + i), 1.5, 1.2);
    part->add_label_polyline({{3.2, 4.4}, {4.3, 4.4}, {3.75, 5.3}}, vec_t<3>(1, 0, 0));
    part->add_label_polyline({{2.4, 5.5}, {3.3, 5.6}}, vec_t<3>(1, 0, 0));
    part->add_label_polyline({{4.2, 6.0}, {5.1, 6.1}}, vec_t<3>(1, 0, 0));
    parts.push_back(part);
  }
  const run_t run = run_layout(parts, {W, H}, 20, layout_frames::final_only, offset);
  const box_t<2> sheet = box_t<2>(vec_t<2>(offset, offset), vec_t<2>(W - offset, H - offset)).thickened(1e-6);
  std::size_t count = 0;
  for (const auto& placements : run.frames.back())
    for (const LayoutInfo& info : placements) {
      ++count;
      EXPECT_TRUE(sheet.contains(bounding_box(placed(info, info.part->polygons[0])))) << info.part->name;
      for (const poly_t& stroke : info.part->labels)
        EXPECT_TRUE(sheet.contains(bounding_box(placed(info, stroke))))
            << info.part->name << " " << bounding_box(placed(info, stroke)).min << " "
            << bounding_box(placed(info, stroke)).max;
    }
  EXPECT_EQ(count, parts.size());
}

// The final frame as text, every number exact.
std::string frame_digest(const layout_t& frame)
{
  std::ostringstream out;
  out.precision(17);
  for (std::size_t s = 0; s < frame.size(); ++s)
    for (const LayoutInfo& info : frame[s])
      out << s << " " << info.part->name << " " << info.position << " " << info.angle << "\n";
  return out.str();
}

std::string layout_digest()
{
  const run_t run = run_layout(test::mixed_parts(14, 7), {16, 12});
  std::ostringstream out;
  out << run.frames.size() << "\n";
  for (const layout_t& frame : run.frames)
    out << frame_digest(frame);
  return out.str();
}

// Run in a child process by SameInputSameFramesAcrossRuns.
TEST(PhysicsLayoutChild, WriteDigest)
{
  const char* path = std::getenv("QUILLON_LAYOUT_DIGEST");
  if (!path)
    GTEST_SKIP() << "runs only as a child of SameInputSameFramesAcrossRuns";
  std::ofstream(path) << layout_digest();
}

TEST(PhysicsLayout, SameInputSameFramesAcrossRuns)
{
  const std::string first = layout_digest();
  EXPECT_EQ(layout_digest(), first);

  const quillon::test::TempFolder folder;
  const std::string digest_path = in(folder, "digest.txt");
  const std::string env = "QUILLON_LAYOUT_DIGEST=" + digest_path;
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e)
    envp.push_back(*e);
  envp.push_back(const_cast<char*>(env.c_str()));
  envp.push_back(nullptr);
  std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=PhysicsLayoutChild.WriteDigest";
  char* argv[] = {exe.data(), filter.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(digest_path);
  const std::string second((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(second, first);
}

}  // namespace
}  // namespace kerfwork
