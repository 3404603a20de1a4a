#include "kerfwork/paneler/panel_joinery_errors.h"

#include <sstream>

namespace kerfwork::panel_joinery {

std::string joinery_didnt_fit_error_t::message() const
{
  std::ostringstream text;
  text << "edge [[" << from[0] << ',' << from[1] << "],[" << to[0] << ',' << to[1] << "]] too small for joinery";
  return text.str();
}

std::string border_self_intersects_error_t::message() const { return "The part border intersects itself"; }

std::string couldnt_place_label_error_t::message() const { return "No valid label position found"; }

std::string hole_intersects_something_error_t::message() const
{
  return "A joinery hole intersects something it shouldn't";
}

}  // namespace kerfwork::panel_joinery
