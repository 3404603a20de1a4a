// The cores tool's files: cut-part pages, the grid drawing (one file or
// stock-sized tiles) and the lengths pages.

#include "kerfwork/lattice/core_files.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/file_util.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"
#include "kerfwork/base/stroke_font.h"
#include "kerfwork/geom/colors.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/polygon_offset.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/lattice/crystal.h"
#include "kerfwork/layout/sheet_print.h"
#include "kerfwork/mesh/coordinate_check.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/mesh/mesh_outline.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace kerfwork {

namespace {

// Draws computed cores and writes the drawings to files, and declares the keys this needs.
// write_cores drives it: a cutfile run first prints the last layout's sheets, then the mesh
// outline opens the grid drawing, and one loop over the cores adds a mark to the grid and, for
// other runs, a column to the lengths drawing. The helpers append to the drawing they are given,
// in whatever coordinates suit them, and normalize_drawing moves the result to the origin before
// it is written. The grid goes out last, whole or through write_grid_tiles.
template <prop_value T>
void declare_host_key(prop_manager& props, const char* name, const T& default_value, int level, const char* unit,
                      const char* help)
{
  auto prop = props.add_prop(name, default_value, true);
  prop->level = level;
  prop->set_unit(unit).set_help(help);
}

// Shifts the polylines so that their box starts at the origin; the page
// becomes the box (nothing for an empty drawing).
void normalize_drawing(line_drawing_t& drawing)
{
  // Only polylines are measured, and the shift has to wait until the whole box is known. A drawing
  // from y = -140 to 0 ends up from 0 to 140.
  box_t<2> box;
  for (const poly_t& line : drawing.polylines)
    for (const vec_t<2>& p : line)
      box.extend(p);
  drawing.size = box.dims();
  if (box.empty())
    return;
  for (poly_t& line : drawing.polylines)
    for (vec_t<2>& p : line)
      p -= box.min;
}

// Lets one drawing object serve page after page; the colours go with the lines so that no entry of
// the last page stays behind.
void start_drawing(line_drawing_t& drawing, const vec_t<2>& size, double margin)
{
  drawing.size = size;
  drawing.margin = {margin, margin};
  drawing.polylines.clear();
  drawing.colors.clear();
}

// 75 gives 2, 100 gives 3 and 0 gives 0. draw_core_mark divides by the result, which is fine for
// write_cores because without cores it draws no mark.
int decimal_digits(std::size_t n)
{
  int digits = 0;
  for (; n > 0; n /= 10)
    ++digits;
  return digits;
}

// The polyline of n points p + r (cos t, sin t), t = 0, step, 2 step, ...
poly_t circle_points(const vec_t<2>& p, double r, int n, double step)
{
  // The ring closes only when the last step completes the turn; n counts points, not sides.
  poly_t circle;
  for (int i = 0; i < n; ++i)
    circle.push_back(p + r * vec_t<2>(std::cos(i * step), std::sin(i * step)));
  return circle;
}

// The grid drawing cut into tiles of stock_width x stock_height, registration
// crosses every half stock side where a tile corner or edge lies. Loops run
// on integer counts, so a stock side tiny next to the drawing cannot stall
// them, and both counts are bounded before anything is drawn.
void write_grid_tiles(line_drawing_t& grid, const std::string& grid_name, const std::string& format,
                      double unit_conversion, double sw, double sh)
{
  // The drawing's own extent is taken now because grid.size is overwritten with the tile size
  // below.
  const double w = grid.size.x(), h = grid.size.y();
  // Written as negated comparisons so that a NaN stock side is refused as well.
  if (!(sw > 0) || !(sh > 0) || !std::isfinite(sw) || !std::isfinite(sh))
    throw data_error(kerfwork::format("write_cores: cannot tile the grid drawing on stock of %g x %g", sw, sh));
  // Counts stay in double until they are bounded, since a huge quotient would not fit an int. For
  // w = 100 and sw = 48 there are 3 tile columns and 2 * 3 + 1 = 7 cross columns, 24 apart.
  const double columns = std::floor(w / sw) + 1, rows = std::floor(h / sh) + 1;
  const double cross_columns = 2 * std::ceil(w / sw) + 1, cross_rows = 2 * std::ceil(h / sh) + 1;
  if (!(columns * rows <= max_fill_nodes) || !(cross_columns * cross_rows <= max_fill_nodes))
    throw data_error(kerfwork::format("write_cores: the grid drawing of %g x %g needs more than %d tiles of %g x %g",
                                 w, h, max_fill_nodes, sw, sh));
  // The cross size, 1 unit at the default unit_conversion of 72. Each tile page is larger than the
  // stock by this much, and the crosses are shifted by half of it so that those on the border fit.
  const double m = 72 / unit_conversion;
  grid.size = {sw + m, sh + m};
  // Positions where both counts are odd are tile centres and get no cross. The crosses join the
  // shared drawing, so all must be in place before the first tile is written.
  for (int iy = 0; iy < int(cross_rows); ++iy)
    for (int ix = 0; ix < int(cross_columns); ++ix)
      if (iy % 2 == 0 || ix % 2 == 0)
        draw_registration_cross(grid, {ix * sw / 2 + m / 2, iy * sh / 2 + m / 2}, m);
  // The extra tests stop a rounded count from producing a tile that starts beyond the drawing. A
  // drawing exactly 96 wide on stock of 48 still gets a third column, starting on its edge.
  for (int iy = 0; iy < int(rows) && iy * sh <= h; ++iy)
    for (int ix = 0; ix < int(columns) && ix * sw <= w; ++ix) {
      const double x = ix * sw, y = iy * sh;
      // Rows are numbered from the top while y grows upwards: with h = 50 and sh = 24, the tiles
      // at y = 0, 24 and 48 become r2, r1 and r0.
      write_drawing_as(grid, kerfwork::format("%s-r%d-c%d", grid_name.c_str(), int((h - y) / sh), int(x / sw)), format,
                    {x, y}, true);
    }
}

}  // namespace

void add_core_host_properties(prop_manager& props)
{
  declare_host_key(props, "output_type", std::string("lengths"), 2, "",
                   "'cutfile' writes the cut parts of the cores; anything else a drawing of their lengths");
  declare_host_key(props, "core_stock_width", 24.0, 3, "in", "width of the stock out of which the cores are cut");
  declare_host_key(props, "core_stock_height", 12.0, 3, "in", "height of the stock out of which the cores are cut");
  declare_host_key(props, "core_stock_depth", 0.25, 3, "in", "width of every core across the stick");
  declare_host_key(props, "make_string_channel", true, 3, "", "cut a channel from each core's end to its hang hole");
  declare_host_key(props, "string_channel_width", 0.04, 3, "in", "width of the string channel");
  declare_host_key(props, "hang_hole_diameter", 0.0625, 3, "in", "diameter of the holes the string runs through");
  declare_host_key(props, "output_mark_dim", 0.25, 3, "in", "size of each core's mark in the grid drawing");
  declare_host_key(props, "secondary_output_mark_dim", 0.125, 3, "in",
                   "size of the circle of a cross+circle mark in the grid drawing");
  declare_host_key(props, "output_mark_type", std::string("cross+circle"), 3, "",
                   "mark of each core in the grid drawing: cross+circle, cross, circle or square");
  declare_host_key(props, "grid_outline_offset", 0.25, 3, "in",
                   "distance of the mesh outline beyond the marks in the grid drawing");
  declare_host_key(props, "page_margins", 1.0, 4, "in", "margins around the border of an eps page");
  // The last argument is false here but true for the other keys; it has to agree with any other
  // declaration of the same key in the manager.
  auto format_prop = props.add_enum_prop("format", {"eps", "pdf", "dxf", "none"}, "eps", false);
  format_prop->level = 4;
  props.add_prop("unit_conversion", 72.0, true)->level = 1;
  declare_host_key(props, "stock_width", 48.0, 3, "in", "width of each piece of stock out of which the parts will be cut");
  // The minimum still admits 0, which write_grid_tiles then refuses when the grid has to be tiled.
  props.get_prop<double>("stock_width")->set_min(0.0);
  declare_host_key(props, "stock_height", 24.0, 3, "in",
                   "height of each piece of stock out of which the parts will be cut");
  props.get_prop<double>("stock_height")->set_min(0.0);
}

// Gives x along up and y along n x up, measured from the plane's point. With the default vectors
// and that point at the origin, a string through (2, 3) lands at (3, -2). The outline has to use
// this same frame or the marks would not sit on it.
vec_t<2> core_t::plane_position(const plane_t& plane, const vec_t<3>& up) const
{
  const vec_t<3> d = line_plane_intersection(plane, string_segment.p0, string_segment.p1) - plane.o;
  return {dot(d, up), dot(d, cross(plane.n, up))};
}

void draw_projected_outline(line_drawing_t& drawing, const mesh_t& mesh, const vec_t<3>& point,
                            const vec_t<3>& normal, const vec_t<3>& axis, double offset)
{
  // At a right angle a mitred corner moves by sqrt 2 times the offset, so square corners just stay
  // within the limit and sharper ones do not.
  polys_t outline = miter_offset_polygons(mesh_outline(mesh, point, normal, axis), offset, std::sqrt(2.0));
  // Every ring is turned the same way before the union, inner rings too, so that none enters it
  // clockwise.
  for (poly_t& poly : outline)
    if (signed_poly_area(poly) < 0)
      std::reverse(poly.begin(), poly.end());
  // Taken by value because the closing point is added to the copy; an empty ring has no front to
  // repeat.
  for (poly_t poly : polygon_union(outline)) {
    if (!poly.empty())
      poly.push_back(poly.front());
    drawing.add_polyline(poly, {0, 255, 0});
  }
}

void draw_core_mark(line_drawing_t& drawing, const vec_t<2>& p, double m, double m2, double s,
                    const std::string& label, const std::string& type, int digits)
{
  const double tw = text_width(label, 0.3);
  // The label goes into the corner that a circle of size m leaves free in its s x s cell: a is the
  // distance from p to that corner's middle along each axis, b the corner's side. For s = 1 and m
  // = 0.25, a is about 0.294 and b about 0.412.
  const double a = (m / std::sqrt(2.0) + s) / 4;
  const double b = (s - m / std::sqrt(2.0)) / 2;
  vec_t<2> place = p + vec_t<2>(a, -a);
  // The smaller quotient wins, so the text fits the free corner both in width and in height, with
  // 5 percent to spare.
  double size = 0.95 * std::min(b / tw, b / 0.8);
  const vec_t<3> magenta(255, 0, 255);
  if (type == "circle" || type == "cross+circle") {
    const bool plain = type == "circle";
    // 25 points at 15 degrees make 24 steps, one closed turn.
    drawing.add_polyline(circle_points(p, (plain ? m : m2) / 2, 25, 0.2617993877991494),
                         plain ? magenta : vec_t<3>(255, 0, 0));
  }
  if (type == "cross" || type == "cross+circle") {
    drawing.add_polyline({p + vec_t<2>(0, m / 2), p - vec_t<2>(0, m / 2)}, magenta);
    // A cross leaves its quadrants open, so the label moves inwards by m / 4 and gains as much
    // room. With the same numbers it is centred 0.232 out in a box of 0.474, nearly the whole
    // quadrant of 0.5.
    place = p + vec_t<2>(a - m / 4, m / 4 - a);
    const double b2 = b + m / 4;
    size = 0.95 * std::min(b2 / tw, b2 / 0.8);
    drawing.add_polyline({p - vec_t<2>(m / 2, 0), p + vec_t<2>(m / 2, 0)}, magenta);
  }
  if (type == "square") {
    drawing.add_polyline({p + vec_t<2>(-m / 2, m / 2), p + vec_t<2>(m / 2, m / 2), p + vec_t<2>(m / 2, -m / 2),
                          p + vec_t<2>(-m / 2, -m / 2), p + vec_t<2>(-m / 2, m / 2)},
                         magenta);
    // The gap between the square and the edge of its cell, not negative because write_cores caps m
    // at s. For m = 0.25 and two digits, s = 1 gives e = 0.375 and about 16 points, so the number
    // goes below; s = 0.4 gives about 3 points and puts it inside.
    const double e = (s - m) / 2;
    // Too small a number below the square (under 7 points) goes inside it.
    if (0.95 * e / (0.8 * digits) * 72 < 7) {
      place = p;
      size = 0.95 * std::min(m / tw, m / 0.8);
    } else {
      // Centred in the gap, with 0.51 rather than half of m so that the text stays clear of the
      // square's lower edge.
      place = p + vec_t<2>(0, -e / 2 - 0.51 * m);
      size = 0.95 * std::min((e + m) / tw, e / 0.8);
    }
  }
  drawing.add_text(label, {0, 0, 0}, place, size, {1, 0}, 1);
}

void draw_length_label(double length, double scale, const vec_t<2>& cursor, int level, const vec_t<3>& color,
                       double offset, line_drawing_t& drawing)
{
  // Callers pass the length negated because the bar runs downwards; q is its positive height.
  const double q = -length;
  const double x = cursor.x(), y = cursor.y();
  // Dividing by the scale turns the drawn height back into the real length.
  const std::string text = kerfwork::format("%.3f", q / scale);
  const double t = text_width(text, 0.3);
  const double size = 0.9 * q >= 0.6 * t ? 0.6 : q / t;
  const double xa = x + offset + 0.33 + 0.66 * level;
  drawing.add_text(text, color, {xa + 0.5, y - q / 2}, size, {0, -1}, 1);
  const vec_t<3> grey(0.5, 0.5, 0.5);
  drawing.add_polyline({{xa - 0.297, y}, {xa + 0.297, y}}, grey);
  drawing.add_polyline({{xa - 0.1, y - 0.15}, {xa, y - 0.05}, {xa + 0.1, y - 0.15}}, grey);
  drawing.add_polyline({{xa - 0.1, y - q + 0.15}, {xa, y - q + 0.05}, {xa + 0.1, y - q + 0.15}}, grey);
  drawing.add_polyline({{xa, y - 0.05}, {xa, y - q + 0.05}}, grey);
  drawing.add_polyline({{xa - 0.297, y - q}, {xa + 0.297, y - q}}, grey);
}

void draw_core_lengths(const core_t& core, line_drawing_t& drawing, double diag, vec_t<2>& cursor,
                       const std::string& label)
{
  const double x = cursor.x();
  double y = 0;
  drawing.add_text(label, {0, 0, 0}, {x + 0.5, 0}, 0.75, {1, 0}, 1);
  y = -0.75;
  // A string as long as the mesh's diagonal takes 140 units. With a diagonal of 70 the scale is 2,
  // so a piece of 3 is drawn 6 high and still labelled 3.000.
  const double scale = 140 / diag;
  for (const core_piece_t& piece : core.pieces) {
    const double q = length(piece.segment.p1 - piece.segment.p0) * scale;
    if (piece.cut) {
      drawing.add_polyline({{x - 0.1, y}, {x + 0.1, y}, {x + 0.1, y - q}, {x - 0.1, y - q}, {x - 0.1, y}},
                           {255, 0, 255});
      draw_length_label(-q, scale, {x, y}, 0, {0.5, 0, 0.5}, 0.1, drawing);
    } else {
      drawing.add_polyline({{x, y}, {x, y - q}}, {0, 255, 255});
      draw_length_label(-q, scale, {x, y}, 0, {0, 0.5, 0.5}, 0.1, drawing);
    }
    y -= q;
  }
  // Only x matters to the next column, since each one starts again from y = 0.
  cursor = {x + 2, y};
}

void draw_registration_cross(line_drawing_t& drawing, const vec_t<2>& centre, double size)
{
  const double x = centre.x(), y = centre.y(), z = size / 4;
  // Passes through the centre again between the two arms, so that a single unbroken line draws
  // both.
  drawing.add_polyline({{x - z, y}, {x + z, y}, {x, y}, {x, y + z}, {x, y - z}}, {0, 255, 255});
}

void write_cores(std::shared_ptr<prop_manager> props, std::shared_ptr<mesh_t> mesh, const std::vector<core_t>& cores,
                 const std::vector<layout_t>& layouts, const std::string& directory, const std::string& name)
{
  const std::string format = props->get<std::string>("format");
  const bool cutfile = props->get<std::string>("output_type") == "cutfile";
  // Leaves before any other key is read, so such a run needs only format and output_type.
  if (format == "none" || !mesh)
    return;
  if (const mesh_errors_t errors = coordinate_errors(*mesh); !errors.empty())
    throw data_error("write_cores: " + errors.front()->message());
  const double unit_conversion = props->get<double>("unit_conversion");
  const std::string base = path_join(directory, name);
  const std::string lengths_name = base + "-lengths";
  const std::string grid_name = base + "-grid";

  const vec_t<3> up = props->get<vec_t<3>>("mount_plane_up");
  const vec_t<3> normal = props->get<vec_t<3>>("mount_plane_normal");
  const plane_t plane{props->get<vec_t<3>>("mount_plane_point"), normal};
  // The outline's y axis, the direction of n x up that plane_position uses, which keeps outline
  // and marks in one frame.
  const vec_t<3> axis = normalized(cross(normal, normalized(up)));
  const double diag = length(mesh_bounding_box(*mesh).dims());
  // The same formula as in compute_cores, so n_strings must not change between the two calls if
  // marks and labels are to fit the lattice.
  const double s = diag / props->get<int>("n_strings");
  // Capped at the spacing so that neighbouring marks do not overlap: with a diagonal of 5 and 40
  // strings, s = 0.125 replaces the default 0.25.
  const double m = std::min(props->get<double>("output_mark_dim"), s);
  const std::string mark_type = props->get<std::string>("output_mark_type");
  const double stock_height = props->get<double>("stock_height");
  const double stock_width = props->get<double>("stock_width");
  const vec_t<2> core_sheet(props->get<double>("core_stock_width"), props->get<double>("core_stock_height"));

  // Printed before the outline is tried, so a mesh whose outline fails still gets its cut sheets.
  if (cutfile && !layouts.empty())
    print_parts(layouts.back(), core_sheet, core_sheet, lengths_name, all_colors, true, false, false, 0.5, format, 0,
                true, unit_conversion);

  const double m2 = std::min(props->get<double>("secondary_output_mark_dim"), s);
  line_drawing_t grid(props);
  // This size is provisional: normalize_drawing replaces it with the drawing's extent before
  // anything is written.
  start_drawing(grid, {2048, 2048}, m / 2 + props->get<double>("page_margins"));
  line_drawing_t lengths(props);
  start_drawing(lengths, cutfile ? core_sheet : vec_t<2>(10000, 10000), 5);
  vec_t<2> cursor;

  try {
    // Half a mark is added because marks are centred on their strings; the key's distance then
    // counts from the mark's edge.
    draw_projected_outline(grid, *mesh, plane.o, normal, axis, m / 2 + props->get<double>("grid_outline_offset"));
  } catch (const data_error& e) {
    log_out() << e.what() << std::endl << "projected outline output failed." << std::endl;
    return;
  }

  const int digits = decimal_digits(cores.size());
  int pages = 0;
  bool unwritten = false;
  // The page number is part of the file name and goes up only after the page is written; clearing
  // unwritten tells the code after the loop that nothing is pending.
  const auto write_lengths_page = [&] {
    normalize_drawing(lengths);
    write_drawing_as(lengths, kerfwork::format("%s-%d", lengths_name.c_str(), pages), format, {0, 0}, false);
    ++pages;
    unwritten = false;
  };
  for (std::size_t c = 0; c < cores.size(); ++c) {
    const std::string label = std::to_string(c);
    draw_core_mark(grid, cores[c].plane_position(plane, up), m, m2, s, label, mark_type, digits);
    // A cutfile run has already used the lengths name for its sheets, so it takes only the grid
    // mark from this loop.
    if (cutfile)
      continue;
    draw_core_lengths(cores[c], lengths, diag, cursor, label);
    unwritten = true;
    // The first page holds cores 0 to 75, every later one the next 75.
    if (c > 0 && c % 75 == 0) {
      write_lengths_page();
      start_drawing(lengths, {2048, 2048}, 5);
      cursor.x() = 0;
    }
  }
  // With 76 cores the loop has written the only page and nothing is pending; a 77th makes a second
  // page. Without any cores one page is still written.
  if (!cutfile && (pages == 0 || unwritten))
    write_lengths_page();

  // Must precede the comparison with the stock, which needs the real extent instead of the
  // provisional 2048.
  normalize_drawing(grid);
  if (grid.size.x() <= stock_width && grid.size.y() <= stock_height) {
    write_drawing_as(grid, kerfwork::format("%s-%d", grid_name.c_str(), 0), format, {0, 0}, false);
    return;
  }
  write_grid_tiles(grid, grid_name, format, unit_conversion, stock_width, stock_height);
}

}  // namespace kerfwork
