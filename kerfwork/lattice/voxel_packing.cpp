// The voxel packing: voxelise, cover with pieces, order for stacking, pack
// the flat pieces onto stock sheets.

#include "kerfwork/lattice/voxel_packing.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/container_max.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"
#include "kerfwork/base/prop_describe.h"
#include "kerfwork/base/wheel_color.h"
#include "kerfwork/geom/cell_box.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/lattice/tetris_assembly.h"
#include "kerfwork/lattice/tetris_fill.h"
#include "kerfwork/mesh/mesh_measures.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace kerfwork::tetris {

namespace {

// Fixed seeds make the random draws, and so the packing, repeat for the same mesh and properties.
constexpr std::uint32_t fill_seed = 17381;
constexpr std::uint32_t reorder_seed = 43145;

// Adds the property with its default and returns it, so that a unit, a minimum or the advanced
// flag can be chained on.
template <prop_value T>
prop_t<T>& declare(prop_manager& props, const char* name, const T& value, int level, const char* help)
{
  return describe(*props.add_prop(name, value, true), level, unflagged, help);
}

// NaN fails the first test, since every comparison with it is false.
bool positive_finite(double x) { return x > 0 && std::isfinite(x); }

// The stock keys the constructor reads.
struct stock_t {
  double width, height, depth, kerf;

  explicit stock_t(const prop_manager& props)
    : width(props.get<double>("stock_width")), height(props.get<double>("stock_height")),
      depth(props.get<double>("stock_depth")), kerf(props.get<double>("kerf"))
  {
  }

  // Side of one cell on the sheet: the material plus one cut width.
  double pitch() const { return depth + kerf; }
};

// The sheet's columns and rows; a pitch or a sheet that would make the grid
// unbounded is refused before any work is done.
std::pair<int, int> sheet_grid(const stock_t& stock)
{
  const double pitch = stock.pitch();
  if (!positive_finite(pitch))
    throw data_error(format("voxel packing: the sheet pitch stock_depth + kerf = %g is not positive and finite",
                            pitch));
  // Partial cells at the edge are lost: with the default 48 by 24 stock and a pitch of 1.002 the
  // grid is 47 columns by 23 rows.
  const double columns = std::floor(stock.width * (1 / pitch));
  const double rows = std::floor(stock.height * (1 / pitch));
  // The limits are tested on doubles, before the conversion to int could overflow. The product is
  // tested only when both sides are positive, so each side is also bounded by itself.
  if (!std::isfinite(columns) || !std::isfinite(rows) ||
      (columns > 0 && rows > 0 && columns * rows > double(max_fill_nodes)) || std::abs(columns) > max_fill_nodes ||
      std::abs(rows) > max_fill_nodes)
    throw data_error(format("voxel packing: a sheet of %g by %g cells is not finite or exceeds %d cells", columns, rows,
                            max_fill_nodes));
  return {int(columns), int(rows)};
}

std::vector<triangle_t> lattice_triangles(const mesh_t& mesh, const frame_t& frame)
{
  // The mesh is brought into lattice coordinates, which lets the crystal stay axis-aligned with
  // its origin at zero.
  const frame_t to_lattice = frame.inverse();
  std::vector<triangle_t> triangles = mesh_triangles(mesh);
  for (triangle_t& t : triangles)
    for (vec_t<3>& p : t)
      p = to_lattice.apply(p);
  return triangles;
}

node_set voxel_region(const cubic_crystal_t& crystal, const std::vector<triangle_t>& triangles, bool interior,
                      bool surface)
{
  node_set region;
  if (interior)
    region = crystal.fill(triangles);
  // Surface cells join the same set, so a cell found by both passes counts once. With both flags
  // off the region is empty.
  if (surface)
    for (const cell_t& c : crystal.surface_nodes(triangles))
      region.insert(c);
  return region;
}

std::string point_text(double x, double y)
{
  std::ostringstream text;
  text << vec_t<2>(x, y);
  return text.str();
}

// Every flat piece must fit a sheet in both directions.
void check_sheet_size(const part_list_t& flat, int columns, int rows, double pitch)
{
  int w = 0, h = 0;
  for (const auto& part : flat) {
    const cell_t dims = cell_bounding_box(part->cells).dims();
    w = std::max(w, dims[0]);
    h = std::max(h, dims[1]);
  }
  ++w;
  ++h;
  if (std::min(columns, rows) < std::max(w, h))
    throw data_error("error: part size " + point_text(pitch * w, pitch * h) + " doesn't fit within stock size " +
                     point_text(columns * pitch, rows * pitch));
}

// Turns placed orientations into a cutting list: however a piece was turned, it adds to the
// counter of its kind. Each kind must be below `kinds`.
std::vector<int> kind_counts(const part_list_t& parts, const std::vector<instance_t>& instances, std::size_t kinds)
{
  std::vector<int> counts(kinds, 0);
  for (const instance_t& instance : instances)
    ++counts[std::size_t(parts[std::size_t(instance.part)]->kind)];
  return counts;
}

// `counts` is taken by value because fill lowers it: what one sheet could not take is left for the
// next, until every count is 0. Instances in the pages index `sheet_pieces`, not the list of all
// orientations.
std::vector<std::vector<instance_t>> pack_sheets(const part_list_t& sheet_pieces, std::vector<int> counts,
                                                 int columns, int rows, int& total)
{
  node_set sheet;
  for (int i = 0; i < columns; ++i)
    for (int j = 0; j < rows; ++j)
      sheet.insert(cell_t(i, j, 0));
  // The value is the row index j, so sheets fill from row 0 upwards.
  const order_t sheet_order = linear_order(sheet, 0, 1, 0);
  std::vector<std::vector<instance_t>> pages;
  total = 0;
  while (max(counts) > 0) {
    // fill erases the cells it covers, so each page starts from its own copy of the full sheet.
    node_set fresh = sheet;
    pages.push_back(fill(fresh, sheet_order, sheet_pieces, counts, fill_seed));
    // A sheet that takes nothing would take nothing forever.
    KERFWORK_ASSERT(!pages.back().empty());
    total += int(pages.back().size());
  }
  return pages;
}

}  // namespace

frame_t frame_t::inverse() const
{
  // Undoing y = R x + t gives x = R' y - R' t, so the offset is turned back and negated. The
  // conjugate R' is the inverse only while the rotation is a unit quaternion.
  const quat back = rotation.conjugate();
  return frame_t{-back.rotate(offset), back};
}

// Must run on a property set before lattice_frame, lattice_crystal or the constructor read it;
// they look the values up by these same names and types, so a key has to change in both places.
void add_properties(prop_manager& props)
{
  const char* const in = "in";
  describe(*props.add_enum_prop("order", {"bottom_up", "outside_in"}, "bottom_up", true), 2, unflagged,
           "which order to fill in during the greedy Tetris algorithm");
  declare(props, "count", 50, 2,
          "desired number of lattice squares along the largest bounding box dimension (if 0, lattice scale is "
          "equal to stock-depth")
      .set_min(0);
  declare(props, "surface", true, 2,
          "whether to include all voxels intersecting the surface of the mesh when rasterizing (true guarantees a "
          "connected set of voxels)");
  declare(props, "interior", true, 2, "whether to include voxels in the interior of the mesh when rasterizing");
  declare(props, "min_voxel_count", 1, 2,
          "only use pieces with at least the given number of voxels (4 for only tetrominos, 3 for tetrominos and "
          "triominos, etc.)");
  declare(props, "offset", vec_t<3>(0, 0, 0), 2, "offset of the crystal lattice").set_unit(in);
  declare(props, "plane_normal", vec_t<3>(0, 0, 1), 2, "orientation of the crystal lattice: normal")
      .set_advanced(true);
  declare(props, "plane_up", vec_t<3>(0, 1, 0), 2, "orientation of the crystal lattice: up vector").set_advanced(true);
  declare(props, "symmetric", false, 2, "ensure the mesh is symmetric about the lattice plane");
  declare(props, "stock_width", 48.0, 3, "width of each piece of stock out of which pieces will be cut")
      .set_unit(in)
      .set_min(0.0);
  declare(props, "stock_height", 24.0, 3, "height of each piece of stock out of which pieces will be cut")
      .set_unit(in)
      .set_min(0.0);
  declare(props, "stock_depth", 1.0, 3,
          "depth (thickness) of each piece of stock (also determines lattice scale if count is zero)")
      .set_unit(in)
      .set_min(0.0);
  declare(props, "kerf", 0.002, 3, "full width of the cutting tool").set_unit(in).set_min(0.0);
}

frame_t lattice_frame(const prop_manager& props)
{
  const vec_t<3> z = normalized(props.get<vec_t<3>>("plane_normal"));
  const vec_t<3>& up = props.get<vec_t<3>>("plane_up");
  // Takes out the part of up that lies along the normal: normal (0, 0, 1) with up (0, 1, 1) leaves
  // (0, 1, 0). An up vector along the normal leaves zero, which cannot be normalised, so some
  // perpendicular direction stands in.
  vec_t<3> y = up - z * dot(up, z);
  if (y == vec_t<3>())
    y = perpendicular(z);
  y = normalized(y);
  // This order of the cross product gives a right-handed frame: y = (0, 1, 0) and z = (0, 0, 1)
  // yield x = (1, 0, 0). The other order would give a reflection, which no quaternion can express.
  const vec_t<3> x = cross(y, z);
  return frame_t{props.get<vec_t<3>>("offset"), quat(mat_t<3>::from_columns(x, y, z))};
}

cubic_crystal_t lattice_crystal(const prop_manager& props, const mesh_t& mesh)
{
  const int count = props.get<int>("count");
  double spacing = props.get<double>("stock_depth");
  if (count != 0) {
    const vec_t<3> dims = mesh_bounding_box(mesh).dims();
    // The longest side is split into `count` cells: 25 units at count 50 give a spacing of 0.5.
    // The box is measured along the mesh's own axes, so a turned lattice may span a different
    // number of cells.
    spacing = std::max({dims[0], dims[1], dims[2]}) / count;
  }
  // Catches a zero stock depth when count is 0, and a mesh whose box has no extent.
  if (!positive_finite(spacing))
    throw data_error(format("voxel packing: the lattice spacing %g is not positive and finite", spacing));
  return cubic_crystal_t(spacing, vec_t<3>(0, 0, 0));
}

tetris_t::tetris_t(const mesh_t& mesh, prop_manager& props)
  : frame(lattice_frame(props)), crystal(lattice_crystal(props, mesh))
{
  const std::string order_name = props.get<std::string>("order");
  const bool surface = props.get<bool>("surface");
  const bool interior = props.get<bool>("interior");
  const int min_voxel_count = props.get<int>("min_voxel_count");
  const stock_t stock(props);
  std::tie(columns, rows) = sheet_grid(stock);

  const node_set region = voxel_region(crystal, lattice_triangles(mesh, frame), interior, surface);
  printf_flush("\nregion size = %d\n", int(region.size()));

  parts = table_parts(min_voxel_count);
  // Must be read before the orientations are added: with all nine table rows the list then grows
  // to 73 entries, while kinds still run from 0 to 8.
  const std::size_t kinds = parts.size();
  printf_flush("original parts = %d\n", int(parts.size()));
  parts = transformed_parts(parts, true);
  printf_flush("transformed parts = %d\n", int(parts.size()));

  const order_t order = order_name == "bottom_up" ? linear_order(region, 0, 0, 1) : outside_in_order(region);
  // fill_unlimited erases what it covers, so this copy ends up holding the uncovered cells.
  node_set unfilled = region;
  instances = fill_unlimited(unfilled, order, parts, fill_seed);
  printf_flush("part count = %d\n", int(instances.size()));
  // Only the sequence changes; part indices and offsets stay valid for `parts`.
  instances = reorder(parts, instances, reorder_seed);
  printf_flush("unfilled = %d\n", int(unfilled.size()));

  // The qualifier is needed because the member of the same name hides the function. sheet_parts
  // then moves these copies to their anchors, so a page instance's offset is where the anchor cell
  // lands.
  flat_parts = tetris::flat_parts(parts);
  const part_list_t sheet_pieces = sheet_parts(flat_parts);
  check_sheet_size(flat_parts, columns, rows, stock.pitch());

  int total = 0;
  pages = pack_sheets(sheet_pieces, kind_counts(parts, instances, kinds), columns, rows, total);
  // Every piece of the stacked model must have been cut exactly once.
  KERFWORK_ASSERT_AS(int(instances.size()) == total, "(int)instances.size() == total");
  printf_flush("pages = %d\n", int(pages.size()));
}

std::vector<vec_t<3>> tetris_t::colors() const
{
  int kinds = 0;
  // Kinds start at 0, so the largest kind plus one is the number of steps on the wheel. All
  // orientations of a kind share a colour, and the result is indexed like `parts`.
  for (const auto& part : parts)
    kinds = std::max(kinds, part->kind + 1);
  std::vector<vec_t<3>> result;
  for (const auto& part : parts)
    result.push_back(wheel_color(part->kind, kinds));
  return result;
}

}  // namespace kerfwork::tetris
