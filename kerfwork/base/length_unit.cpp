/*
 * Reads the run's unit name from the properties and turns a unit name into its number per inch.
 */
#include "kerfwork/base/length_unit.h"

#include "kerfwork/base/prop_manager.h"

#include <typeinfo>

namespace kerfwork {

std::string length_unit(const prop_manager& props)
{
  // The type is checked before the typed get, so "units" held as anything but a string falls back
  // to "in".
  if (props.has_prop("units") && props.get_type_of("units") == typeid(std::string))
    return props.get<std::string>("units");
  return "in";
}

double per_inch(const std::string& unit)
{
  if (unit == "mm")
    return 25.4;
  if (unit == "cm")
    return 2.54;
  if (unit == "ft")
    return 1.0 / 12;
  return 1;
}

}  // namespace kerfwork
