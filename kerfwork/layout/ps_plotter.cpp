/*
 * Turns drawing calls into PostScript text on the stream held in file_, so the order of calls is
 * the order of the program text. Operations that write doubles pass them through finite() first; a
 * bad value drops the whole operation and leaves a mark for the owner of the page to read.
 */
#include "kerfwork/layout/ps_plotter.h"

#include "kerfwork/layout/c_printf.h"
#include "kerfwork/layout/plot_file_sections.h"

#include <cmath>
#include <string>

namespace kerfwork {

void ps_plotter_t::begin(int, int, const vec_t<2>&, const vec_t<2>&, double, double) {}

void ps_plotter_t::end(const vec_t<2>&, double) {}

void ps_plotter_t::push() { c_fprintf(file_, "gsave\n"); }

void ps_plotter_t::pop() { c_fprintf(file_, "grestore\n"); }

void ps_plotter_t::set_line_width(int width) { c_fprintf(file_, "%d setlinewidth\n", width); }

void ps_plotter_t::set_color(const vec_t<3>& color)
{
  if (finite({color.x(), color.y(), color.z()}))
    write_ps_color(file_, color);
}

void ps_plotter_t::rotate(double degrees)
{
  if (finite({degrees}))
    c_fprintf(file_, "%f rotate\n", degrees);
}

void ps_plotter_t::translate(const vec_t<2>& offset)
{
  if (finite({offset.x(), offset.y()}))
    c_fprintf(file_, "%f %f translate\n", offset.x(), offset.y());
}

void ps_plotter_t::new_path(const poly_t&)
{
  c_fprintf(file_, "newpath\n");
  first_point_ = true;
}

void ps_plotter_t::point(const vec_t<2>& p)
{
  // A skipped vertex leaves first_point_ set, so after new_path the points (NaN, 0), (1, 2) give
  // "1.000000 2.000000 moveto" and the path still starts properly.
  if (!finite({p.x(), p.y()}))
    return;
  std::string text;
  append_fixed(text, p.x());
  text.push_back(' ');
  append_fixed(text, p.y());
  text.append(first_point_ ? " moveto\n" : " lineto\n");
  c_fputs(file_, text);
  first_point_ = false;
}

void ps_plotter_t::stroke() { c_fprintf(file_, "stroke\n"); }

bool ps_plotter_t::finite(std::initializer_list<double> values)
{
  for (const double v : values)
    if (!std::isfinite(v)) {
      // Later finite values do not undo the mark.
      non_finite_ = true;
      return false;
    }
  return true;
}

}  // namespace kerfwork
