#pragma once
// The unit lengths are given in to the user: the run's unit, which messages
// give lengths in, over the engine's own unit, the inch.

#include <string>

namespace kerfwork {

class prop_manager;

// The unit of the run: the manager's "units" text when it declares one as a
// string, else "in". The manager's lengths themselves are inches, the
// engine's unit.
std::string length_unit(const prop_manager& props);

// How many of `unit` make an inch: 25.4 for "mm", 2.54 for "cm", 1/12 for
// "ft", 1 for "in" and any other text.
double per_inch(const std::string& unit);

}  // namespace kerfwork
