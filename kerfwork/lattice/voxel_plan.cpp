// The cutting plans of a voxel packing.

#include "kerfwork/lattice/voxel_plan.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/geom/cell_box.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/geom/lines_to_polygons.h"
#include "kerfwork/geom/polygon_offset.h"
#include "kerfwork/lattice/voxel_packing.h"
#include "kerfwork/layout/eps_convert.h"
#include "kerfwork/layout/plot_file_sections.h"
#include "kerfwork/layout/plot_shapes.h"
#include "kerfwork/layout/ps_plotter.h"

#include <array>
#include <memory>

namespace kerfwork::tetris {

namespace {

// Turns each packed sheet into an EPS page and passes it on for conversion. tetris_t::write
// derives the grid's position from the sheet size and pitch, then writes header, sheet frame,
// pieces and footer in that order. The pieces come from the free write, which traces the outer
// cell sides of each flat part, joins them into polygons, grows these by half the kerf and draws
// them once per placed instance. The packing is only read.
struct file_closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

using file_t = std::unique_ptr<std::FILE, file_closer>;

file_t open_page(const std::string& path)
{
  file_t file(std::fopen(path.c_str(), "w"));
  // unique_ptr skips its deleter for a null pointer, so a failed open never reaches fclose.
  if (!file)
    throw data_error(format("can't open '%s' for writing", path.c_str()));
  return file;
}

void check_flat(const part_t& part)
{
  const cell_box_t box = cell_bounding_box(part.cells);
  // A part without cells passes, since its box has no extent to compare.
  if (!box.empty() && box.max[2] != box.min[2])
    throw data_error("tetris::write: all parts must be flat if we're to write them to an eps file");
}

// The sides of the piece's cell squares that no other cell of it shares,
// each running counter-clockwise around its cell.
std::vector<segment_t> open_sides(const part_t& part, double depth)
{
  static constexpr std::array<std::array<int, 2>, 4> directions = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
  std::vector<segment_t> sides;
  for (const cell_t& c : part.cells)
    for (const auto& d : directions) {
      // Shared sides are dropped so that touching cells merge into one outline: two adjacent cells
      // give six sides, not eight.
      if (part.cells.count(cell_t(c[0] + d[0], c[1] + d[1], c[2])))
        continue;
      const vec_t<2> middle(c[0] + d[0] / 2.0, c[1] + d[1] / 2.0);
      // The direction turned a quarter left. For cell (0, 0) and direction (1, 0) the side runs
      // from (0.5, -0.5) to (0.5, 0.5), times depth.
      const vec_t<2> half(-d[1] / 2.0, d[0] / 2.0);
      sides.push_back(segment_t{depth * (middle - half), depth * (middle + half)});
    }
  return sides;
}

polys_t piece_outlines(const part_t& part, double depth, double kerf)
{
  check_flat(part);
  return polygons_offset(lines_to_polygons(open_sides(part, depth)), kerf / 2, false);
}

}  // namespace

void write(std::FILE* file, const part_list_t& flat, const std::vector<instance_t>& page, double x0, double y0,
           double depth, double kerf, double scale)
{
  // Kept parallel to `flat`, so instance.part indexes both, and built before any output.
  std::vector<polys_t> outlines;
  for (const auto& part : flat)
    outlines.push_back(piece_outlines(*part, depth, kerf));
  write_ps_color(file, vec_t<3>(1, 0, 0));
  const double pitch = depth + kerf;
  for (const instance_t& instance : page) {
    KERFWORK_ASSERT(instance.part >= 0 && std::size_t(instance.part) < flat.size());
    const vec_t<2> origin(-(x0 + instance.offset[0] * pitch), -(y0 + instance.offset[1] * pitch));
    // Taken by value: the closing point must not pile up in outlines that later instances reuse.
    for (poly_t outline : outlines[std::size_t(instance.part)]) {
      outline.push_back(outline.front());
      write_ps_polyline(file, outline, scale, origin);
    }
  }
}

void tetris_t::write(const std::string& name, prop_manager& props) const
{
  const std::string& format_name = props.get<std::string>("format");
  const double scale = props.get<double>("unit_conversion");
  const double width = props.get<double>("stock_width");
  const double height = props.get<double>("stock_height");
  const double depth = props.get<double>("stock_depth");
  const double kerf = props.get<double>("kerf");
  const double pitch = depth + kerf;
  // Centre of the first cell, hence columns - 1 pitches between the outer centres. With width 48,
  // pitch 1.002 and 47 columns, x0 is (48 - 46.092) / 2 = 0.954.
  const double x0 = (width - (columns - 1) * pitch) / 2;
  const double y0 = (height - (rows - 1) * pitch) / 2;
  if (format_name == "none")
    return;
  for (std::size_t t = 0; t < pages.size(); ++t) {
    const std::string path = format("%s-parts-%d.eps", name.c_str(), int(t));
    {
      // The enclosing block closes the file, flushing its buffer, before convert_eps opens it by
      // path.
      const file_t file = open_page(path);
      write_eps_header(file.get(), vec_t<2>(width, height), vec_t<2>(0.5, 0.5), scale, 0, false);
      ps_plotter_t plotter(file.get());
      plot_rectangle(plotter, 0, 0, width, height, 0.5, 0.5, scale);
      tetris::write(file.get(), flat_parts, pages[t], x0, y0, depth, kerf, scale);
      write_eps_footer(file.get());
    }
    // The extra inch is the 0.5 margin on both sides.
    convert_eps(path, format_name, width + 1, height + 1, scale, true);
  }
}

}  // namespace kerfwork::tetris
