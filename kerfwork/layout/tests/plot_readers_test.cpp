// Real readers accept the files: a sample cutting plan written through each
// plotter is read back by Ghostscript (EPS) and by a reader that follows the
// DXF group-code rules on its own.

#include "kerfwork/layout/dxf_plotter.h"
#include "kerfwork/layout/plot_file_sections.h"
#include "kerfwork/layout/plot_shapes.h"
#include "kerfwork/layout/plot_text.h"
#include "kerfwork/layout/ps_plotter.h"
#include "testing/dxf_reader.h"
#include "testing/required_tools.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kerfwork {
namespace {

namespace fs = std::filesystem;
using test::dxf_drawing;
using test::dxf_line;
using test::read_dxf;

const vec_t<2> sheet_size(4, 3), sheet_margin(0.5, 0.5);
const double points_per_inch = 72;
const poly_t part_outline = {{0.5, 0.5}, {2, 0.5}, {2, 2}, {0.5, 2}, {0.5, 0.5}};

polys_t label_strokes()
{
  mat_t<3, 3, double> m = mat_t<3, 3, double>::id();
  m.scale(0.4, 0.4);
  polys_t strokes;
  plot_text(m, "69", strokes);
  return strokes;
}

// A sheet as the printing code draws one: the magenta frame, a blue part
// outline to cut, and a red label placed with push/translate/rotate/pop.
void draw_sample(plotter_t& plotter)
{
  plot_rectangle(plotter, 0, 0, sheet_size.x(), sheet_size.y(), sheet_margin.x(), sheet_margin.y(),
                 points_per_inch);
  plotter.set_color({0, 0, 1});
  plot_polyline(plotter, part_outline, points_per_inch, {0, 0});
  plotter.push();
  plotter.translate(vec_t<2>(2.75, 1.25) * points_per_inch);
  plotter.rotate(30);
  plotter.set_color({1, 0, 0});
  for (const poly_t& stroke : label_strokes())
    plot_polyline(plotter, stroke, points_per_inch, {0, 0});
  plotter.pop();
}

std::string read_text(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs Ghostscript on the EPS, its messages into `log`. The EPS leaves
// showpage to the program that imports it, so the reader calls the real one
// afterwards, as an importer does.
int run_ghostscript(const std::string& device_args, const fs::path& eps, const fs::path& log)
{
  const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE " + device_args + " -dEPSCrop '" +
                              eps.string() + "' -c 'systemdict /showpage get exec' >'" +
                              log.string() + "' 2>&1";
  return std::system(command.c_str());
}

struct rgb_image {
  unsigned width = 0, height = 0;
  std::vector<unsigned char> pixels;

  int count(bool (*match)(int r, int g, int b)) const
  {
    int n = 0;
    for (std::size_t i = 0; i + 2 < pixels.size(); i += 3)
      n += match(pixels[i], pixels[i + 1], pixels[i + 2]) ? 1 : 0;
    return n;
  }
};

std::optional<rgb_image> read_png(const fs::path& path)
{
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  rgb_image out;
  out.width = image.width;
  out.height = image.height;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

fs::path write_sample_eps(const fs::path& folder)
{
  const fs::path eps = folder / "sample.eps";
  std::FILE* file = std::fopen(eps.c_str(), "w");
  EXPECT_NE(file, nullptr);
  write_eps_header(file, sheet_size, sheet_margin, points_per_inch, 0, false);
  ps_plotter_t plotter(file);
  draw_sample(plotter);
  write_eps_footer(file);
  std::fclose(file);
  return eps;
}

TEST(PlotReaders, GhostscriptRendersTheEpsOnItsBoundingBox)
{
  if (!quillon::test::toolInstalled("gs"))
    GTEST_SKIP() << "Ghostscript (gs) is not installed";
  const quillon::test::TempFolder folder;
  const fs::path eps = write_sample_eps(folder.path());
  const fs::path png = folder / "sample.png", log = folder / "sample-png.log";

  // At 72 dpi one pixel is one point: the page is the declared 360 x 288 box.
  ASSERT_EQ(run_ghostscript("-sDEVICE=png16m -r72 -sOutputFile='" + png.string() + "'", eps, log), 0)
    << read_text(log);
  EXPECT_EQ(read_text(log), "");
  const std::optional<rgb_image> image = read_png(png);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 360u);
  EXPECT_EQ(image->height, 288u);
  // Every colour reaches the page.
  EXPECT_GT(image->count([](int r, int g, int b) { return r > 200 && g < 60 && b > 200; }), 500);
  EXPECT_GT(image->count([](int r, int g, int b) { return r < 60 && g < 60 && b > 200; }), 300);
  EXPECT_GT(image->count([](int r, int g, int b) { return r > 200 && g < 60 && b < 60; }), 20);
}

TEST(PlotReaders, GhostscriptFindsTheMarksInsideTheDeclaredBox)
{
  if (!quillon::test::toolInstalled("gs"))
    GTEST_SKIP() << "Ghostscript (gs) is not installed";
  const quillon::test::TempFolder folder;
  const fs::path eps = write_sample_eps(folder.path());
  const fs::path log = folder / "sample-bbox.log";
  ASSERT_EQ(run_ghostscript("-sDEVICE=bbox", eps, log), 0) << read_text(log);

  const std::string text = read_text(log);
  const std::size_t at = text.find("%%HiResBoundingBox:");
  ASSERT_NE(at, std::string::npos) << text;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ASSERT_EQ(std::sscanf(text.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &x0, &y0, &x1, &y1),
            4)
    << text;
  // The frame lies a quarter inch outside the sheet, inside the half-inch
  // margin of the 360 x 288 page: (18, 18) to (342, 270).
  EXPECT_NEAR(x0, 18, 0.5);
  EXPECT_NEAR(y0, 18, 0.5);
  EXPECT_NEAR(x1, 342, 0.5);
  EXPECT_NEAR(y1, 270, 0.5);
}

// --- DXF -------------------------------------------------------------------

TEST(PlotReaders, DxfReaderRejectsBrokenFiles)
{
  const char* const broken[] = {
    "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n",                          // no EOF
    "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n",                          // value missing
    "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nx\n62\n1\n10\n1,5\n20\n0\n11\n0\n21\n0\n0\nENDSEC\n0\nEOF\n",
    "SECTION\n",
    "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n1\n0\nENDSEC\n0\nEOF\n",                   // no entities
    "0\nSECTION\n2\nTABLES\n0\nLAYER\n2\ncut\n62\nblue\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n",
  };
  for (const char* text : broken)
    EXPECT_NE(read_dxf(text).error, "") << text;
  EXPECT_EQ(read_dxf("0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n").error, "");
}

TEST(PlotReaders, DxfFileHoldsTheCutOnTheToolPathTheFrameOnItsOwnAndTheRestAsAnnotation)
{
  const quillon::test::TempFolder folder;
  const fs::path dxf = folder / "sample.dxf";
  std::FILE* file = std::fopen(dxf.c_str(), "w");
  ASSERT_NE(file, nullptr);
  write_dxf_header(file);
  dxf_plotter_t plotter(file);
  draw_sample(plotter);
  write_dxf_footer(file);
  std::fclose(file);

  const dxf_drawing drawing = read_dxf(read_text(dxf));
  ASSERT_EQ(drawing.error, "");

  EXPECT_EQ(drawing.header.at("$INSUNITS"), "1");
  std::vector<dxf_line> cut, frame, notes;
  for (const dxf_line& line : drawing.lines) {
    EXPECT_EQ(drawing.layers.at(line.layer), line.color);
    if (line.layer == "tool_path") {
      EXPECT_EQ(line.color, 5);
      cut.push_back(line);
    } else if (line.layer == "sheet_outline") {
      EXPECT_EQ(line.color, 6);
      frame.push_back(line);
    } else {
      EXPECT_EQ(line.layer, "annotation");
      EXPECT_EQ(line.color, 1);
      notes.push_back(line);
    }
  }

  // The part outline, edge by edge, in inches.
  ASSERT_EQ(cut.size(), 4u);
  for (std::size_t i = 0; i < cut.size(); ++i) {
    EXPECT_EQ(cut[i].from, part_outline[i]) << i;
    EXPECT_EQ(cut[i].to, part_outline[i + 1]) << i;
  }

  // The four frame edges on the sheet's layer, and one line per label
  // segment, the label turned about its anchor after the frame.
  ASSERT_EQ(frame.size(), 4u);
  EXPECT_EQ(frame[0].from, vec_t<2>(-0.25, -0.25));
  EXPECT_EQ(frame[1].to, vec_t<2>(4.25, 3.25));
  std::size_t label_segments = 0;
  for (const poly_t& stroke : label_strokes())
    label_segments += stroke.empty() ? 0 : stroke.size() - 1;
  ASSERT_EQ(notes.size(), label_segments);
  const vec_t<2> anchor(2.75, 1.25);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    EXPECT_LT(length(notes[i].from - anchor), 1.0) << i;
    EXPECT_LT(length(notes[i].to - anchor), 1.0) << i;
  }
}

}  // namespace
}  // namespace kerfwork
