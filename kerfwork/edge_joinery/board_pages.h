#pragma once
// EPS pages on which boards are drawn to scale as seen from their top faces:
// hidden edges dashed, the centre line, the board's number and vertices, the
// miter and bevel angles of its four end cuts and its lengths.

#include "kerfwork/edge_joinery/board_joinery.h"
#include "kerfwork/geom/plane.h"

#include <array>
#include <cstdio>
#include <string>

namespace kerfwork::edge_joinery {

// The two labels of an end cut with unit normal n: "M <m>" and "B <b>", each
// followed by the degree glyph (byte 0xA7), with m = atan2(n . a, n . b) and
// b = asin(n . up) in degrees rounded to tenths ("%g"). A square cut (n along
// the board, out of it, with a along the board outwards) reads "M 90" and
// "B 0". O(1).
std::array<std::string, 2> cut_angle_labels(const plane_t& plane, const vec_t<3>& a, const vec_t<3>& b,
                                            const vec_t<3>& up);

// Writes the two texts one above the other in the stroke font, left-aligned
// at x (moved left by the wider text's width w = 0.8 size text_width(text,
// 0.3) for alignment 2, by w / 2 for 1): the first at y + size / 2, the
// second at y - size / 2, horizontal, `size` high, at `scale` points per
// unit.
void write_label_pair(const std::array<std::string, 2>& texts, std::FILE* file, double x, double y, double size,
                      double scale, int alignment);

// Writes the boards of `joinery` in print order onto pages
// "<basename>-boards-<n>.eps" (n from 0), one figure under the other, a
// green line between neighbours on a page, each page converted to `format`
// once closed (eps_page.h); no page without boards. Figures are scaled
// alike: the longest board fills the page width unless the board width
// would then exceed max_board_print_width. Hidden edges are dashed where the
// top face covers them (their ends jittered by a generator seeded alike on
// every call, so two calls write identical pages). Reads board_width and
// the print keys page_width, page_height, page_margins, label_font_size,
// small_font_size, max_board_print_width, print_gap, length_digits,
// length_indicator_height and unit_conversion (the manager's data_error when
// missing). Throws data_error "board %d has an invalid mesh, probably due to
// extremely degenerate cuts" for a board whose solid, welded, is empty or not
// closed, "board %d has %d and %d end cuts" unless each end has two planes,
// lines_to_polygons' error for a top face that does not close, and as
// eps_page_t; an open page is then left unfinished. Cost: O(boards x edges
// of a solid x log).
void write_board_pages(const board_joinery_t& joinery, const std::string& basename, const std::string& format);

}  // namespace kerfwork::edge_joinery
