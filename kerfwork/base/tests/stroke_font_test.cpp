/*
 * Checks the table of stroke glyphs: which codes it holds, their sizes, kinds and points, and how
 * text is measured. Glyph points are centred on the origin, and glyph_y_offset shifts a glyph to
 * its place on the line according to its kind. The last test draws the whole table and three lines
 * of text on a canvas_t with the same offsets and writes a PNG.
 */
#include "kerfwork/base/stroke_font.h"

#include "testing/source_tree.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace kerfwork {
namespace {

// Gives 26 punctuation characters including the space, 10 digits, 52 letters and 12 codes outside
// printable ASCII, 100 in all.
std::string all_codes()
{
  std::string codes = " !\"%&'()+,-./:;<=>?[\\]_{}~";
  for (char c = '0'; c <= '9'; ++c)
    codes += c;
  for (char c = 'A'; c <= 'Z'; ++c)
    codes += c;
  for (char c = 'a'; c <= 'z'; ++c)
    codes += c;
  for (unsigned char c : {0x1D, 0x9E, 0xA0, 0xA1, 0xA2, 0xA3, 0xA6, 0xA7, 0xA9, 0xAD, 0xAE, 0xAF})
    codes += static_cast<char>(c);
  return codes;
}

TEST(StrokeFont, HoldsExactlyTheHundredCodes)
{
  const std::string codes = all_codes();
  ASSERT_EQ(codes.size(), 100u);
  // Together with the lookups below this proves an exact match: the 100 distinct codes are all
  // found, so no entry is left for another one.
  EXPECT_EQ(stroke_font.size(), 100u);
  for (char c : codes)
    EXPECT_NE(find_glyph(c), nullptr) << static_cast<int>(static_cast<unsigned char>(c));
  for (char c : std::string("#$*@^`|"))
    EXPECT_EQ(find_glyph(c), nullptr) << c;
  for (int c = 0; c < 0x20; ++c)
    EXPECT_EQ(find_glyph(static_cast<char>(c)) != nullptr, c == 0x1D) << c;
}

TEST(StrokeFont, CodesSortAsUnsignedBytes)
{
  // As signed chars the codes from 0x80 up would be negative and sort before the ASCII ones, and
  // the last entry would be '~'.
  EXPECT_EQ(std::prev(stroke_font.end())->first, 0xAF);
  EXPECT_LT(stroke_font.find('~')->first, stroke_font.find(static_cast<char>(0xA0))->first);
}

TEST(StrokeFont, MetricsOfTheGivenGlyphs)
{
  struct Case {
    unsigned char code;
    int kind;
    double width, height;
  };
  const Case cases[] = {
    {'A', 0, 0.533651, 0.8},       {'1', 0, 0.177850, 0.8},       {'L', 0, 0.355299, 0.798997},
    {'I', 0, 0.000100, 0.8},       {'i', 0, 0.000100, 0.800753},  {'-', 1, 0.437426, 0.0},
    {'=', 1, 0.437426, 0.329061},  {'<', 1, 0.437426, 0.329061},  {'.', 0, 0.0, 0.054434},
    {'"', 2, 0.328559, 0.218688},  {' ', 0, 0.351185, 0.0},       {0xA7, 2, 0.276165, 0.262648},
  };
  for (const Case& c : cases) {
    const glyph_t& g = stroke_font.at(c.code);
    EXPECT_EQ(g.kind, c.kind) << c.code;
    // The table gives six decimals, so half a unit of the last one is the tolerance.
    EXPECT_NEAR(g.width, c.width, 5e-7) << c.code;
    EXPECT_NEAR(g.height, c.height, 5e-7) << c.code;
  }
  EXPECT_EQ(stroke_font.at('A').height, 0.8);
}

TEST(StrokeFont, DegreeRingAndSpace)
{
  const glyph_t& ring = stroke_font.at(0xA7);
  ASSERT_EQ(ring.strokes.size(), 1u);
  ASSERT_EQ(ring.strokes[0].size(), 11u);
  // The first point is repeated at the end to close the ring: eleven points make ten segments.
  EXPECT_EQ(ring.strokes[0].front(), ring.strokes[0].back());

  const glyph_t& space = stroke_font.at(' ');
  // Two strokes of one point each draw no line, but the distance between them gives the space its
  // width.
  ASSERT_EQ(space.strokes.size(), 2u);
  EXPECT_EQ(space.strokes[0].size(), 1u);
  EXPECT_EQ(space.strokes[1].size(), 1u);
}

TEST(StrokeFont, KindsOfTheListedCodes)
{
  // The kind selects the vertical placement: 0 stands on the baseline, 1 stays centred, 2 hangs
  // from the cap line and 3 is shifted down by a fixed 0.25.
  for (unsigned char c : {0x1D, 0x25, 0x2B, 0x2D, 0x3A, 0x3C, 0x3D, 0x3E, 0x7E, 0x9E, 0xA0, 0xA1, 0xA2,
                          0xA3, 0xA6, 0xAD, 0xAE, 0xAF})
    EXPECT_EQ(stroke_font.at(c).kind, 1) << int(c);
  for (unsigned char c : {0x22, 0x27, 0xA7})
    EXPECT_EQ(stroke_font.at(c).kind, 2) << int(c);
  for (int c : {'g', 'j', 'p', 'q', 'y'})
    EXPECT_EQ(stroke_font.at(c).kind, 3) << c;
  for (int c : {int('A'), int('a'), int('0'), int(','), 0xA9, int('('), int('_')})
    EXPECT_EQ(stroke_font.at(c).kind, 0) << c;
}

// Design rules for every glyph: centred on its origin, metrics matching the
// points, capitals and digits from the baseline to the cap line once placed.
TEST(StrokeFont, EveryGlyphIsCentredAndMeasured)
{
  for (const auto& [code, g] : stroke_font) {
    // The extremes start at the origin, so a glyph lying wholly to one side fails the centring
    // check: x from 0.1 to 0.5 would give 0 + 0.5.
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (const auto& stroke : g.strokes) {
      ASSERT_FALSE(stroke.empty()) << int(code);
      for (const vec_t<2>& p : stroke) {
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
      }
    }
    // The sum of the two extremes is twice the centre, so the centre may be off by at most
    // 0.00015.
    EXPECT_NEAR(x0 + x1, 0.0, 3e-4) << int(code);
    EXPECT_NEAR(y0 + y1, 0.0, 3e-4) << int(code);
    EXPECT_DOUBLE_EQ(g.width, x1 - x0) << int(code);
    EXPECT_DOUBLE_EQ(g.height, y1 - y0) << int(code);
    const bool cap_or_digit = std::isupper(code) || std::isdigit(code);
    if (cap_or_digit) {
      const double bottom = y0 + glyph_y_offset(g);
      EXPECT_NEAR(bottom, -0.4, 0.003) << code;
      EXPECT_NEAR(g.height, 0.8, 0.003) << code;
    }
  }
}

TEST(StrokeFont, PlacementByKind)
{
  const glyph_t& g = stroke_font.at('g');
  EXPECT_EQ(glyph_y_offset(g), -0.25);
  const glyph_t& comma = stroke_font.at(',');
  // Half the comma's height is about 0.1093, so its offset must be about -0.2907 to put its lower
  // end on the baseline.
  EXPECT_NEAR(-comma.height / 2 + glyph_y_offset(comma), -0.4, 1e-12);
  EXPECT_NEAR(comma.height, 0.218638, 5e-7);
  const glyph_t& quote = stroke_font.at('"');
  EXPECT_NEAR(quote.height / 2 + glyph_y_offset(quote), 0.4, 1e-12);
  EXPECT_EQ(glyph_y_offset(stroke_font.at('+')), 0.0);
  glyph_t odd = g;
  // A kind outside 0 to 3 is placed like a centred glyph.
  odd.kind = 7;
  EXPECT_EQ(glyph_y_offset(odd), 0.0);
}

TEST(StrokeFont, TextWidth)
{
  // Widths plus one gap between the two: 0.533651 + 0.3 + 0.0001 = 0.833751. With n glyphs there
  // are n - 1 gaps, which is why the empty text measures -0.3.
  EXPECT_NEAR(text_width("AI", 0.3), 0.833751, 5e-7);
  EXPECT_DOUBLE_EQ(text_width("A", 0.3), stroke_font.at('A').width);
  EXPECT_DOUBLE_EQ(text_width("", 0.3), -0.3);
}

TEST(StrokeFont, MissingCharacterIsReportedAndMeasuresOne)
{
  testing::internal::CaptureStdout();
  // Measuring stops at the first missing character: '|' is missing too, but just '#' is reported,
  // and the width found so far for 'A' is discarded.
  EXPECT_EQ(text_width("A#B|", 0.3), 1.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "# is not in the font set;\n");
}

// Renders the font for people to look at: one cell per glyph with its
// baseline (-0.4) and cap line (0.4), then a line of text spaced as labels are.
class canvas_t {
public:
  canvas_t(int width, int height) : width_(width), height_(height), rgb_(3 * width * height, 255) {}

  void line(double x0, double y0, double x1, double y1, unsigned char shade)
  {
    // Takes about two samples per pixel of length so that no gaps appear. At least one step keeps
    // the division below valid when both ends coincide.
    const int steps = std::max(1, static_cast<int>(std::hypot(x1 - x0, y1 - y0) * 2));
    for (int k = 0; k <= steps; ++k) {
      const double t = static_cast<double>(k) / steps;
      dot(x0 + t * (x1 - x0), y0 + t * (y1 - y0), shade);
    }
  }

  bool write(const std::string& path) const
  {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
      return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, so it is set before the writing calls,
    // and a failure there frees the structures and closes the file.
    if (setjmp(png_jmpbuf(png))) {
      png_destroy_write_struct(&png, &info);
      std::fclose(file);
      return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width_, height_, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height_; ++y)
      png_write_row(png, const_cast<png_bytep>(&rgb_[3 * y * width_]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the remaining buffered bytes, so a write error that shows up just here still
    // counts as failure.
    return std::fclose(file) == 0;
  }

private:
  // Darkens a block of 3 by 3 pixels around the rounded position and skips pixels outside the
  // picture, so lines may run over the edge.
  void dot(double x, double y, unsigned char shade)
  {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int px = static_cast<int>(std::lround(x)) + dx, py = static_cast<int>(std::lround(y)) + dy;
        if (px < 0 || py < 0 || px >= width_ || py >= height_)
          continue;
        for (int k = 0; k < 3; ++k) {
          unsigned char& v = rgb_[3 * (py * width_ + px) + k];
          // The darker value wins, so crossing a grey guide line never lightens the ink, whatever
          // the drawing order.
          v = std::min(v, shade);
        }
      }
  }

  int width_, height_;
  std::vector<unsigned char> rgb_;
};

// Despite its name, base_y is the picture row of glyph height 0, halfway between baseline and cap
// line. Heights are subtracted because picture rows grow downwards. A stroke of one point has no
// segment and draws nothing.
void draw_glyph(canvas_t& canvas, const glyph_t& g, double cx, double base_y, double scale)
{
  const double offset = glyph_y_offset(g);
  for (const auto& stroke : g.strokes)
    for (std::size_t k = 0; k + 1 < stroke.size(); ++k)
      canvas.line(cx + scale * stroke[k].x(), base_y - scale * (stroke[k].y() + offset),
                  cx + scale * stroke[k + 1].x(), base_y - scale * (stroke[k + 1].y() + offset), 0);
}

TEST(StrokeFont, RendersToAPicture)
{
  const double scale = 100.0;
  const int cell = 130, columns = 10, rows = 10, text_height = 300;
  canvas_t canvas(cell * columns, cell * rows + text_height);
  int n = 0;
  for (const auto& [code, g] : stroke_font) {
    const double cx = (n % columns + 0.5) * cell;
    const double cy = (n / columns + 0.5) * cell;
    // At 100 pixels per unit the baseline (-0.4) lies 40 pixels below the centre and the cap line
    // (0.4) 40 above; the lighter line marks the middle.
    canvas.line(cx - 50, cy + 40, cx + 50, cy + 40, 190);
    canvas.line(cx - 50, cy - 40, cx + 50, cy - 40, 190);
    canvas.line(cx - 50, cy, cx + 50, cy, 230);
    draw_glyph(canvas, g, cx, cy, scale);
    ++n;
  }
  // The literal is split after \xA1 because a hex escape takes in all hex digits that follow, so
  // the 0 of "0.5" would become part of it.
  const std::string lines[] = {"The quick brown fox, (jumps) over", "\"lazy\" dogs: 1+2=3; 4<5>6 ~7_8 [a] {b} %&?!",
                               "15\xA7 \xA1""0.5 \xA2 \xA3 \xA6 \xA9x \xADy \xAEz\xAF \x9E \xA0 \x1D"};
  const double small = 45.0;
  for (int l = 0; l < 3; ++l) {
    const double base_y = rows * cell + 70 + 90 * l;
    double x = 20;
    const glyph_t* previous = nullptr;
    for (char c : lines[l]) {
      const glyph_t* g = find_glyph(c);
      ASSERT_NE(g, nullptr) << c;
      // x is the centre of a glyph, so a step is half the previous width, the gap and half the new
      // width. The first glyph moves by half its own width so that its left edge is at 20.
      if (previous)
        x += small * (previous->width / 2 + 0.3 + g->width / 2);
      else
        x += small * g->width / 2;
      draw_glyph(canvas, *g, x, base_y, small);
      previous = g;
    }
  }
  // Pictures for people to look at all go to <build folder>/test-pictures.
  const std::filesystem::path folder = quillon::test::binaryDir() / "test-pictures";
  // Must come before the write, since fopen does not create missing folders.
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(canvas.write((folder / "stroke_font.png").string()));
}

}  // namespace
}  // namespace kerfwork
