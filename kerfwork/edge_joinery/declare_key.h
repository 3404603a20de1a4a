#pragma once
// One row of a joinery parameter table, declared in one call.

#include "kerfwork/base/prop_manager.h"

namespace kerfwork::edge_joinery {

struct key_settings {
  int level = 0;
  const char* unit = "";
  bool advanced = false;
};

// add_prop(name, default_value, emit = true), then level, unit, advanced flag
// and help; returns the property. Throws as add_prop.
template <prop_value T>
std::shared_ptr<prop_t<T>> declare_key(prop_manager& props, const char* name, const T& default_value,
                                       key_settings settings, const char* help)
{
  auto prop = props.add_prop(name, default_value, true);
  prop->level = settings.level;
  prop->set_unit(settings.unit).set_advanced(settings.advanced).set_help(help);
  return prop;
}

}  // namespace kerfwork::edge_joinery
