#pragma once
// A property manager's worth of properties, one of every value type the
// command line reads, shared by the command-line tests and the fuzz target
// of the same reader.

#include "kerfwork/base/prop_manager.h"

#include <string>
#include <vector>

namespace kerfwork::test {

// One property of every value type, all at their defaults.
inline void declare_every_type(prop_manager& props)
{
  props.add_prop("program_name", "slicer", false);
  props.add_prop("i", 7, false);
  props.add_prop("flag", false, false);
  props.add_prop("d", 0.5, false)->rescalable = true;
  props.add_prop("s", "text", false);
  props.add_enum_prop("e", {"simple", "advanced"}, "simple", false);
  props.add_prop("v2", vec_t<2>(1, 2), false);
  props.add_prop("v3", vec_t<3>(1, 2, 3), false);
  props.add_prop("vd", std::vector<double>{1.5}, false);
  props.add_prop("vv2", std::vector<vec_t<2>>{{1, 2}}, false);
  props.add_prop("vi", std::vector<int>{1}, false);
  props.add_prop("vp", string_double_pairs{{"a", 1}}, false);
}

}  // namespace kerfwork::test
