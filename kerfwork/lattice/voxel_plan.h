#pragma once
// The cutting plans of a voxel packing: one EPS page per stock sheet (then
// converted to PDF or DXF by the `format` key), showing the sheet's frame and
// the outline of every piece the sheet packing placed, grown by half the kerf
// for the cutting tool.
//
// Page geometry, in inches from the sheet's lower-left corner: the grid
// pitch is stock_depth + kerf, the grid is centred on the sheet (x0 =
// (stock_width - (columns - 1) pitch) / 2, likewise y0), and a piece placed at
// sheet cell (x, y) has its own origin at (x0 + x pitch, y0 + y pitch); its
// cells are squares of side stock_depth, stock_depth apart.

#include "kerfwork/lattice/tetris_shapes.h"

#include <cstdio>
#include <vector>

namespace kerfwork::tetris {

// Draws one page's pieces into an open EPS file: the colour red, then for
// every instance in page order every outline of its piece, closed (first
// point repeated), at scale * (q + (x0 + x pitch, y0 + y pitch)) with pitch =
// depth + kerf. A piece's outlines are the boundary of its cells' squares
// (side `depth`, centred at depth * (u, v)) grown by kerf / 2; outlines are
// made for every piece in `flat`, used or not. Throws data_error
// "tetris::write: all parts must be flat if we're to write them to an eps
// file" for a piece whose cells span more than one k (what was written
// stays), and the assertion "instance.part < flat.size()" for an instance
// naming no piece. Cost: linear in the pieces' cells and the page.
void write(std::FILE* file, const part_list_t& flat, const std::vector<instance_t>& page, double x0, double y0,
           double depth, double kerf, double scale);

}  // namespace kerfwork::tetris
