#pragma once
// describe: the descriptive fields that parameter-set declarations give a
// property right after declaring it, in one call:
//     describe(*manager.add_prop("seed", -1, true), 2, flagged, "pseudo random ...");
// Sets `level` (0 leaves it as it is), the flagged switch
// (base_prop::advanced) when `is_flagged` (never clears it: a re-declaration
// keeps what the first one marked) and the help text (null leaves it), and
// returns the property for further chained setters (set_unit, set_range,
// ...). O(length of the text).

#include "kerfwork/base/prop_value.h"

namespace kerfwork {

inline constexpr bool flagged = true;
inline constexpr bool unflagged = false;

template <prop_value T>
prop_t<T>& describe(prop_t<T>& prop, int level, bool is_flagged, const char* help)
{
  if (level != 0)
    prop.level = level;
  if (is_flagged)
    prop.set_advanced(true);
  if (help)
    prop.set_help(help);
  return prop;
}

}  // namespace kerfwork
