#pragma once
// Engine options: settings of engine keys that no document value reaches
// (layout_algorithm, the physics-layout keys, one_strip, ...), given as words
// in the property manager's own command-line form (`-name value`, bare bool
// flags, comma lists; kerfwork::prop_manager::parse_arg). The command-line
// shell is the only one to set them; for everyone else the list is empty and
// nothing here changes a computation.
//
// Lengths are given in the run's unit (the manager's "units") and kept in
// inches, the engine's unit: numbers declared in inches or in the run's
// unit are converted, areas (declared with the square suffix: max_area,
// filter_area) by the square of the factor, and the positions in the
// model's space (radial_center, symmetry_plane_point, depths1, depths2
// outside radial slicing, spline_points) likewise.
//
// Single-threaded, like the stages.

#include <memory>
#include <string>
#include <vector>

namespace kerfwork {
class prop_manager;
}

namespace voDMA {

class FabPipeline;

// One option: "-name", then its value word unless it is a bare flag.
using EngineOption = std::vector<std::string>;

// A new manager built as the stages of the driver's mode build theirs: the
// general set (FabParams::createPropManager), and in slices mode (1) the
// slicing set (FabSliceParams::addProperties), in panels mode (2) the panel set
// (FabPanelParams::addProperties) after it.
std::shared_ptr<kerfwork::prop_manager> fabEngineOptionsManager(const FabPipeline* driver);

// Reads `words` into `props` one option at a time and returns them grouped,
// each option with the value word it took. `props` keeps the values read.
// Throws kerfwork::argument_error with the manager's message for an unknown key
// ("'-x' does not name an installed property"), a missing or malformed value,
// "'<value>' is not a choice of '-<name>' (<choices>)" for a choice key given
// another text (the manager would refuse it and go on), and "'<word>' is not an
// engine option (options begin with '-')" for a word the manager would skip;
// data_error for a key whose type has no command-line form.
// Cost: O(words x log keys).
std::vector<EngineOption> fabReadEngineOptions(const std::vector<std::string>& words, kerfwork::prop_manager& props);

// The process-wide list, empty at start.
const std::vector<EngineOption>& fabEngineOptions();

// Sets, in order, each option of the list whose key `props` declares, and skips
// the others. The stages and the printing call it right after their own
// settings, so an option always wins.
// Throws what parse_arg throws (nothing for options read against a manager
// declaring the same keys).
// Cost: O(options x log keys).
void fabApplyEngineOptions(kerfwork::prop_manager& props);

// Sets the process-wide list for its own lifetime and puts the earlier list
// back at its end (the shell around one run; tests).
class ScopedEngineOptions {
public:
  explicit ScopedEngineOptions(std::vector<EngineOption> options);
  ~ScopedEngineOptions();
  ScopedEngineOptions(const ScopedEngineOptions&) = delete;
  ScopedEngineOptions& operator=(const ScopedEngineOptions&) = delete;

private:
  std::vector<EngineOption> previous_;
};

}  // namespace voDMA
