// Layer pages of a lattice fill: cells of the current layer over the grey
// cells of the previous one, node labels, a legend cell with its dimensions
// and the interlayer spacing.

#include "kerfwork/lattice/lattice_layers.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/file_util.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/stroke_font.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/lattice/crystallize.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

namespace kerfwork {

namespace {

// Draws a lattice fill page by page, from the highest layer down, and writes the pages or hands
// them to a sink. One page frame, computed before the first page, fixes the scale and the cell
// half sizes that cells, labels and legend then share. The nodes are sorted so that each layer is
// one run, and a change of the third index closes a page. The outlines of the layer just finished
// are kept and drawn first on the next page, so one drawing object serves the whole job. The
// legend helpers work only from the numbers they are given.
const vec_t<3> black(0.0, 0.0, 0.0);
const vec_t<3> legend_red(1.0, 0.0, 0.0);
const vec_t<3> extension_grey(0.5, 0.5, 0.5);
const vec_t<3> cell_magenta(255.0, 0.0, 255.0);
const vec_t<3> previous_grey(0.93, 0.93, 0.93);
const vec_t<2> along_x(1.0, 0.0);
const vec_t<2> upwards(0.0, 1.0);

// Three significant digits in the default notation, then the units.
std::string length_text(double value, const std::string& units)
{
  // Precision 3 without a fixed format drops trailing zeros and turns to an exponent for large
  // values: 12.345 becomes 12.3, 0.5 stays 0.5 and 1234 becomes 1.23e+03.
  std::ostringstream out;
  out.precision(3);
  out << value << units;
  return out.str();
}

poly_t rectangle(double cx, double cy, double hx, double hy)
{
  return {{cx - hx, cy - hy}, {cx + hx, cy - hy}, {cx + hx, cy + hy}, {cx - hx, cy + hy}, {cx - hx, cy - hy}};
}

// Seven points, the last repeating the first: corners at 30°, 90°, ... on the
// ellipse of half axes hx, hy.
poly_t hexagon(double cx, double cy, double hx, double hy)
{
  // The closing point depends on t, a sum of six rounded steps, ending no higher than the loop
  // bound. A step or bound written with different digits could lose it and leave the outline open.
  poly_t hex;
  for (double t = 0; t <= 6.283185307179586; t += 1.0471975511965976) {
    const double theta = t + 0.5235987755982988;
    hex.push_back({cx + hx * std::cos(theta), cy + hy * std::sin(theta)});
  }
  return hex;
}

// A horizontal dimension line at y from xl to xr with open arrowheads.
poly_t horizontal_dimension(double xl, double xr, double y)
{
  // One unbroken stroke: each arrowhead is drawn leg, tip, other leg, so the path goes back to the
  // left tip before it runs to the right one. The legs have a fixed page length, whatever the
  // scale of the legend.
  const double h = 0.025;
  return {{xl + h, y - h}, {xl, y}, {xl + h, y + h}, {xl, y}, {xr, y}, {xr - h, y - h}, {xr, y}, {xr - h, y + h}};
}

// A vertical dimension line at x from yt down to yb with open arrowheads.
poly_t vertical_dimension(double x, double yt, double yb)
{
  const double h = 0.025;
  return {{x - h, yt - h}, {x, yt}, {x + h, yt - h}, {x, yt}, {x, yb}, {x - h, yb + h}, {x, yb}, {x + h, yb + h}};
}

void add_legend_text(line_drawing_t& drawing, const std::string& text, const vec_t<2>& at, const vec_t<2>& direction)
{
  drawing.add_text(text, legend_red, at, 0.1, direction, 1);
}

// The page geometry shared by every node of the drawing.
struct page_frame_t {
  // Lengths on the page, except final_scale, which takes lattice positions to model lengths. hx
  // and hy are half the width and height of a node's cell, already multiplied by to_page.
  double page_width = 0, page_height = 0, margins = 0;
  double to_page = 0;  // W / diag: page length per model length
  double hx = 0, hy = 0;
  vec_t<3> final_scale;
  bool hexagonal = false;
};

// A node mesh without extent across the layers has cells of no size, and
// one without finite extent cells of no finite size: neither can be drawn.
void check_node_extent(const vec_t<3>& e)
{
  // The negated comparisons also reject NaN, which fails every comparison. A node flat along z
  // passes; extents (0, 0, 2) have a length of 2 but are rejected, because the cell would have
  // neither width nor height on the page.
  const double extent = length(e);
  if (!(extent > 0) || !std::isfinite(extent) || !(std::max(e[0], e[1]) > 0))
    throw data_error("lattice layers: the node mesh has no finite extent across the layers");
}

page_frame_t page_frame(prop_manager& props, const mesh_t& mesh, const mesh_t& node_mesh)
{
  page_frame_t frame;
  frame.page_width = props.get<double>("page_width");
  frame.page_height = props.get<double>("page_height");
  frame.margins = props.get<double>("page_margins");
  frame.final_scale = props.get<vec_t<3>>("final_lattice_scale");
  frame.hexagonal = props.get<std::string>("lattice_type") == "HCP";
  const double diag = length(mesh_bounding_box(mesh).dims());
  if (!(diag > 0) || !std::isfinite(diag))
    throw data_error("lattice layers: the model mesh has no finite extent");
  // The smaller of the two ratios keeps the whole diagonal within both sides: a page of 8.5 x 11
  // with margins 1 and a diagonal of 15 gives min(7.5, 10) / 15 = 0.5.
  frame.to_page = std::min(frame.page_width - frame.margins, frame.page_height - frame.margins) / diag;

  // The box is aligned with the axes, so the turn has to come before the measuring. It is done on
  // a copy, as the caller's node mesh must stay unchanged.
  mesh_t turned = node_mesh;
  rotate_mesh(turned, plane_frame(props.get<vec_t<3>>("node_plane_normal"), props.get<vec_t<3>>("node_plane_up")),
              vec_t<3>());
  const vec_t<3> dims = mesh_bounding_box(turned).dims();
  check_node_extent(dims);
  // Scales the largest of the three extents to size, even when that is the one across the layers.
  // With extents (4, 2, 1), size 2 and to_page 0.5, f is 0.5, hx is 0.5 and hy is 0.25.
  const double f = props.get<double>("size") / std::max(dims[0], std::max(dims[1], dims[2]));
  frame.hx = 0.5 * f * dims[0] * frame.to_page;
  frame.hy = 0.5 * f * dims[1] * frame.to_page;
  return frame;
}

vec_t<2> page_point(const page_frame_t& frame, const vec_t<3>& position)
{
  // Lattice coordinate 0 falls on the page centre. The position must be multiplied by final_scale
  // first, because to_page applies to model lengths: x = 3 at scale 1 and to_page 0.5 lies 1.5
  // right of the centre.
  return {frame.page_width / 2 + frame.final_scale[0] * position[0] * frame.to_page,
          frame.page_height / 2 + frame.final_scale[1] * position[1] * frame.to_page};
}

// Adds node n's label "i:j", as large as its cell allows, along the cell's
// longer side.
void add_node_label(line_drawing_t& drawing, const vec_t<3, int>& n, const vec_t<2>& at, const page_frame_t& frame,
                    double unit_conversion)
{
  const std::string label = std::to_string(n[0]) + ":" + std::to_string(n[1]);
  // The factor favours horizontal text for nearly square cells: with hx = 0.96 and hy = 1 the
  // label still runs along x, and long_half is then the slightly shorter side.
  const bool up = 0.95 * std::abs(frame.hy) >= std::abs(frame.hx);
  const double long_half = up ? frame.hy : frame.hx, short_half = up ? frame.hx : frame.hy;
  const double width = text_width(label, 0.3);
  // The smallest limit wins. The first and last keep the text within 90% of the cell's full sides
  // (1.8 half sizes), so a cell with no height or no width gets a label of size 0.
  const double size = std::min({std::abs(1.8 * long_half / width), std::abs(64 * long_half / unit_conversion),
                                std::abs(1.8 * short_half / 0.8)});
  drawing.add_text(label, black, at, size, up ? upwards : along_x, 1);
}

void add_legend(line_drawing_t& drawing, const page_frame_t& frame, double spacing, const std::string& units)
{
  const double x0 = frame.page_width + 0.25 * frame.margins, y0 = -0.25 * frame.margins;
  // The half sizes carry the sign of the size key; the legend needs them as plain lengths.
  const double a = std::abs(frame.hx), b = std::abs(frame.hy);
  if (frame.hexagonal)
    draw_hex_legend(drawing, x0, y0, a, b, hex_legend_scale(a, b, spacing, frame.margins), spacing, units);
  else
    draw_square_legend(drawing, x0, y0, a, b, square_legend_scale(a, b, frame.margins), units);
}

}  // namespace

double square_legend_scale(double a, double b, double margins) { return 0.33 * margins / std::max(2 * a, 2 * b); }

double hex_legend_scale(double a, double b, double spacing, double margins)
{
  // With each hexagon taken as 2a wide, the group drawn by draw_hex_legend spans 2D + 2ka = (4a +
  // spacing) k across; 4b + spacing likewise bounds its height. For a = 0.5, b = 0.4, spacing 0.2
  // and margins 1, k = 0.33 / 2.2 = 0.15.
  return 0.33 * margins / std::max(std::abs(4 * a + spacing), std::abs(4 * b + spacing));
}

void draw_square_legend(line_drawing_t& drawing, double x0, double y0, double a, double b, double k,
                        const std::string& units)
{
  const double xl = x0 - k * a, xr = x0 + k * a, yt = y0 + k * b, yb = y0 - k * b;
  drawing.add_polyline({{xl, yt}, {xr, yt}, {xr, yb}, {xl, yb}, {xl, yt}}, black);
  const double y1 = yb - 0.1;
  drawing.add_polyline(horizontal_dimension(xl, xr, y1), black);
  add_legend_text(drawing, length_text(a, units), {x0, y1 - 0.15}, along_x);
  const double x1 = xl - 0.1;
  drawing.add_polyline(vertical_dimension(x1, yt, yb), black);
  add_legend_text(drawing, length_text(b, units), {x1 - 0.15, y0}, upwards);
}

void draw_hex_legend(line_drawing_t& drawing, double x0, double y0, double a, double b, double k, double sp,
                     const std::string& units)
{
  // For a = b the three centres form an equilateral triangle: a = b = 1, sp = 0 and k = 1 give D =
  // 1 and V = 0.866, and the top centre lies sqrt(1 + 3) = 2 from each lower one, the same as 2D.
  const double D = (a + sp / 2) * k, V = std::numbers::sqrt3 / 2 * (b + sp / 2) * k;
  const vec_t<2> top(x0, y0 + V), right(x0 + D, y0 - V), left(x0 - D, y0 - V);
  for (const vec_t<2>& c : {top, right, left})
    drawing.add_polyline(hexagon(c.x(), c.y(), k * a, k * b), black);

  // Starts from the bottom of the lower row, so the dimension line clears the hexagons. The
  // extension lines reach up to the centres because the distance shown is from centre to centre.
  const double y1 = y0 - V - k * b - 0.1, xl = x0 - D, xr = x0 + D;
  drawing.add_polyline(horizontal_dimension(xl, xr, y1), black);
  drawing.add_polyline({{xr, y1 - 0.025}, right}, extension_grey);
  drawing.add_polyline({{xl, y1 - 0.025}, left}, extension_grey);
  add_legend_text(drawing, length_text(2 * D, units), {x0, y1 - 0.15}, along_x);

  const double x1 = x0 - D - k * a - 0.1, yt = y0 + V, yb = y0 - V;
  drawing.add_polyline(vertical_dimension(x1, yt, yb), black);
  drawing.add_polyline({{x1 - 0.025, yt}, top}, extension_grey);
  drawing.add_polyline({{x1 - 0.025, yb}, left}, extension_grey);
  add_legend_text(drawing, length_text(2 * V, units), {x1 - 0.15, y0}, upwards);
}

void build_lattice_layer_pages(const std::shared_ptr<prop_manager>& props, const mesh_t& mesh,
                               const mesh_t& node_mesh, const node_set& nodes, const crystal_t& lattice,
                               const layer_page_sink_t& sink)
{
  if (nodes.empty())
    return;
  std::vector<vec_t<3, int>> sorted(nodes.begin(), nodes.end());
  // The page loop starts a new page whenever the third index changes, so nodes of one layer must
  // be adjacent; unsorted, a layer would be split over several pages.
  std::sort(sorted.begin(), sorted.end(), node_index_greater);
  const std::string units = props->get<std::string>("units");
  const double unit_conversion = props->get<double>("unit_conversion");
  const double spacing = props->get<double>("spacing");
  const page_frame_t frame = page_frame(*props, mesh, node_mesh);

  // The interlayer text, the same on every page, when there are two layers.
  std::string interlayer;
  // Finds the next layer that holds nodes, which need not be the next index: with layers 5 and 3
  // the text gives the distance across the gap. Only the top two occupied layers are measured.
  const auto second_layer = std::find_if(sorted.begin(), sorted.end(),
                                         [&](const vec_t<3, int>& n) { return n[2] != sorted.front()[2]; });
  if (second_layer != sorted.end()) {
    const auto z = [&](const vec_t<3, int>& n) { return lattice.node_position(n[0], n[1], n[2])[2]; };
    interlayer = "interlayer spacing: " +
                 length_text(std::abs((z(sorted.front()) - z(*second_layer)) * frame.final_scale[2]), units);
  }

  line_drawing_t drawing(props);
  drawing.size = vec_t<2>(frame.page_width, frame.page_height);
  drawing.margin = vec_t<2>(frame.margins, frame.margins);
  polys_t current, previous;
  int page = 0;
  // The order matters: the sink must see the page before it is cleared, and the swap must precede
  // the clear so that the finished layer survives as previous. The grey outlines go in at once,
  // ahead of the next layer's cells, which are therefore added over them. The sink gets a
  // reference to the reused drawing and must copy whatever it wants to keep.
  const auto finish_page = [&] {
    add_legend(drawing, frame, spacing, units);
    if (!interlayer.empty())
      drawing.add_text(interlayer, black, {frame.page_width + 0.8 * frame.margins, -0.8 * frame.margins}, 0.1,
                       along_x, 2);
    sink(drawing, page++);
    drawing.polylines.clear();
    drawing.colors.clear();
    previous.swap(current);
    current.clear();
    for (const poly_t& outline : previous)
      drawing.add_polyline(outline, previous_grey);
  };

  int layer = sorted.front()[2];
  for (const vec_t<3, int>& n : sorted) {
    if (n[2] != layer) {
      finish_page();
      layer = n[2];
    }
    const vec_t<2> at = page_point(frame, lattice.node_position(n[0], n[1], n[2]));
    poly_t cell = frame.hexagonal ? hexagon(at.x(), at.y(), frame.hx, frame.hy)
                                  : rectangle(at.x(), at.y(), frame.hx, frame.hy);
    drawing.add_polyline(cell, cell_magenta);
    add_node_label(drawing, n, at, frame, unit_conversion);
    // Moved only after the drawing has taken the outline, since cell is not usable afterwards.
    current.push_back(std::move(cell));
  }
  // The loop closes a page only on meeting a node of another layer, so the last layer is closed
  // here.
  finish_page();
}

void print_lattice_layers(const std::shared_ptr<prop_manager>& props, const mesh_ptr& mesh, const mesh_t& node_mesh,
                          const node_set& nodes, const std::shared_ptr<crystal_t>& lattice,
                          const std::string& directory, const std::string& name)
{
  const std::string format_name = props->get<std::string>("format");
  // Comes before the null check, so a null mesh or lattice is accepted when there is nothing to
  // draw. The format key is read even for an empty fill.
  if (format_name == "none" || nodes.empty())
    return;
  if (!mesh || !lattice)
    throw data_error("print_lattice_layers: no mesh or no lattice");
  const std::string base = path_join(directory, name);
  build_lattice_layer_pages(props, *mesh, node_mesh, nodes, *lattice, [&](const line_drawing_t& page, int number) {
    // Number 0 is the highest layer: the name part gives part-0, part-1 and so on downwards. Each
    // page is written before the next is built, so a later failure leaves the earlier pages in
    // place.
    const std::string page_name = format("%s-%d", base.c_str(), number);
    write_drawing_as(page, page_name, format_name, vec_t<2>(), false);
  });
}

}  // namespace kerfwork
