#pragma once
// Paged printing of sheets: the sheets of a layout arranged in a grid on
// larger paper pages, one EPS file per paper page (name-0.eps, name-1.eps,
// ...), each converted afterwards by convert_eps to the format asked for.
//
// Grid, with margin d, sheet size s and page size P (inches): the paper is
// P + 2d; columns = floor((P.x + 2d) / (s.x + 2d)) and rows likewise, but
// at least one each, so a sheet larger than the paper still gets a page of
// its own; paper pages N = ceil(sheets / (columns x rows)). Sheets fill the
// pages column by column; the cell of column c, row r lies at
// (c (s.x + 2d), r (s.y + 2d)) from the page's drawing origin (d, d). The
// line "<n> PAGE[S] <N> SHEET[S] PAGES [columns,rows]" goes to standard
// output (the layout's sheets are its PAGES, the paper pages its SHEETS).
//
// Options: `colors` is the colour filter when `labels` is set; when clear,
// every engine colour but red is drawn (no labels, no red lines). One frame
// per sheet, the first flag set of corner marks, rectangle, notched frame.
// `scale` is points per inch, `line_width` in points. The format "none"
// prints and writes nothing; "eps", "pdf" and "dxf" convert each page (the
// EPS is removed after a successful conversion); any other format throws
// convert_eps's data_error after the first page is written. A page file that
// cannot be opened throws data_error naming it; so does a page that would
// carry a number that is not finite, whose file is removed.
//
// print_parts: placed parts (LayoutInfo) through part_t::print_at.
// write_sheets: the cut trees of the simple layout, each cell sized by its
// tree's root (the sheet it was laid out on) instead of `sheet_size`.
// The *_at forms print under path_join(folder, file_name) + "-" + suffix.

#include "kerfwork/base/vec.h"
#include "kerfwork/layout/layout_info.h"
#include "kerfwork/layout/plotter.h"
#include "kerfwork/layout/simple_layout.h"

#include <string>
#include <vector>

namespace kerfwork {

void print_parts(const layout_t& sheets, const vec_t<2>& sheet_size, const vec_t<2>& page_size,
                 const std::string& name, const std::vector<vec_t<3>>& colors, bool rectangle, bool corner_marks,
                 bool notched, double margin, const std::string& format, double line_width, bool labels,
                 double scale);

void print_parts_at(const layout_t& sheets, const vec_t<2>& sheet_size, const vec_t<2>& page_size,
                    const std::string& folder, const std::string& file_name, const std::string& suffix,
                    const std::vector<vec_t<3>>& colors, bool rectangle, bool corner_marks, bool notched,
                    double margin, const std::string& format, double line_width, bool labels, double scale);

// The grid drawn through any plotter: begin and end once per paper page.
void plot_parts_grid(const layout_t& sheets, const vec_t<2>& sheet_size, const vec_t<2>& page_size,
                     plotter_t& plotter, const std::vector<vec_t<3>>& colors, bool rectangle, bool corner_marks,
                     bool notched, double margin, double line_width, bool labels, double scale);

void write_sheets(const std::vector<kd_tree_ptr>& roots, const vec_t<2>& sheet_size, const vec_t<2>& page_size,
                  const std::string& name, const std::vector<vec_t<3>>& colors, bool rectangle, bool corner_marks,
                  bool notched, double margin, const std::string& format, int line_width, bool labels,
                  double scale);

void write_sheets_at(const std::vector<kd_tree_ptr>& roots, const vec_t<2>& sheet_size, const vec_t<2>& page_size,
                     const std::string& folder, const std::string& file_name, const std::string& suffix,
                     const std::vector<vec_t<3>>& colors, bool rectangle, bool corner_marks, bool notched,
                     double margin, const std::string& format, int line_width, bool labels, double scale);

}  // namespace kerfwork
