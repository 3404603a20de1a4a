#include "kerfwork/slicer/split_parts.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/stroke_font.h"
#include "kerfwork/geom/line_fitting.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

namespace kerfwork::slicer {
namespace {

using kerfwork::test::reversed;
using kerfwork::test::square;

std::shared_ptr<part_t> part_of(const polys_t& polys, const std::string& name = "P")
{
  auto part = std::make_shared<part_t>(4.0, 0.002);
  part->install_polygon(polys[0], {0, 0, 1}, 0.1);
  for (std::size_t i = 1; i < polys.size(); ++i)
    part->install_polygon(polys[i], {0, 1, 0}, 0);
  part->name = name;
  return part;
}

// Equal point by point within the Booleans' jitter.
::testing::AssertionResult same_stroke(const poly_t& a, const poly_t& b)
{
  bool same = a.size() == b.size();
  for (std::size_t i = 0; same && i < a.size(); ++i)
    same = length(a[i] - b[i]) < 1e-6;
  if (same)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << kerfwork::test::text(a) << " vs " << kerfwork::test::text(b);
}

double total_width(const intervals_t& intervals)
{
  double w = 0;
  for (const auto& iv : intervals)
    w += iv.max[0] - iv.min[0];
  return w;
}

TEST(SplitPart, TwentyByThreeOnAnEightInchPage)
{
  const double cuts[] = {19.0 / 3, 38.0 / 3};
  const double tol = 1e-6;  // the Booleans' jitter on a 60-inch working box
  for (const double kerf : {0.0, 0.02}) {
    SCOPED_TRACE(kerf);
    auto part = part_of({square(0, 0, 20, 3)});
    part->add_label_polyline({{5, 1}, {7, 1}}, {1, 0, 0});      // across the first cut
    part->add_label_polyline({{15, 1}, {16, 1}}, {1, 1, 0});    // in the last chunk only
    int left_off = 0;
    const auto pieces = split_part(part, {8, 8}, 1, kerf, &left_off);
    ASSERT_EQ(pieces.size(), 3u);
    double area = 0;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(pieces[k]->name, "P:" + std::to_string(k + 1));
      EXPECT_EQ(pieces[k]->parent, part);
      area += polys_area(pieces[k]->polygons);
    }
    // Chunks 19/3 wide, the last 22/3 (before the dovetail reaching in).
    EXPECT_NEAR(pieces[0]->box.min.x(), 0, tol);
    EXPECT_NEAR(pieces[2]->box.max.x(), 20, tol);
    if (kerf == 0) {
      EXPECT_NEAR(area, 60, 1e-6);
    }

    for (int c = 0; c < 2; ++c) {
      // The connector as the split placed it, its tab on piece c and its
      // socket in piece c + 1.
      std::vector<box_t<2>> occupied;
      const auto outline = polygon_segment_tree(part->polygons);
      const connector_t con = place_connector(*outline, occupied, {cuts[c], 0}, {cuts[c], 3}, 0, 1);
      ASSERT_GT(con.size, 0);
      const double x = cuts[c] + 0.1 * con.size;  // through the neck
      const intervals_t tab = polygon_line_intervals(pieces[c]->polygons, {x, 0}, {0, 1});
      const intervals_t rest = polygon_line_intervals(pieces[c + 1]->polygons, {x, 0}, {0, 1});
      ASSERT_EQ(tab.size(), 1u);
      ASSERT_EQ(rest.size(), 2u);
      const double socket = rest[1].min[0] - rest[0].max[0];
      EXPECT_NEAR(total_width(tab), 0.4 * con.size + kerf, tol);
      EXPECT_NEAR(socket, 0.4 * con.size - kerf, tol);
      EXPECT_NEAR(tab[0].min[0] + tab[0].max[0], rest[0].max[0] + rest[1].min[0], tol);  // same centre

      // Labels naming the piece across the joint, before the inherited ones.
      const std::string& near = pieces[c]->name;
      const std::string& far = pieces[c + 1]->name;
      const double h = std::min(0.9 * text_width(far, 0.3), 0.4) * con.size;
      part_t tab_label(4, 0.002), socket_label(4, 0.002);
      const vec_t<2> a = con.position + 0.5 * con.size * con.direction;
      tab_label.add_label(far, a.x(), a.y(), h, 1, 0);
      const vec_t<2> b = con.position + (1.1 * con.size + 0.5 * h * text_width(near, 0.3)) * con.direction;
      socket_label.add_label(near, b.x(), b.y(), h, 1, 0);
      // Piece 2 holds the first connector's socket label, then the second's
      // tab label.
      part_t first_socket(4, 0.002);
      first_socket.add_label(pieces[0]->name, 0, 0, 1, 1, 0);
      const std::size_t tab_at = c == 0 ? 0 : first_socket.labels.size();
      EXPECT_TRUE(same_stroke(pieces[c]->labels[tab_at], tab_label.labels.front()));
      EXPECT_TRUE(same_stroke(pieces[c + 1]->labels.front(), socket_label.labels.front()));
    }
    // Inherited labels come last, on the piece that holds them whole: the
    // text across the first cut stands on neither piece and is left off,
    // counted.
    EXPECT_EQ(left_off, 1);
    for (const auto& piece : pieces)
      EXPECT_EQ(std::count(piece->labels.begin(), piece->labels.end(), poly_t{{5, 1}, {7, 1}}), 0);
    EXPECT_EQ(pieces[2]->labels.back(), (poly_t{{15, 1}, {16, 1}}));
    EXPECT_EQ(pieces[2]->label_colors.back(), vec_t<3>(1, 1, 0));
    for (const auto& piece : pieces)
      EXPECT_EQ(piece->labels.size(), piece->label_colors.size());
  }
}

// A hole cut after the labels (a biscuit's slot) through a split piece's
// text takes the text off, counted; the next layer's outline across it keeps
// its two stretches on the material; a biscuit mark from the slot's centre
// stays as it is; an unsplit part keeps its texts.
TEST(SettleLabels, HolesCutAfterTheLabels)
{
  auto piece = part_of({square(0, 0, 10, 10), reversed(square(4, 4, 6, 6))});
  piece->parent = part_of({square(0, 0, 20, 10)});
  piece->add_label("12", 5, 5, 1, 1, 0);            // over the hole
  const std::size_t text = piece->labels.size();
  piece->add_label("3", 2, 8, 0.5, 1, 0);           // clear of it
  const std::size_t kept_text = piece->labels.size() - text;
  piece->add_label_polyline({{1, 5}, {9, 5}}, {1, 1, 0});
  piece->add_label_polyline({{5, 5}, {5, 7}}, {0.6, 0.2, 1.0});
  auto whole = std::make_shared<part_t>(*piece);
  whole->parent = nullptr;

  EXPECT_EQ(settle_labels_on_material(*piece), 1);
  ASSERT_EQ(piece->labels.size(), kept_text + 3);
  ASSERT_EQ(piece->label_colors.size(), piece->labels.size());
  EXPECT_EQ(piece->labels[kept_text], (poly_t{{1, 5}, {4, 5}}));
  EXPECT_EQ(piece->labels[kept_text + 1], (poly_t{{6, 5}, {9, 5}}));
  EXPECT_EQ(piece->labels[kept_text + 2], (poly_t{{5, 5}, {5, 7}}));

  const std::size_t strokes = whole->labels.size();
  EXPECT_EQ(settle_labels_on_material(*whole), 0);
  EXPECT_EQ(whole->labels.size(), strokes + 1);  // only the outline cut in two
}

TEST(SplitPart, Rules)
{
  // Fits, or has nothing: the same object, its name kept.
  auto fits = part_of({square(0, 0, 5, 8)});
  EXPECT_EQ(split_part(fits, {8, 8}, 1, 0), std::vector<std::shared_ptr<part_t>>{fits});
  EXPECT_EQ(fits->name, "P");
  auto empty = std::make_shared<part_t>(4.0, 0.002);
  EXPECT_EQ(split_part(empty, {8, 8}, 1, 0), std::vector<std::shared_ptr<part_t>>{empty});

  struct Refused {
    poly_t outline;
    vec_t<2> page;
    double c;
    const char* message;
  };
  const Refused refused[] = {
    {square(0, 0, 20, 0.8), {8, 8}, 1, "refusing to chop part 'P' into 3 by 0 grid"},    // thinner than c
    {square(0, 0, 1000, 3), {8, 8}, 1, "refusing to chop part 'P' into 143 by 1 grid"},  // too many chunks
    {square(0, 0, 20, 3), {8, 8}, 8 / 1.01, nullptr},                                     // no room left for a chunk
    {square(0, 0, 20, 3), {8, 8}, 9, "refusing to chop part 'P' into -10 by 6 grid"},     // connector above the page
    {square(0, 0, 20, 3), {1e-300, 1e-300}, 1, nullptr},                                  // a tiny page
    {square(0, 0, 20, 3), {1e-300, 1e-300}, 1e-301, "refusing to chop part 'P' into 2147483647 by 2147483647 grid"},
  };
  for (const Refused& r : refused) {
    try {
      split_part(part_of({r.outline}), r.page, r.c, 0);
      ADD_FAILURE() << "split " << r.c;
    } catch (const data_error& e) {
      if (r.message)
        EXPECT_STREQ(e.what(), r.message);
      else
        EXPECT_EQ(std::string(e.what()).rfind("refusing to chop part 'P' into ", 0), 0u) << e.what();
    }
  }

  // A stretch of the cut no longer than 0.01 c gets no connector (and no
  // labels); a U cut through both arms gives two islands, each a piece.
  const poly_t bridge = {{0, 0}, {6, 0}, {7, 0}, {20, 0}, {20, 3}, {7, 3}, {7, 0.005}, {6, 0.005}, {6, 3}, {0, 3}};
  const auto bridged = split_part(part_of({bridge}), {8, 8}, 1, 0);
  EXPECT_TRUE(bridged[0]->labels.empty());
  const poly_t u = {{0, 0}, {20, 0}, {20, 1}, {10, 1}, {10, 2}, {20, 2}, {20, 3}, {0, 3}};
  const auto arms = split_part(part_of({u}), {8, 8}, 1, 0);
  ASSERT_EQ(arms.size(), 4u);
  EXPECT_EQ(arms[3]->name, "P:4");
  EXPECT_GT(arms[2]->box.min.y() + arms[3]->box.min.y(), 1.5);  // one arm each: top and bottom
  EXPECT_NE(arms[2]->box.min.y(), arms[3]->box.min.y());

  // A lip on a post reaches over the first cut: its tip, cut off into the
  // second chunk beside that chunk's body, is a sliver and is dropped.
  const poly_t lipped = {{0, 0}, {20, 0}, {20, 3}, {6.05, 3}, {6.05, 3.5}, {6.5, 3.5},
                         {6.5, 3.51}, {6, 3.51}, {6, 3}, {0, 3}};
  const auto trimmed = split_part(part_of({lipped}), {8, 8}, 1, 0);
  EXPECT_EQ(trimmed.size(), 3u);
  EXPECT_LT(trimmed[1]->box.max.y(), 3.1);
}

TEST(SplitPart, PagesNarrowerThanTwoConnectors)
{
  // With a page under about twice the connector limit the chunks are
  // narrower than a full-size connector: the dovetails must still end in the
  // chunk next to theirs, so that every piece fits the page, no two overlap,
  // and each joint has a piece on both sides to carry its labels. Narrow
  // chunks also put connectors of crossing cuts edge to edge, where the room
  // left is nil up to rounding: no crumb of a connector may be placed there.
  struct Case {
    poly_t outline;
    vec_t<2> page;
    double c;
    std::size_t pieces;
  };
  const Case cases[] = {
    {square(0, 0, 4, 4), {2, 2}, 1, 16},                // a box four times the stock
    {square(-2, -2, 2, 2), {1.6063, 1.6063}, 1, 36},    // 2-inch stock less 5 mm margins
    {square(0, 0, 4, 1.5), {2, 2}, 1, 4},               // too long one way only
    {square(0, 0, 1.5, 4), {2, 2}, 1, 4},               // the other way
    {square(0, 0, 4, 4), {1.5, 3}, 0.7, 10},            // chunks of 0.66 for 0.7 connectors one way
  };
  for (const Case& k : cases)
    for (const double kerf : {0.0, 0.002}) {
      SCOPED_TRACE(::testing::Message() << kerfwork::test::text(k.outline) << " page " << k.page.x() << "x"
                                        << k.page.y() << " kerf " << kerf);
      const auto part = part_of({k.outline});
      std::vector<std::shared_ptr<part_t>> pieces;
      ASSERT_NO_THROW(pieces = split_part(part, k.page, k.c, kerf));
      ASSERT_EQ(pieces.size(), k.pieces);
      double area = 0;
      polys_t all;
      for (const auto& piece : pieces) {
        EXPECT_LE(piece->box.dims().x(), k.page.x() + 1e-9) << piece->name;
        EXPECT_LE(piece->box.dims().y(), k.page.y() + 1e-9) << piece->name;
        EXPECT_FALSE(piece->labels.empty()) << piece->name;  // every piece joins another
        area += polys_area(piece->polygons);
        all.insert(all.end(), piece->polygons.begin(), piece->polygons.end());
      }
      if (kerf == 0) {  // (a kerf widens every tab, so the drawn pieces overlap by it)
        EXPECT_NEAR(polys_area(split_polygons(all, 0)), area, 1e-6);  // nothing counted twice
        EXPECT_NEAR(area, polys_area(part->polygons), 1e-6);
      }
    }

  // A slanted slot reaching the bottom just before the first cut leaves a
  // sliver of the first chunk in the corner between slot and cut; the stretch
  // of cut beside it is long enough for a connector, which goes with the
  // sliver: no socket in the neighbour, no labels, no failure.
  const poly_t slot = {{0, 0}, {5.6, 0}, {6.3, 1.5}, {7, 1.5}, {6.3, 0}, {20, 0}, {20, 3}, {0, 3}};
  const auto slotted = part_of({slot});
  std::vector<std::shared_ptr<part_t>> pieces;
  ASSERT_NO_THROW(pieces = split_part(slotted, {8, 8}, 1, 0));
  ASSERT_EQ(pieces.size(), 3u);
  const double cut = 19.0 / 3, sliver = 0.5 * (cut - 6.3) * (cut - 6.3) * 1.5 / 0.7;
  double area = 0;
  for (const auto& piece : pieces)
    area += polys_area(piece->polygons);
  EXPECT_NEAR(area, polys_area(slotted->polygons) - sliver, 1e-6);

  // A part exactly the page's size is not split.
  const auto exact = part_of({square(0, 0, 2, 2)});
  EXPECT_EQ(split_part(exact, {2, 2}, 1, 0), std::vector<std::shared_ptr<part_t>>{exact});
}

TEST(PlaceConnector, PrefersTheMiddleAndLeavesNoBoxWithoutRoom)
{
  const auto outline = polygon_segment_tree({square(-10, -10, 10, 20)});
  std::vector<box_t<2>> occupied;
  // Equal sizes everywhere: one of the two most central samples.
  const connector_t middle = place_connector(*outline, occupied, {0, 0}, {0, 11}, 0, 1);
  EXPECT_EQ(middle.position.x(), 0);
  EXPECT_EQ(std::abs(middle.position.y() - 5.5), 0.5);
  EXPECT_EQ(middle.size, 1);
  EXPECT_EQ(middle.direction, vec_t<2>(1, 0));
  ASSERT_EQ(occupied.size(), 1u);
  EXPECT_EQ(occupied[0], bounding_box(connector_polygon(middle)).thickened(0.1));

  // The middle taken: the nearest free sample below it.
  const connector_t beside = place_connector(*outline, occupied, {0, 0}, {0, 11}, 0, 1);
  EXPECT_EQ(beside.size, 1);
  EXPECT_LT(beside.position.y(), 5);
  ASSERT_EQ(occupied.size(), 2u);

  // No room anywhere: nothing, and no clearance box.
  std::vector<box_t<2>> full = {box_t<2>({-20, -20}, {20, 30})};
  const connector_t none = place_connector(*outline, full, {0, 0}, {0, 11}, 0, 1);
  EXPECT_EQ(none.size, 0);
  EXPECT_EQ(full.size(), 1u);

  EXPECT_EQ(box_polygon(box_t<2>({1, 2}, {3, 4})), (poly_t{{1, 2}, {3, 2}, {3, 4}, {1, 4}}));
  EXPECT_GT(signed_poly_area(connector_polygon({{0, 0}, {0, 1}, 1, 0})), 0);
}

TEST(SplitSliceParts, AFailureLeavesTheSliceAsItWas)
{
  const std::vector<std::shared_ptr<part_t>> parts = {part_of({square(0, 0, 20, 3)}),
                                                      part_of({square(0, 0, 1000, 3)})};
  slice_t slice("", mat_t<3>::id(), 1, 0, parts);
  EXPECT_THROW(split_slice_parts(slice, {8, 8}, 1, 0), data_error);
  EXPECT_EQ(slice.parts, parts);
  slice.parts.pop_back();
  split_slice_parts(slice, {8, 8}, 1, 0);
  EXPECT_EQ(slice.parts.size(), 3u);
}

}  // namespace
}  // namespace kerfwork::slicer
