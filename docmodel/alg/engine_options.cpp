#include "docmodel/alg/engine_options.h"

#include "docmodel/alg/fab_pipeline.h"
#include "docmodel/fab/fab_panel_params.h"
#include "docmodel/fab/fab_params.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_slice_params.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/prop_manager.h"

#include <algorithm>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace voDMA {

namespace {

std::vector<EngineOption>& optionList()
{
  static std::vector<EngineOption> options;
  return options;
}

// parse_arg takes the words as char**; it reads them and never writes.
std::vector<char*> wordPointers(std::vector<std::string>& words)
{
  std::vector<char*> pointers;
  pointers.reserve(words.size());
  for (std::string& word : words) pointers.push_back(word.data());
  return pointers;
}

// The key an option word names: "-slice-depth" and "-slice_depth" both name
// slice_depth, as the manager reads them.
std::string keyOf(const std::string& word)
{
  std::string key = word.substr(1);
  std::replace(key.begin(), key.end(), '-', '_');
  return key;
}

// An enum property refuses a text outside its choices and goes on (with a
// line on the log); on a command line that is a wrong value.
void checkChoice(const kerfwork::prop_manager& props, const EngineOption& option)
{
  if (option.size() < 2) return;
  const auto found = props.props().find(keyOf(option[0]));
  const auto* choice = found == props.props().end() ? nullptr : dynamic_cast<const kerfwork::enum_prop_t*>(found->second.get());
  if (!choice || choice->choices.count(option[1])) return;
  std::string list;
  for (const std::string& c : choice->choices) list += (list.empty() ? "" : ", ") + c;
  throw kerfwork::argument_error("'" + option[1] + "' is not a choice of '" + option[0] + "' (" + list + ")");
}

// Positions in the model's space, declared without a unit.
bool isPosition(const kerfwork::prop_manager& props, const std::string& key)
{
  // In radial slicing the second list holds angles.
  if (key == "depths2") return !props.has_prop("radial_slices") || props.get<int>("radial_slices") == 0;
  return key == "radial_center" || key == "symmetry_plane_point" || key == "depths1" || key == "spline_points";
}

// The value of `key`, when it has the type T, through `convert` (element by
// element for lists): false for another type.
template <class T, class Convert>
bool convertValue(kerfwork::prop_manager& props, const std::string& key, Convert convert)
{
  const auto prop = std::dynamic_pointer_cast<kerfwork::prop_t<T>>(props.props().find(key)->second);
  if (!prop) return false;
  T value = *prop->value_ptr();
  if constexpr (std::is_same_v<T, double>) {
    value = convert(value);
  } else if constexpr (std::is_same_v<T, std::vector<double>>) {
    for (double& element : value) element = convert(element);
  } else if constexpr (std::is_same_v<T, std::vector<kerfwork::vec_t<2>>>) {
    for (auto& point : value) point = kerfwork::vec_t<2>(convert(point.x()), convert(point.y()));
  } else {
    value = T(convert(value.x()), convert(value.y()), convert(value.z()));
  }
  prop->set(value, true);
  return true;
}

// A length given on the command line is in the run's unit (the manager's
// "units"); the engine computes in inches. Lengths are the numbers declared
// in inches or in the run's unit, areas those declared with the square
// suffix, and the positions in the model's space.
void toEngineUnits(kerfwork::prop_manager& props, const std::string& key)
{
  const auto found = props.props().find(key);
  if (found == props.props().end() || !props.has_prop("units")) return;
  const std::string units = props.get<std::string>("units");
  const auto length = [&](double v) { return voDMD::FabParams::toInches(v, units); };
  const auto area = [&](double v) { return length(length(v)); };
  const kerfwork::base_prop& prop = *found->second;
  if (prop.type_of() == typeid(double)) {
    if (prop.unit_suffix == "\u00b2")
      convertValue<double>(props, key, area);
    else if (prop.unit == "in" || prop.unit == units)
      convertValue<double>(props, key, length);
    return;
  }
  if (isPosition(props, key))
    convertValue<kerfwork::vec_t<3>>(props, key, length) || convertValue<std::vector<double>>(props, key, length) ||
      convertValue<std::vector<kerfwork::vec_t<2>>>(props, key, length);
}

}  // namespace

std::shared_ptr<kerfwork::prop_manager> fabEngineOptionsManager(const FabPipeline* driver)
{
  std::shared_ptr<kerfwork::prop_manager> props = driver->fabParams()->createPropManager();
  if (driver->getMode() == 1) driver->sliceParams()->addProperties(props);
  if (driver->getMode() == 2) driver->panelParams()->addProperties(props);
  return props;
}

std::vector<EngineOption> fabReadEngineOptions(const std::vector<std::string>& words, kerfwork::prop_manager& props)
{
  std::vector<std::string> copy = words;
  std::vector<char*> pointers = wordPointers(copy);
  char** const end = pointers.data() + pointers.size();
  std::vector<EngineOption> options;
  for (char** cursor = pointers.data(); cursor != end;) {
    char** const first = cursor;
    if (props.parse_arg(cursor, end) == 0)
      throw kerfwork::argument_error("'" + std::string(*first) + "' is not an engine option (options begin with '-')");
    options.emplace_back(first, cursor);
    checkChoice(props, options.back());
    toEngineUnits(props, keyOf(options.back().front()));
  }
  return options;
}

const std::vector<EngineOption>& fabEngineOptions() { return optionList(); }

void fabApplyEngineOptions(kerfwork::prop_manager& props)
{
  for (const EngineOption& option : optionList()) {
    if (option.empty() || !props.has_prop(keyOf(option.front()))) continue;
    std::vector<std::string> words = option;
    std::vector<char*> pointers = wordPointers(words);
    char** cursor = pointers.data();
    props.parse_arg(cursor, pointers.data() + pointers.size());
    toEngineUnits(props, keyOf(option.front()));
  }
}

ScopedEngineOptions::ScopedEngineOptions(std::vector<EngineOption> options)
    : previous_(std::exchange(optionList(), std::move(options)))
{
}

ScopedEngineOptions::~ScopedEngineOptions() { optionList() = std::move(previous_); }

}  // namespace voDMA
