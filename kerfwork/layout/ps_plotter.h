#pragma once
// kerfwork::ps_plotter_t: writes every plotter operation as one line of
// PostScript text.
//
// The stream is not owned: the plotter never opens or closes it, and a null
// stream (allowed between the pages of a derived plotter) writes nothing.
// begin and end do nothing here; derived plotters write the file header and
// footer there. Numbers are written with "%f" (six decimals) in the "C"
// locale; colours are written as given, without clamping. Write errors are
// ignored. Each operation costs one formatted write.
// A number that is not finite (NaN, an infinity) is never written: the
// operation that carries one writes nothing and marks the plotter
// (non_finite()), so that the writer of the file refuses the page.

#include "kerfwork/layout/plotter.h"

#include <cstdio>
#include <initializer_list>

namespace kerfwork {

class ps_plotter_t : public plotter_t {
public:
  explicit ps_plotter_t(std::FILE* file = nullptr) : file_(file) {}

  void begin(int page, int page_count, const vec_t<2>& size, const vec_t<2>& margin, double scale,
             double line_width) override;
  void end(const vec_t<2>& paper_size, double scale) override;
  void push() override;                                // "gsave"
  void pop() override;                                 // "grestore"
  void set_line_width(int width) override;             // "%d setlinewidth"
  void set_color(const vec_t<3>& color) override;      // "%f %f %f setrgbcolor"
  void rotate(double degrees) override;                // "%f rotate"
  void translate(const vec_t<2>& offset) override;     // "%f %f translate"
  void new_path(const poly_t& polyline) override;      // "newpath"
  void point(const vec_t<2>& p) override;              // "%f %f moveto" first, else "lineto"
  void stroke() override;                              // "stroke"

  std::FILE* file() const { return file_; }
  // Hands the plotter the (open) stream of the next page, or null after it.
  void set_file(std::FILE* file) { file_ = file; }
  // Whether an operation since the plotter was made (or the mark cleared)
  // carried a number that is not finite.
  bool non_finite() const { return non_finite_; }
  void clear_non_finite() { non_finite_ = false; }

private:
  // True when every value is finite; else marks the plotter.
  bool finite(std::initializer_list<double> values);

  std::FILE* file_;
  bool first_point_ = false;
  bool non_finite_ = false;
};

}  // namespace kerfwork
