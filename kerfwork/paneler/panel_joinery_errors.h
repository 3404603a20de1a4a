#pragma once
// The panel joinery's collected errors (kerfwork::error_t, never thrown),
// held by shared pointers in the panel's or the part's error list.
//
// - joinery_didnt_fit_error_t: an edge too short for the joinery's profile;
//   message "edge [[x0,y0],[x1,y1]] too small for joinery" with the edge's
//   from and to points in the default stream format of a double.
// The errors that mark a place (the edge's two points, the holes) move with
// their part through transform.
// - border_self_intersects_error_t: "The part border intersects itself".
// - couldnt_place_label_error_t: "No valid label position found".
// - hole_intersects_something_error_t: the offending holes; "A joinery hole
//   intersects something it shouldn't".
// - crumb_panels_error_t: the panels whose parts no cut keeps (no larger
//   than a crumb of the stock); "<n> panels no larger than a crumb of the
//   stock are left out: <names joined by ', '>" ("1 panel ... is left out:
//   <name>"), the first twelve names and then " and <m> more".
// - edge_numbers_left_off_error_t: the neighbours' numbers left off panels
//   because no place on the panel's material held them (beside the panel,
//   in a hole, across a cut); "<n> edge numbers lie beside their
//   panel and are left off, on panels <names>" ("1 edge number lies beside
//   its panel and is left off, on panel <name>"), the names as above.
// - edge_numbers_too_small_error_t: the neighbours' numbers left off panels
//   because their joints' room gave them no size above the least mark a pen
//   draws; "<n> edge numbers would be no larger than the least mark a pen
//   draws and are left off, on panels <names>; a larger joint size (tick
//   radius) or label scale makes them larger" ("1 edge number would be
//   ... and is left off, on panel <name>; ..."), the names as above.
// - thin_joint_web_error_t: a joinery kind whose holes keep their shape
//   whatever the stock left a web thinner than the stock beside one of them;
//   "<kind> joints leave a web of <web> <unit> beside their holes, thinner
//   than the <stock> <unit> stock, which the holes may break through; another
//   --joinery kind leaves more", lengths in the run's unit (%.3g). No size
//   is offered: where a joint is short its hole sits at 1.5 hole radii and
//   leaves half a radius, and where it is long the web shrinks as the hole
//   grows, so neither larger joints nor smaller holes are sure to leave more;
//   the kinds whose slots keep their web, and those without holes, do.

#include "kerfwork/base/error.h"
#include "kerfwork/base/mat.h"
#include "kerfwork/base/vec.h"
#include "kerfwork/geom/poly.h"

#include <string>
#include <vector>

namespace kerfwork::panel_joinery {

class joinery_didnt_fit_error_t : public error_t {
public:
  joinery_didnt_fit_error_t(const vec_t<2>& from, const vec_t<2>& to) : from(from), to(to) {}
  std::string message() const override;
  void transform(const mat_t<3, 3, double>& m) override;

  // The end points of the edge that was too short.
  vec_t<2> from, to;
};

class border_self_intersects_error_t : public error_t {
public:
  std::string message() const override;
};

class couldnt_place_label_error_t : public error_t {
public:
  std::string message() const override;
};

class hole_intersects_something_error_t : public error_t {
public:
  explicit hole_intersects_something_error_t(polys_t holes = {}) : holes(std::move(holes)) {}
  std::string message() const override;
  void transform(const mat_t<3, 3, double>& m) override;

  polys_t holes;
};

class crumb_panels_error_t : public error_t {
public:
  explicit crumb_panels_error_t(std::vector<std::string> names) : names(std::move(names)) {}
  std::string message() const override;

  std::vector<std::string> names;
};

class edge_numbers_left_off_error_t : public error_t {
public:
  edge_numbers_left_off_error_t(int numbers, std::vector<std::string> names)
    : numbers(numbers), names(std::move(names))
  {
  }
  std::string message() const override;

  int numbers;
  std::vector<std::string> names;  // the panels, each once
};

class edge_numbers_too_small_error_t : public edge_numbers_left_off_error_t {
public:
  using edge_numbers_left_off_error_t::edge_numbers_left_off_error_t;
  std::string message() const override;
};

class thin_joint_web_error_t : public error_t {
public:
  // web and stock in inches, shown in `unit` (length_unit).
  thin_joint_web_error_t(std::string kind, double web, double stock, std::string unit)
    : kind(std::move(kind)), web(web), stock(stock), unit(std::move(unit))
  {
  }
  std::string message() const override;

  std::string kind;
  double web, stock;
  std::string unit;
};

}  // namespace kerfwork::panel_joinery
