// Sheets on paper pages, and the PostScript drawing of cut trees.

#include "kerfwork/layout/sheet_print.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/file_util.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"
#include "kerfwork/geom/colors.h"
#include "kerfwork/layout/eps_convert.h"
#include "kerfwork/layout/plot_file_sections.h"
#include "kerfwork/layout/plot_shapes.h"
#include "kerfwork/layout/ps_plotter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kerfwork {

namespace {

const vec_t<3> red(1, 0, 0);

// How the sheets are spread over paper pages; sheet_grid keeps columns and rows at 1 or more, so
// per_page() can be used as a divisor.
struct grid_t {
  int columns, rows, pages;
  int per_page() const { return columns * rows; }
};

grid_t sheet_grid(int sheets, const vec_t<2>& sheet_size, const vec_t<2>& page_size, double margin)
{
  grid_t g;
  // n cells need n sheets and n - 1 gaps of 2 * margin, that is n * (sheet + 2 * margin) <= page +
  // 2 * margin, which is why the page side gets the extra term too. With sheets 8 wide and margin
  // 0.5, a page 26 wide gives 27 / 9 = 3 columns, and one 24 wide gives 25 / 9, rounded down to 2.
  g.columns = std::max(1, int(std::floor((page_size.x() + 2 * margin) / (sheet_size.x() + 2 * margin))));
  g.rows = std::max(1, int(std::floor((page_size.y() + 2 * margin) / (sheet_size.y() + 2 * margin))));
  // Integer division rounded up: 7 sheets at 4 per page give (7 + 3) / 4 = 2 pages. No sheets give
  // 0 pages, so the callers' page loops do not run and no file is made.
  g.pages = (sheets + g.per_page() - 1) / g.per_page();
  printf_flush("%d PAGE%s %d SHEET%s PAGES [%f,%f]\n", sheets, sheets == 1 ? "" : "S", g.pages,
               g.pages == 1 ? "" : "S", double(g.columns), double(g.rows));
  return g;
}

// Calls cell(sheet index, column, row) for every filled cell of page k.
template <typename F>
void for_each_cell(const grid_t& g, int k, int sheets, F cell)
{
  for (int c = 0; c < g.columns; ++c)
    for (int r = 0; r < g.rows; ++r) {
      // Rows run fastest, then columns, then pages. With 2 columns of 3 rows, page 1, column 1,
      // row 2 holds sheet 1 * 6 + 1 * 3 + 2 = 11.
      const int i = k * g.per_page() + c * g.rows + r;
      // The last page may be part full; its remaining cells are skipped, so the callback can index
      // its sheets without a check of its own.
      if (i < sheets)
        cell(i, c, r);
    }
}

std::vector<vec_t<3>> color_filter(const std::vector<vec_t<3>>& colors, bool labels)
{
  // Without labels the caller's `colors` are not consulted at all.
  return labels ? colors : without_point(all_colors, red);
}

// Draws at most one frame. Corner marks win over the rectangle although `rectangle` comes first in
// the parameter list; with no flag set nothing is drawn.
void plot_frame(plotter_t& plotter, const vec_t<2>& corner, const vec_t<2>& size, const vec_t<2>& m, double scale,
                bool rectangle, bool corner_marks, bool notched)
{
  if (corner_marks)
    plot_corner_marks(plotter, corner, size, m, scale);
  else if (rectangle)
    plot_rectangle(plotter, corner.x(), corner.y(), size.x(), size.y(), m.x(), m.y(), scale);
  else if (notched)
    plot_notched_frame(plotter, corner, size, m, scale);
}

std::FILE* open_page(const std::string& path)
{
  // Mode "w" empties an existing file of the same name.
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file)
    throw data_error(kerfwork::format("cannot open \"%s\" for writing", path.c_str()));
  return file;
}

void close_page(std::FILE* file, const std::string& path)
{
  // Closing flushes what is still buffered, so a full disk may show up only here; the drawing
  // calls before it ignore write errors. The stream is gone even when fclose fails and must not be
  // closed again.
  if (std::fclose(file) != 0)
    throw data_error(kerfwork::format("cannot write \"%s\"", path.c_str()));
}

// One EPS file per paper page, converted when the page ends.
class generic_plotter_t : public ps_plotter_t {
public:
  generic_plotter_t(std::string name, std::string format) : name_(std::move(name)), format_(std::move(format)) {}
  ~generic_plotter_t() override
  {
    // Reached with an open stream when drawing throws between begin and end. After end or
    // refuse_page the pointer is null, so nothing is closed twice.
    if (file())
      std::fclose(file());
  }

  // Expects the previous page to have been ended, because set_file replaces the held stream
  // without closing it.
  void begin(int page, int, const vec_t<2>& size, const vec_t<2>& margin, double scale,
             double line_width) override
  {
    path_ = kerfwork::format("%s-%d.eps", name_.c_str(), page);
    set_file(open_page(path_));
    clear_non_finite();
    // These values go straight to the header writer, past the checks of ps_plotter_t, so they are
    // tested here before anything is written.
    for (const double v : {size.x(), size.y(), margin.x(), margin.y(), scale, line_width})
      if (!std::isfinite(v))
        refuse_page();
    write_eps_header(file(), size, margin, scale, line_width, false);
  }

  void end(const vec_t<2>& paper_size, double scale) override
  {
    // The operations with bad numbers were left out of the file, so the page would look valid but
    // lack lines; it is refused instead of converted.
    if (non_finite())
      refuse_page();
    write_eps_footer(file());
    std::FILE* f = file();
    // The pointer is dropped before close_page, which may throw; otherwise the destructor would
    // close the same stream again.
    set_file(nullptr);
    close_page(f, path_);
    // Conversion reads the file by its path, so it has to come after the close that flushes it.
    convert_eps(path_, format_, paper_size.x(), paper_size.y(), scale, true);
  }

private:
  // A page with a number that is not finite is not kept.
  [[noreturn]] void refuse_page()
  {
    // Closed before removal, since some systems do not delete an open file; the result of fclose
    // does not matter for a file being thrown away.
    std::fclose(file());
    set_file(nullptr);
    std::remove(path_.c_str());
    throw data_error(kerfwork::format("a number on the page \"%s\" is not finite", path_.c_str()));
  }

  // path_ is set by begin and stays valid for end and refuse_page of that page.
  std::string name_, format_, path_;
};

}  // namespace

void plot_parts_grid(const layout_t& sheets, const vec_t<2>& sheet_size, const vec_t<2>& page_size,
                     plotter_t& plotter, const std::vector<vec_t<3>>& colors, bool rectangle, bool corner_marks,
                     bool notched, double margin, double line_width, bool labels, double scale)
{
  const int n = int(sheets.size());
  const grid_t g = sheet_grid(n, sheet_size, page_size, margin);
  const std::vector<vec_t<3>> filter = color_filter(colors, labels);
  const vec_t<2> paper = page_size + vec_t<2>(2 * margin, 2 * margin);
  for (int k = 0; k < g.pages; ++k) {
    plotter.begin(k, g.pages, page_size, vec_t<2>(margin, margin), scale, line_width);
    for_each_cell(g, k, n, [&](int i, int c, int r) {
      // In inches, without the page's own margin, which begin is expected to account for. With
      // sheets 8 wide and margin 0.5, column 2 starts at 2 * 9 = 18.
      const vec_t<2> origin(c * (sheet_size.x() + 2 * margin), r * (sheet_size.y() + 2 * margin));
      for (const LayoutInfo& info : sheets[i])
        info.part->print_at(plotter, info.position + origin, info.angle, scale, filter);
      // Drawn after the parts, so the frame lies over them where they meet.
      plot_frame(plotter, origin, sheet_size, vec_t<2>(margin, margin), scale, rectangle, corner_marks, notched);
    });
    plotter.end(paper, scale);
  }
}

void print_parts(const layout_t& sheets, const vec_t<2>& sheet_size, const vec_t<2>& page_size,
                 const std::string& name, const std::vector<vec_t<3>>& colors, bool rectangle, bool corner_marks,
                 bool notched, double margin, const std::string& format, double line_width, bool labels,
                 double scale)
{
  if (format == "none")
    return;
  generic_plotter_t plotter(name, format);
  plot_parts_grid(sheets, sheet_size, page_size, plotter, colors, rectangle, corner_marks, notched, margin,
                  line_width, labels, scale);
}

void print_parts_at(const layout_t& sheets, const vec_t<2>& sheet_size, const vec_t<2>& page_size,
                    const std::string& folder, const std::string& file_name, const std::string& suffix,
                    const std::vector<vec_t<3>>& colors, bool rectangle, bool corner_marks, bool notched,
                    double margin, const std::string& format, double line_width, bool labels, double scale)
{
  // The page number is added later: file name "plan" with suffix "a" gives "plan-a-0.eps" for the
  // first page.
  print_parts(sheets, sheet_size, page_size, path_join(folder, file_name) + "-" + suffix, colors, rectangle,
              corner_marks, notched, margin, format, line_width, labels, scale);
}

// Manages its page files itself instead of through generic_plotter_t, because the trees print to a
// stream and not to a plotter.
void write_sheets(const std::vector<kd_tree_ptr>& roots, const vec_t<2>& sheet_size, const vec_t<2>& page_size,
                  const std::string& name, const std::vector<vec_t<3>>& colors, bool rectangle, bool corner_marks,
                  bool notched, double margin, const std::string& format, int line_width, bool labels,
                  double scale)
{
  if (format == "none")
    return;
  const int n = int(roots.size());
  const grid_t g = sheet_grid(n, sheet_size, page_size, margin);
  const std::vector<vec_t<3>> filter = color_filter(colors, labels);
  const vec_t<2> m(margin, margin);
  const vec_t<2> paper = page_size + m * 2.0;
  for (int k = 0; k < g.pages; ++k) {
    const std::string path = kerfwork::format("%s-%d.eps", name.c_str(), k);
    std::FILE* file = open_page(path);
    try {
      write_eps_header(file, page_size, m, scale, line_width, false);
      for_each_cell(g, k, n, [&](int i, int c, int r) {
        // The cell count comes from `sheet_size` but the step from this tree's own root, so the
        // cells line up evenly when the roots on a page share one size.
        const vec_t<2> origin(c * (2 * margin + roots[i]->size.x()), r * (2 * margin + roots[i]->size.y()));
        roots[i]->print(file, origin, m, scale, filter, rectangle, corner_marks, notched);
      });
      write_eps_footer(file);
    } catch (...) {
      // Closes the stream when printing a tree throws. close_page stays outside the try block, so
      // a failed close does not lead here and to a second fclose.
      std::fclose(file);
      throw;
    }
    close_page(file, path);
    convert_eps(path, format, paper.x(), paper.y(), scale, true);
  }
}

void write_sheets_at(const std::vector<kd_tree_ptr>& roots, const vec_t<2>& sheet_size, const vec_t<2>& page_size,
                     const std::string& folder, const std::string& file_name, const std::string& suffix,
                     const std::vector<vec_t<3>>& colors, bool rectangle, bool corner_marks, bool notched,
                     double margin, const std::string& format, int line_width, bool labels, double scale)
{
  write_sheets(roots, sheet_size, page_size, path_join(folder, file_name) + "-" + suffix, colors, rectangle,
               corner_marks, notched, margin, format, line_width, labels, scale);
}

// Flattens the tree into a list of placed parts and draws each with angle 0; info.angle is not
// read. The local plotter borrows `file` and leaves it open.
void kd_tree_t::print_parts(std::FILE* file, const vec_t<2>& origin, double scale,
                            const std::vector<vec_t<3>>& filter) const
{
  std::vector<LayoutInfo> placed;
  collect(placed, origin);
  ps_plotter_t plotter(file);
  for (const LayoutInfo& info : placed)
    info.part->print_at(plotter, info.position, 0, scale, filter);
}

// Parts first, then the frame, both appended to the same stream. The frame takes its size from
// this tree, not from a caller's sheet size.
void kd_tree_t::print(std::FILE* file, const vec_t<2>& origin, const vec_t<2>& margin, double scale,
                      const std::vector<vec_t<3>>& filter, bool rectangle, bool corner_marks, bool notched) const
{
  print_parts(file, origin, scale, filter);
  ps_plotter_t plotter(file);
  plot_frame(plotter, origin, size, margin, scale, rectangle, corner_marks, notched);
}

// Writes a complete one-sheet page to a stream that the caller opens and closes. The page is the
// tree's own size plus margins, the frame is a plain rectangle, and line width 0 means the
// thinnest line the output device can draw.
void kd_tree_t::print_page(std::FILE* file, const vec_t<2>& margin, double scale,
                           const std::vector<vec_t<3>>& filter) const
{
  write_ps_header(file, size, margin, scale, 0, false);
  print(file, vec_t<2>(), margin, scale, filter, true, false, false);
  write_eps_footer(file);
}

}  // namespace kerfwork
