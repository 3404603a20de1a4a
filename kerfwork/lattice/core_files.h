#pragma once
// The cut files of the cores tool: the pages of cut parts, the grid drawing
// (the mesh outline seen along the mounting-plane normal with a numbered
// mark where each string crosses the plane, tiled onto stock when it does
// not fit) and the lengths drawing (each string's pieces to scale, 75 cores
// to a page after the first). Drawings go to the file format of `format`:
// "eps", "ps", "dxf", or "pdf" (an EPS converted by Ghostscript).
//
// Everything runs on the caller's thread and keeps nothing between calls.

#include "kerfwork/base/prop_manager.h"
#include "kerfwork/lattice/cores.h"
#include "kerfwork/layout/line_drawing.h"
#include "kerfwork/mesh/mesh.h"

#include <memory>
#include <string>
#include <vector>

namespace kerfwork {

// Declares the keys the cores tool reads and neither add_core_properties nor
// any other set declares, each reporting changes, with these defaults:
// output_type "lengths" (only "cutfile" means anything else),
// core_stock_width 24, core_stock_height 12, core_stock_depth 0.25,
// make_string_channel true, string_channel_width 0.04,
// hang_hole_diameter 0.0625, output_mark_dim 0.25,
// secondary_output_mark_dim 0.125, output_mark_type "cross+circle",
// grid_outline_offset 0.25, page_margins 1 (lengths in inches); then the
// general keys the tool reads, with the general set's types and defaults:
// format (one of "eps", "pdf", "dxf", "none"; "eps"), unit_conversion 72,
// stock_width 48, stock_height 24. For a manager of the tool's own; throws
// the manager's data_error where a key exists with another type, default
// or emitting state.
void add_core_host_properties(prop_manager& props);

// Writes the run's files under path_join(directory, name): for output_type
// "cutfile" the last layout's sheets ("<base>-lengths-<n>", by the page
// printer), otherwise the lengths pages "<base>-lengths-<n>"; then the grid
// drawing "<base>-grid-0", or, larger than stock_width x stock_height, its
// stock-sized tiles "<base>-grid-r<row>-c<column>" (row 0 at the top) with
// registration crosses. Nothing for format "none" or a null mesh.
// An outline that fails (an open or non-manifold mesh) writes its message,
// an end of line, "projected outline output failed." and an end of line to
// log_out() and returns; the cut-part pages are written by then. Throws
// data_error for a mesh coordinate that is not finite, for a grid to be
// tiled on a stock side that is not above 0 or on more than 10^7 tiles, for
// a format the writers do not know and for a file that cannot be written;
// the manager's data_error for a missing key.
// Cost: linear in the cores' pieces; each tile writes the whole drawing.
void write_cores(std::shared_ptr<prop_manager> props, std::shared_ptr<mesh_t> mesh, const std::vector<core_t>& cores,
                 const std::vector<layout_t>& layouts, const std::string& directory, const std::string& name);

// The mesh's outline seen along `normal` (x along unit(axis x normal), y
// along axis), grown by `offset` with mitred corners (move limit sqrt 2),
// turned counter-clockwise and united, added as closed green polylines.
// Throws mesh_outline's data_error for an open or non-manifold mesh.
void draw_projected_outline(line_drawing_t& drawing, const mesh_t& mesh, const vec_t<3>& point,
                            const vec_t<3>& normal, const vec_t<3>& axis, double offset);

// One core's mark of type "cross+circle", "cross", "circle" or "square"
// (another type draws none) of size m (the circle of "cross+circle" of
// size m2) at p, and its number `label` beside it, sized to the string
// spacing s; `digits` is the width of the largest label.
void draw_core_mark(line_drawing_t& drawing, const vec_t<2>& p, double m, double m2, double s,
                    const std::string& label, const std::string& type, int digits);

// One column of the lengths drawing at cursor.x: the label, then each piece
// downwards at 140 / diag drawing units per inch, cores as magenta boxes and
// string as cyan lines, each with its length; moves cursor.x on by 2.
void draw_core_lengths(const core_t& core, line_drawing_t& drawing, double diag, vec_t<2>& cursor,
                       const std::string& label);

// The length text ("%.3f" of Q / scale, reading downwards, shrunk to fit a
// short bar) and grey dimension lines of a bar of height Q = -length drawn
// down from cursor, beside it by offset and 0.66 per column level.
void draw_length_label(double length, double scale, const vec_t<2>& cursor, int level, const vec_t<3>& color,
                       double offset, line_drawing_t& drawing);

// A cross of arm size / 4 about centre, cyan, drawn as one polyline.
void draw_registration_cross(line_drawing_t& drawing, const vec_t<2>& centre, double size);

}  // namespace kerfwork
