#include "kerfwork/paneler/panel_joinery_errors.h"

#include <sstream>

namespace kerfwork::panel_joinery {

std::string joinery_didnt_fit_error_t::message() const
{
  std::ostringstream text;
  text << "edge [[" << from[0] << ',' << from[1] << "],[" << to[0] << ',' << to[1] << "]] too small for joinery";
  return text.str();
}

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

void hole_intersects_something_error_t::transform(const mat_t<3, 3, double>& m)
{
  for (poly_t& hole : holes)
    for (vec_t<2>& p : hole)
      p = transform_point(m, p);
}

}  // namespace kerfwork::panel_joinery
