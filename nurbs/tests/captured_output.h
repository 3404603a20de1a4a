#pragma once
// What a kernel object prints through the print hook and draws through the
// point display hook, collected for the tests.

#include "nurbs/core/object_file.h"
#include "nurbs/core/point_records.h"

#include <array>
#include <string>
#include <vector>

namespace nurbs_test {

inline std::string& printed()
{
  static std::string text;
  return text;
}

inline void collect(const char* text) { printed() += text; }

inline std::vector<std::array<double, 3>>& drawn()
{
  static std::vector<std::array<double, 3>> points;
  return points;
}

inline int recordDraw(double x, double y, double z, double)
{
  drawn().push_back({x, y, z});
  return 0;
}

// The points ob draws through the point display hook.
inline std::vector<std::array<double, 3>> drawOf(nu_ob* ob)
{
  drawn().clear();
  nu_point_display_fn previous = nu__set_point_display(recordDraw);
  nu_display(ob);
  nu__set_point_display(previous);
  return drawn();
}

// Prints ob at level through the print hook and returns the text.
inline std::string printOf(nu_ob* ob, int level)
{
  printed().clear();
  nu_print_fn previous = nu_init_prstr(collect);
  nu_print(ob, level);
  nu_init_prstr(previous);
  return printed();
}

}  // namespace nurbs_test
