// Line drawings of layout sheets and parts for display.

#include "docmodel/fab/fab_errors.h"
#include "docmodel/fab/layout_mesh.h"
#include "docmodel/fab/tests/fab_fixture.h"
#include "kerfwork/geom/colors.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/layout/plotter.h"
#include "kerfwork/paneler/panel_joinery_errors.h"
#include "kerfwork/slicer/slicer_errors.h"

#include <cmath>
#include <numbers>

namespace fabtest {
namespace {

using kerfwork::vec_t;
using PartPtr = std::shared_ptr<kerfwork::part_t>;

// Checks the line meshes that voDMD::meshFromPart and voDMD::meshFromLayout build, mostly through
// vertex and line counts, colours and coordinates. The parts come from rectangle(), whose two
// outlines give 16 vertices, the base number for the counts in the tests. For placement on a
// sheet, the same part is also printed through print_at into RecordingPlotter, which stores
// segment ends in drawing order. That list and the mesh are then compared index by index, so both
// must draw the outlines in the same order and direction.
const vec_t<3> blue(0, 0, 1), green(0, 1, 0), red(1, 0, 0);

// A 2 x 1 rectangle at (x, y) with a 0.5 square hole, both cut without gaps.
PartPtr rectangle(double x = 0, double y = 0)
{
  auto part = std::make_shared<kerfwork::part_t>(1.0, 0.0);
  part->install_polygon({{x, y}, {x + 2, y}, {x + 2, y + 1}, {x, y + 1}}, blue, 0.0);
  // The hole runs clockwise while the outline above runs counterclockwise.
  part->install_polygon({{x + 0.5, y + 0.25}, {x + 0.5, y + 0.75}, {x + 1, y + 0.75}, {x + 1, y + 0.25}}, green, 0.0);
  return part;
}

// Colour and alpha of every vertex.
std::vector<zeGeom::Rgba> colours(const zeGeom::CompactMesh& mesh)
{
  // The pointer range assumes one colour per vertex, so the mesh must carry colours; the copy
  // stays valid after the mesh is gone.
  return std::vector<zeGeom::Rgba>(mesh.getColours(), mesh.getColours() + mesh.numVertices());
}

TEST(LayoutMesh, PartOutlinesLabelsAndErrorMarkers)
{
  PartPtr part = rectangle();
  const auto plain = voDMD::meshFromPart(part);
  // Two closed 4-gons: 5 points each, 4 segments each.
  EXPECT_EQ(plain->numVertices(), 16);
  EXPECT_EQ(plain->numLines(), 8);
  EXPECT_EQ(plain->numTriangles(), 0);
  for (const zeGeom::Rgba& c : colours(*plain)) EXPECT_EQ(c, (zeGeom::Rgba{0, 0, 1, 1}));
  // Segments share no vertices: each has its own two ends, which is why 8 segments need 16
  // vertices rather than 10.
  for (int k = 0; k < plain->numLines(); ++k) EXPECT_EQ(plain->getLines()[k], zeGeom::MeshLine(2 * k, 2 * k + 1));
  for (int i = 0; i < plain->numVertices(); ++i) EXPECT_EQ(plain->getVertices()[i].z, 0.0f);

  // A hidden polygon adds nothing; labels come out red.
  part->install_polygon({{0, 0}, {1, 0}, {1, 1}}, vec_t<3>(-1, 0, 0), 0.0);
  part->add_label_polyline({{0, 0}, {0.5, 0.5}}, red);
  const auto labelled = voDMD::meshFromPart(part);
  // 16 outline vertices plus 2 for the label's single segment; the hidden triangle would have
  // added 6 more.
  ASSERT_EQ(labelled->numVertices(), 18);
  EXPECT_EQ(colours(*labelled).back(), (zeGeom::Rgba{1, 0, 0, 1}));

  // Error markers: three notch points (one segment and an odd point), a hole
  // marker in blue, one joinery segment in red; thin parts draw nothing.
  auto notches = std::make_shared<kerfwork::slicer::multiple_notches_error_t>();
  notches->points = {{0, 0}, {1, 0}, {2, 0}};
  auto hole = std::make_shared<kerfwork::slicer::notch_intersects_hole_error_t>();
  hole->points = {{0, 1}, {1, 1}};
  // Marker vertices follow the order of this list after the 18 already there: notches take 18 to
  // 20, the hole 21 and 22, the joinery segment 23 and 24. The thin part sits between them to show
  // that it shifts no index.
  part->errors = {notches, std::make_shared<kerfwork::thin_part_error_t>(kerfwork::polys_t{{{0, 0}, {1, 1}}}), hole,
                  std::make_shared<kerfwork::panel_joinery::joinery_didnt_fit_error_t>(vec_t<2>(0, 0), vec_t<2>(1, 0.5))};
  const auto marked = voDMD::meshFromPart(part);
  const auto c = colours(*marked);
  ASSERT_EQ(marked->numVertices(), 18 + 3 + 2 + 2);
  EXPECT_EQ(c[18], (zeGeom::Rgba{1, 0, 0, 0.7f}));
  EXPECT_EQ(c[21], (zeGeom::Rgba{0, 0, 1, 0.7f}));
  EXPECT_EQ(c[24], (zeGeom::Rgba{1, 0, 0, 1}));
  // 8 outline segments, 1 label, 1 notch, 1 hole and 1 joinery segment; the odd notch point has a
  // vertex but no line.
  EXPECT_EQ(marked->numLines(), 12);

  // Labels and label colours of different lengths fail; no mesh.
  part->label_colors.push_back(red);
  // One label now stands against two colours, since the colour was pushed without going through
  // add_label_polyline.
  try {
    voDMD::meshFromPart(part);
    ADD_FAILURE() << "no error";
  } catch (const kerfwork::data_error& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("part->labels.size() == part->label_colors.size()"), std::string::npos) << text;
    EXPECT_NE(text.find("Convert::outputPart"), std::string::npos) << text;
    EXPECT_NE(text.find(":418:"), std::string::npos) << text;
  }
}

// Records the segments a part's printing draws, in sheet coordinates.
class RecordingPlotter : public kerfwork::plotter_t {
public:
  void begin(int, int, const vec_t<2>&, const vec_t<2>&, double, double) override {}
  void end(const vec_t<2>&, double) override {}
  // Copies the current state, so later moves and turns touch only the copy until pop() drops it.
  void push() override { stack_.push_back(stack_.back()); }
  void pop() override { stack_.pop_back(); }
  void set_line_width(int) override {}
  void set_color(const vec_t<3>&) override {}
  void rotate(double degrees) override { stack_.back().angle += degrees * std::numbers::pi / 180; }
  // The offset goes through the current state, so it follows axes already turned: after
  // rotate(90), translate({1, 0}) moves the origin by (0, 1).
  void translate(const vec_t<2>& d) override { stack_.back().origin = map(d); }
  // Forgetting the last point keeps a new path from being joined to the end of the one before.
  void new_path(const kerfwork::poly_t&) override { last_.reset(); }
  void point(const vec_t<2>& p) override
  {
    const vec_t<2> at = map(p);
    // The first point of a path is only remembered. A closed 4-gon given as 5 points thus records
    // 4 segments, or 8 entries, in the mesh's own layout of two ends per segment.
    if (last_) {
      points.push_back(*last_);
      points.push_back(at);
    }
    last_ = at;
  }
  void stroke() override {}

  std::vector<vec_t<2>> points;

private:
  struct State {
    vec_t<2> origin{0, 0};
    double angle = 0;
  };
  vec_t<2> map(const vec_t<2>& p) const
  {
    const State& s = stack_.back();
    const double c = std::cos(s.angle), n = std::sin(s.angle);
    return {s.origin[0] + c * p[0] - n * p[1], s.origin[1] + n * p[0] + c * p[1]};
  }
  // Starts with one unmoved, unturned state because map() reads back(), which needs an element.
  std::vector<State> stack_{State()};
  std::optional<vec_t<2>> last_;
};

TEST_F(FabTest, SheetsDrawEachPlacedPartAsItIsPrinted)
{
  voDMD::Object* holder = make(slicesClassName);
  auto* layout = holder->findAttribute<voDMD::FabLayout>();
  for (const double angle : {0.0, 90.0, 30.0}) {
    SCOPED_TRACE(angle);
    const PartPtr part = rectangle(5, 7);
    auto small = rectangle();
    small->errors.push_back(std::make_shared<kerfwork::slicer::part_too_small_error_t>());
    // The small part comes first, with its own place and angle, and the empty entry second, so the
    // compared part must be drawn by its own placement and not by its neighbours'.
    voDMD::LayoutSheets sheets{{kerfwork::LayoutInfo({1, 1}, 45, small, {}), kerfwork::LayoutInfo(),
                                kerfwork::LayoutInfo({3, 4}, angle, part, {})}};
    modifyWith(layout, [&](voDMD::FabLayout& l, voDMD::Modification&) { l.reset(sheets); });

    RecordingPlotter plotter;
    part->print_at(plotter, {3, 4}, angle, 1.0, kerfwork::all_colors);
    const auto mesh = voDMD::meshFromLayout(layout, 0);
    ASSERT_EQ(mesh->numVertices(), 32);
    ASSERT_EQ(plotter.points.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) {
      // Skips the small part's 16 vertices; its error and the empty entry add none, hence 32 in
      // all.
      const zeLinear::PointFlt& v = mesh->getVertices()[16 + i];
      EXPECT_NEAR(v.x, plotter.points[i][0], 1e-5) << i;
      EXPECT_NEAR(v.y, plotter.points[i][1], 1e-5) << i;
    }
  }
  // There is only sheet 0; an index past the end gives an empty mesh, not an error.
  EXPECT_EQ(voDMD::meshFromLayout(layout, 1)->numVertices(), 0);
}

TEST(LayoutMesh, WithinRangeIsFalseForAnyVertexOutside)
{
  const zeLinear::Range2d range({0, 0}, {2, 1});
  EXPECT_TRUE(voDMD::meshWithinRange(zeGeom::CompactMesh(), range));
  const auto inside = voDMD::meshFromPart(rectangle());
  // The rectangle fills the range exactly, so vertices on the border count as inside.
  EXPECT_TRUE(voDMD::meshWithinRange(*inside, range));
  inside->getVertices()[7].x = 2.01f;
  EXPECT_FALSE(voDMD::meshWithinRange(*inside, range));
}

}  // namespace
}  // namespace fabtest
