#pragma once
// prop_manager: the registry of one computation's engine parameters. Declares
// properties with their defaults, hands them out by exact, case-sensitive name
// after a type test, sets and reads their values, and records which emitting
// properties reported a change.
//
// Typed operations exist for each `prop_value` type T (prop_value.h); an enum
// property is a std::string property underneath. Names are ordered as
// std::string orders them (bytes as unsigned, a proper prefix first), and every
// walk runs in that order. Lookups take a std::string_view and allocate nothing.
// Every operation costs one O(log n) lookup and, for the typed ones, one
// run-time type test.
//
// Failures throw data_error with these texts (%s: the name, then type names):
//   "while adding property %s: type differs from existing type."
//   "while adding property %s: value differs from existing value."
//   "while adding property %s: changing emitting state."
//   "prop_manager::get_prop: property '%s' not found"
//   "prop_manager::get_prop: property '%s' has type'%s', not '%s'"
//   "prop_manager::get_type_of: prop %s not found"
// A failed operation changes nothing.
//
// References returned by get and get_or_add stay valid while the property
// lives: the manager never removes a property, only add_enum_prop replaces one.
// Emitting properties call back into their manager, so a manager is neither
// copied nor moved, and must outlive every notifying set on its properties.

#include "kerfwork/base/prop_value.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace kerfwork {

class prop_manager {
public:
  // std::less<> makes lookups by string_view transparent.
  using prop_map = std::map<std::string, std::shared_ptr<base_prop>, std::less<>>;
  using arg_map = std::map<std::string, std::string, std::less<>>;
  using change_map = std::map<std::string, base_prop*, std::less<>>;

  prop_manager() = default;
  prop_manager(const prop_manager&) = delete;
  prop_manager& operator=(const prop_manager&) = delete;

  // Declares `name` with default value and emit flag, or returns the property
  // already declared under it when its type (an enum passes as std::string),
  // default and emitting state all agree; its value and settings stay as they
  // are. Only a new declaration sets modified().
  template <prop_value T>
  std::shared_ptr<prop_t<T>> add_prop(std::string_view name, const T& default_value, bool emit);
  std::shared_ptr<prop_t<std::string>> add_prop(std::string_view name, const char* default_value,
                                                bool emit);

  // Always makes a new enum property, replacing any property of that name;
  // modified() is untouched.
  std::shared_ptr<enum_prop_t> add_enum_prop(std::string_view name, std::vector<std::string> choices,
                                             const char* default_choice, bool emit);

  template <prop_value T>
  std::shared_ptr<prop_t<T>> get_prop(std::string_view name) const;

  // The live value.
  template <prop_value T>
  T& get(std::string_view name);
  template <prop_value T>
  const T& get(std::string_view name) const;

  // The property's set with notification on: clamps and reports as it does.
  template <prop_value T>
  void set(std::string_view name, const T& value);
  void set(std::string_view name, const char* value);

  // The live value, declaring the property first (without setting modified())
  // when the name is free; otherwise as get, ignoring default and emit flag.
  template <prop_value T>
  T& get_or_add(std::string_view name, const T& default_value, bool emit);

  const std::type_info& get_type_of(std::string_view name) const;
  bool has_prop(std::string_view name) const;
  // Back to the default; a name that is not registered is ignored.
  void reset_prop(std::string_view name);

  // Sets each rescalable double property to scale_fraction * factor, in name
  // order, through its set (clamped and reported as any set).
  void rescale(double factor);

  // Target of the change callbacks of emitting properties: records `prop`
  // under `name` in changed() and sets modified().
  template <prop_value T>
  void record_change(prop_t<T>* prop, const char* name, const T& value);

  // The record of reported changes, which the pipeline empties after each
  // computation with clear_changes().
  const change_map& changed() const { return changed_; }
  bool modified() const { return modified_; }
  void clear_changes();

  const prop_map& props() const { return props_; }
  // The value word each property was given on a command line.
  const arg_map& args() const { return args_; }

  // Command-line text of the parameters (prop_command_line.cpp).
  //
  // get_props_as_string: the shell-quoted string property "program_name", then
  // " -<name> <value>" for each property not at its default (each property when
  // `all`), in name order. Throws data_error
  // "prop_manager::get_props_as_string: unknown prop type %s" for a vector of
  // strings, and "prop_manager::get_props_as_string: name '%s' in %s cannot be
  // read back: it holds a ','" for a vector-of-pairs name the reader would split.
  std::string get_props_as_string(bool all) const;
  // Reads one option (and its value word) at cursor and advances past what it
  // read. Returns 1 when it set a property, 0 when it skipped a word (with a
  // notice on the log's output). Throws argument_error for malformed options and
  // values, data_error for a vector-of-strings property.
  int parse_arg(char**& cursor, char** end);
  // parse_arg until cursor reaches end; the number of properties set.
  int parse_args(char**& cursor, char** end);

private:
  base_prop* find(std::string_view name) const;
  template <prop_value T>
  prop_t<T>& find_typed(std::string_view name) const;
  template <prop_value T>
  std::shared_ptr<prop_t<T>> make_prop(std::string_view name, const T& default_value, bool emit);

  prop_map props_;
  arg_map args_;
  change_map changed_;
  bool modified_ = false;
};

}  // namespace kerfwork
