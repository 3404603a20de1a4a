#pragma once
// The voxel packing: rebuilds the volume of a closed mesh out of flat pieces
// of one to four cubes cut from sheet stock. The volume is cut into cubes of
// the lattice spacing, the cubes are covered greedily with the pieces in
// every orientation (tetris_fill.h), the pieces get a stacking order
// (tetris_assembly.h), and flat copies of them are packed onto stock sheets,
// page by page, with the same greedy fill in the plane. tetris_t::write
// (voxel_plan.h) writes the sheets as cutting plans.
//
// A caller declares the keys with add_properties into a manager of the
// packing's own (the general page and stock keys of other sets conflict with
// its stock_depth), sets them, and constructs a tetris_t from the mesh and
// the manager. Progress lines go to log_out(). Every random choice is seeded
// with a fixed value, so a mesh and a parameter set always give the same
// result. Nothing here starts a thread.

#include "kerfwork/base/prop_manager.h"
#include "kerfwork/base/vec.h"
#include "kerfwork/lattice/crystal.h"
#include "kerfwork/base/quat.h"
#include "kerfwork/lattice/tetris_shapes.h"
#include "kerfwork/mesh/mesh.h"

#include <string>
#include <vector>

namespace kerfwork::tetris {

// The lattice frame: lattice point p lies at rotation(p) + offset in mesh
// coordinates.
struct frame_t {
  vec_t<3> offset;
  quat rotation;

  // The frame mapping mesh coordinates to lattice coordinates: the conjugate
  // rotation, and minus the conjugate applied to the offset.
  frame_t inverse() const;
  vec_t<3> apply(const vec_t<3>& p) const { return rotation.rotate(p) + offset; }
};

// Declares, in this order and emitting: order ("bottom_up" or "outside_in"),
// count (50, minimum 0), surface, interior, min_voxel_count (1), offset,
// plane_normal, plane_up (both flagged), symmetric (declared, not read),
// stock_width (48), stock_height (24), stock_depth (1) and kerf (0.002), the
// lengths in "in" with minimum 0, each with its level and help text. Throws
// the manager's data_error when a key exists with another type, default or
// emitting state.
void add_properties(prop_manager& props);

// The frame of plane_normal (its unit vector is the lattice k axis; zero
// gives x), plane_up (made perpendicular to it; when nothing is left, the
// normal crossed with its smallest axis) and offset.
frame_t lattice_frame(const prop_manager& props);

// The cubic lattice at origin (0, 0, 0) whose spacing is the mesh's largest
// box side divided by count, or stock_depth when count is 0. Throws
// data_error when that spacing is not positive and finite (an empty or flat
// mesh, a stock_depth of 0, a box that is not finite).
cubic_crystal_t lattice_crystal(const prop_manager& props, const mesh_t& mesh);

class tetris_t {
public:
  // Voxelises the mesh in the lattice frame (interior nodes when `interior`,
  // nodes whose cell meets the surface when `surface`), covers the voxels
  // with the table pieces of at least min_voxel_count cells in all 73
  // orientations (seed 17381), orders them for stacking (seed 43145) and
  // packs the flat orientations onto sheets of stock_width x stock_height
  // with a grid pitch of stock_depth + kerf, a fresh sheet per page until
  // every piece is placed. Writes "region size = ", "original parts = ",
  // "transformed parts = ", "part count = ", "unfilled = " and "pages = "
  // lines to log_out().
  //
  // Throws data_error for: a lattice spacing or a pitch that is not positive
  // and finite; a sheet of more than max_fill_nodes cells; a mesh corner that
  // is not finite, an open or non-manifold mesh when `interior` is set, or
  // more than max_fill_nodes voxels (the lattice fill's messages);
  // "error: part size [w,h] doesn't fit within stock size [w,h]" when a flat
  // piece is larger than a sheet; the assertion "container.size()" when no
  // piece has min_voxel_count cells (above 4). Cost: the fill's, then per
  // placed piece one candidate pass over its neighbourhood (about 10^5
  // voxels take seconds).
  tetris_t(const mesh_t& mesh, prop_manager& props);

  // One colour per entry of `parts`: wheel_color(kind, largest kind + 1).
  std::vector<vec_t<3>> colors() const;

  // The cutting plans (voxel_plan.h): page t becomes "<name>-parts-<t>.eps",
  // a (stock_width + 1) x (stock_height + 1) inch page scaled by
  // unit_conversion with the sheet 0.5 inch in from its edges, its frame in
  // magenta and the pieces in red; then convert_eps turns it into the
  // `format` ("pdf", "dxf": the EPS is removed after a good conversion).
  // Reads format and unit_conversion, which add_properties does not declare,
  // and the stock keys. Writes nothing without pages or when `format` is
  // "none". Throws data_error "can't open '<file>' for writing" for a page
  // that cannot be created, and convert_eps's data_error for another format
  // once the first page is written. Changes nothing in the packing.
  void write(const std::string& name, prop_manager& props) const;

  part_list_t parts;                          // every orientation in use
  frame_t frame;
  cubic_crystal_t crystal{1.0, vec_t<3>()};
  std::vector<instance_t> instances;          // in the voxels, in stacking order
  part_list_t flat_parts;                     // the orientations in k = 0, anchor at (0, 0, 0)
  int columns = 0;                            // sheet cells along the width
  int rows = 0;                               // and along the height
  std::vector<std::vector<instance_t>> pages; // per sheet; parts index flat_parts
};

}  // namespace kerfwork::tetris
