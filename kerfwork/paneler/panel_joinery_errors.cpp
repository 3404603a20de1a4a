/*
 * Turns the data each joinery error holds into the sentence a user reads. Messages are built
 * afresh at every call, so they show the fields as they are then. The transform methods overwrite
 * the stored points, so repeated calls add up, each matrix acting on the result of the one before.
 */
#include "kerfwork/paneler/panel_joinery_errors.h"

#include "kerfwork/base/format.h"
#include "kerfwork/base/length_unit.h"

#include <algorithm>
#include <sstream>

namespace kerfwork::panel_joinery {

std::string joinery_didnt_fit_error_t::message() const
{
  std::ostringstream text;
  text << "edge [[" << from[0] << ',' << from[1] << "],[" << to[0] << ',' << to[1] << "]] too small for joinery";
  return text.str();
}

// The message prints these two points, so after this it names the edge by its new coordinates.
void joinery_didnt_fit_error_t::transform(const mat_t<3, 3, double>& m)
{
  from = transform_point(m, from);
  to = transform_point(m, to);
}

std::string border_self_intersects_error_t::message() const { return "The part border intersects itself"; }

std::string couldnt_place_label_error_t::message() const { return "No valid label position found"; }

std::string hole_intersects_something_error_t::message() const
{
  return "A joinery hole intersects something it shouldn't";
}

std::string crumb_panels_error_t::message() const
{
  // The cast matches the %d, which expects an int where size() gives a wider unsigned type.
  return format(names.size() == 1 ? "%d panel no larger than a crumb of the stock is left out: "
                                  : "%d panels no larger than a crumb of the stock are left out: ",
                static_cast<int>(names.size())) +
         first_names(names);
}

std::string edge_numbers_left_off_error_t::message() const
{
  // The wording follows the count of numbers, not of panels: one panel with three such numbers
  // still gets the plural.
  return format(numbers == 1 ? "%d edge number lies beside its panel and is left off, on panel "
                             : "%d edge numbers lie beside their panel and are left off, on panels ",
                numbers) +
         first_names(names);
}

std::string edge_numbers_too_small_error_t::message() const
{
  return format(numbers == 1 ? "%d edge number would be no larger than the least mark a pen draws and is left off, "
                               "on panel "
                             : "%d edge numbers would be no larger than the least mark a pen draws and are left off, "
                               "on panels ",
                numbers) +
         first_names(names) + "; a larger joint size (tick radius) or label scale makes them larger";
}

std::string thin_joint_web_error_t::message() const
{
  // Web and stock are both held in inches and scaled by the same factor, so they can be compared
  // as printed: with 25.4 to the inch, a web of 0.1 and a stock of 0.25 read 2.54 and 6.35.
  const double k = per_inch(unit);
  return format("%s joints leave a web of %.3g %s beside their holes, thinner than the %.3g %s stock, which the holes "
                "may break through; another --joinery kind leaves more",
                kind.c_str(), web * k, unit.c_str(), stock * k, unit.c_str());
}

// Both loops go by reference, so the stored corners themselves move; the message holds no
// coordinates and stays the same.
void hole_intersects_something_error_t::transform(const mat_t<3, 3, double>& m)
{
  for (poly_t& hole : holes)
    for (vec_t<2>& p : hole)
      p = transform_point(m, p);
}

}  // namespace kerfwork::panel_joinery
