#pragma once
// Layer-by-layer drawings of a lattice fill: one page per layer (the nodes
// sharing the third index k), each node drawn as the outline of its cell (a
// rectangle, or a hexagon for "HCP") labelled "i:j", over the previous
// layer's cells in light grey, with a legend cell and the interlayer spacing
// in the page margin beyond the lower right corner.
//
// Keys read from the manager: unit_conversion, format, units, page_width,
// page_height, page_margins, and the lattice keys node_plane_normal,
// node_plane_up, spacing, size, final_lattice_scale and lattice_type. A
// missing or mistyped key throws the manager's data_error.

#include "kerfwork/base/prop_manager.h"
#include "kerfwork/lattice/crystal.h"
#include "kerfwork/layout/line_drawing.h"
#include "kerfwork/mesh/mesh.h"

#include <functional>
#include <memory>
#include <string>

namespace kerfwork {

// Receives each finished page with its number (0 first).
using layer_page_sink_t = std::function<void(const line_drawing_t& page, int number)>;

// Builds the layer pages of `nodes` (placed by `lattice`, scaled by
// final_lattice_scale) and hands each to `sink` as it is finished; nothing
// when `nodes` is empty. Pages are page_width x page_height with both margins
// page_margins; the model mesh's box diagonal is mapped onto the shorter page
// side less one margin, around the page centre. Nodes come highest layer
// first, within a layer by j, then i, largest first; node cells are drawn in
// (255, 0, 255), the previous layer's in (0.93, 0.93, 0.93), labels in black.
// A label runs upwards when 0.95 |hy| >= |hx| for the cell half sizes hx, hy.
// Throws data_error when the model mesh's box or the node mesh's box (turned
// by the node frame) has no finite, non-zero extent: the drawing's scale
// would not be finite. One drawing is reused, so memory is that of two
// layers. Safe on untrusted meshes and nodes.
void build_lattice_layer_pages(const std::shared_ptr<prop_manager>& props, const mesh_t& mesh,
                               const mesh_t& node_mesh, const node_set& nodes, const crystal_t& lattice,
                               const layer_page_sink_t& sink);

// Writes the layer pages as "<directory>/<name>-<n>" in the `format` key's
// format: "eps" and "dxf" as line drawings, "pdf" as EPS converted by
// Ghostscript (the EPS is removed once converted), "none" nothing. Nothing is
// written for no nodes. Throws as build_lattice_layer_pages does, and the
// writer's data_error for a file that cannot be written. A null mesh or
// lattice with nodes to draw throws data_error.
void print_lattice_layers(const std::shared_ptr<prop_manager>& props, const mesh_ptr& mesh, const mesh_t& node_mesh,
                          const node_set& nodes, const std::shared_ptr<crystal_t>& lattice,
                          const std::string& directory, const std::string& name);

// The legend scale of a rectangle cell of half sizes a, b: the larger of its
// sides becomes 0.33 page_margins.
double square_legend_scale(double a, double b, double margins);
// The legend scale of three hexagon cells of half sizes a, b at `spacing`:
// max(|4a + spacing|, |4b + spacing|) becomes 0.33 page_margins.
double hex_legend_scale(double a, double b, double spacing, double margins);

// Adds the rectangle legend centred at (x0, y0): the cell of half sizes
// k a, k b in black, a dimension line with open arrowheads 0.1 below it and
// one 0.1 left of it, and their texts (red, size 0.1, centred) a and b with
// three significant digits followed by `units`; the vertical text reads
// upwards.
void draw_square_legend(line_drawing_t& drawing, double x0, double y0, double a, double b, double k,
                        const std::string& units);

// Adds the hexagon legend centred at (x0, y0): three hexagon cells of half
// sizes k a, k b (top, right, left) at the centre distance 2D, D = (a + sp/2) k,
// and row distance 2V, V = (√3/2)(b + sp/2) k; dimension lines for both with
// grey extension lines to the cell centres, and their texts 2D and 2V with
// three significant digits followed by `units`.
void draw_hex_legend(line_drawing_t& drawing, double x0, double y0, double a, double b, double k, double sp,
                     const std::string& units);

}  // namespace kerfwork
