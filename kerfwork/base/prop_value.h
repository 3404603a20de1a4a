#pragma once
// Engine parameters: named, typed values with a default, an optional range, an
// optional change callback and descriptive settings for the clients.
//
// base_prop is the type-erased base; prop_t<T> serves the eleven value types of
// `prop_value` (see prop_type_name for their names); enum_prop_t is a string
// property limited to a set of choices. Properties are made by prop_manager
// (prop_manager.h) and shared through std::shared_ptr.
//
// prop_t<T>::set(v, notify) stores v, raises it to `min` when below, then lowers
// it to `max` when above (so max wins over a crossed range), and when notify is
// on, a callback is set and v (as passed) differed from the old value, calls the
// callback with v as passed. Bounds clamp, never refuse. Orders are those of
// prop_below: vec_t is only partially ordered, so an incomparable value passes a
// bound unchanged; vectors compare lexicographically. Nothing here throws except
// std::bad_alloc; an enum_prop_t refuses a text outside its choices by printing
// "<text> is not a valid choice for <name>" on the log's output.

#include "kerfwork/base/vec.h"

#include <algorithm>
#include <concepts>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace kerfwork {

// Named so that the list of value types below stays free of bare commas.
using string_double_pairs = std::vector<std::pair<std::string, double>>;

// Applies X to each engine property value type, in the order of the table of
// type names.
#define KERFWORK_FOR_EACH_PROP_VALUE_TYPE(X)                                              \
  X(int) X(bool) X(double) X(std::string) X(::kerfwork::vec_t<2>) X(::kerfwork::vec_t<3>) \
  X(std::vector<double>) X(std::vector<int>) X(std::vector<std::string>)                  \
  X(std::vector<::kerfwork::vec_t<2>>) X(::kerfwork::string_double_pairs)

template <typename T, typename... Ts>
concept one_of_types = (std::same_as<T, Ts> || ...);

template <typename T>
concept prop_value = one_of_types<T, int, bool, double, std::string, vec_t<2>, vec_t<3>,
                                  std::vector<double>, std::vector<int>, std::vector<std::string>,
                                  std::vector<vec_t<2>>, string_double_pairs>;

// The name a property reports for its value type; static text. Mind the blank
// before the closing '>' of the nested vector types.
template <prop_value T>
constexpr const char* prop_type_name()
{
  if constexpr (std::same_as<T, int>)
    return "int";
  else if constexpr (std::same_as<T, bool>)
    return "bool";
  else if constexpr (std::same_as<T, double>)
    return "double";
  else if constexpr (std::same_as<T, std::string>)
    return "string";
  else if constexpr (std::same_as<T, vec_t<2>>)
    return "vec_t<2>";
  else if constexpr (std::same_as<T, vec_t<3>>)
    return "vec_t<3>";
  else if constexpr (std::same_as<T, std::vector<double>>)
    return "vector<double>";
  else if constexpr (std::same_as<T, std::vector<int>>)
    return "vector<int>";
  else if constexpr (std::same_as<T, std::vector<std::string>>)
    return "vector<string>";
  else if constexpr (std::same_as<T, std::vector<vec_t<2>>>)
    return "vector<vec_t<2> >";
  else
    return "vector<pair<string,double> >";
}

// Equality of property values: exact and element by element (a NaN equals
// nothing). Used for is_default, change detection and repeated declarations.
template <typename T>
bool prop_equal(const T& a, const T& b) { return a == b; }

// The order that ranges use. Numbers, bools and texts (as unsigned bytes) in
// their natural order; vec_t by its partial order; pairs by text, then number.
template <typename T>
bool prop_below(const T& a, const T& b) { return a < b; }

template <typename A, typename B>
bool prop_below(const std::pair<A, B>& a, const std::pair<A, B>& b)
{
  return prop_below(a.first, b.first) || (a.first == b.first && prop_below(a.second, b.second));
}

// Lexicographic over the element order: the first position where one element
// is below the other decides; incomparable or equal elements go on; a proper
// prefix comes first.
template <typename E>
bool prop_below(const std::vector<E>& a, const std::vector<E>& b)
{
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](const E& x, const E& y) { return prop_below(x, y); });
}

class base_prop {
public:
  explicit base_prop(const char* prop_name) : name(prop_name) {}
  virtual ~base_prop() = default;
  base_prop(const base_prop&) = delete;
  base_prop& operator=(const base_prop&) = delete;

  virtual bool is_default() const = 0;
  virtual const char* type_name() const = 0;
  virtual const std::type_info& type_of() const = 0;
  // Back to the default through the property's own set, notification on.
  virtual void reset() = 0;

  std::string name;
  int level = 0;  // 1 to 4 as the declaring code gives it; 0 when none was given
  std::string unit;
  std::string unit_suffix;
  std::string help;
  double scale_fraction = 0.01;  // a model-relative length as a fraction of the model scale
  bool rescalable = false;       // follows prop_manager::rescale (doubles only)
  bool advanced = false;         // a tuning parameter
};

template <prop_value T>
class prop_t;

// A change callback: called by prop_t::set after the value is stored.
template <prop_value T>
class base_value_set_cb {
public:
  virtual ~base_value_set_cb() = default;
  virtual void call(prop_t<T>* prop, const char* name, const T& value) = 0;
};

// Calls a member function of a target object that it does not own.
template <typename Target, prop_value T>
class value_set_cb : public base_value_set_cb<T> {
public:
  using member_fn = void (Target::*)(prop_t<T>*, const char*, const T&);

  value_set_cb(Target* target, member_fn fn) : fn_(fn), target_(target) {}
  void call(prop_t<T>* prop, const char* name, const T& value) override
  {
    (target_->*fn_)(prop, name, value);
  }

private:
  member_fn fn_;
  Target* target_;
};

template <prop_value T>
class prop_t : public base_prop {
public:
  prop_t(const char* prop_name, const T& default_value)
    : base_prop(prop_name), value_(default_value), default_value_(default_value)
  {
  }

  bool is_default() const override { return prop_equal(value_, default_value_); }
  const char* type_name() const override { return prop_type_name<T>(); }
  const std::type_info& type_of() const override { return typeid(T); }
  void reset() override { set(default_value_, true); }

  // The live value; valid while the property lives. Writes through it bypass
  // the range and the callback.
  virtual T* value_ptr() { return &value_; }
  const T* value_ptr() const { return &value_; }

  virtual void set(const T& v, bool notify)
  {
    const bool changed = !prop_equal(value_, v);
    if (&v != &value_)
      value_ = v;
    clamp_to_range();
    if (notify && changed)
      emit(v);
  }

  const T& default_value() const { return default_value_; }
  bool is_emitting() const { return callback_ != nullptr; }

  // Chained setters for the declaring code. Bounds are stored only; the value
  // is clamped at the next set.
  prop_t& set_help(const std::string& text) { help = text; return *this; }
  prop_t& set_unit(const std::string& text) { unit = text; return *this; }
  prop_t& set_unit_suffix(const std::string& text) { unit_suffix = text; return *this; }
  prop_t& set_min(const T& bound) { store_bound(min, bound); return *this; }
  prop_t& set_max(const T& bound) { store_bound(max, bound); return *this; }
  prop_t& set_range(const T& lower, const T& upper) { return set_min(lower).set_max(upper); }
  prop_t& set_advanced(bool on) { advanced = on; return *this; }

  // Replaces (and deletes) the callback held before.
  template <typename Target>
  prop_t& set_callback(Target* target, typename value_set_cb<Target, T>::member_fn fn)
  {
    callback_ = std::make_unique<value_set_cb<Target, T>>(target, fn);
    return *this;
  }

  std::unique_ptr<T> min;  // null: no lower bound
  std::unique_ptr<T> max;  // null: no upper bound
  T step{};                // editing hints for the clients
  int digits = 5;

protected:
  // Calls the callback, when there is one, with the value as passed to set.
  void emit(const T& v)
  {
    if (callback_)
      callback_->call(this, name.c_str(), v);
  }

  T value_;

private:
  static void store_bound(std::unique_ptr<T>& slot, const T& bound)
  {
    if (slot)
      *slot = bound;
    else
      slot = std::make_unique<T>(bound);
  }

  // Lower bound first, so a crossed range ends at the upper bound.
  void clamp_to_range()
  {
    if (min && prop_below(value_, *min))
      value_ = *min;
    if (max && prop_below(*max, value_))
      value_ = *max;
  }

  T default_value_;
  std::unique_ptr<base_value_set_cb<T>> callback_;
};

// A text property limited to `choices`. Its bounds are never consulted.
class enum_prop_t : public prop_t<std::string> {
public:
  enum_prop_t(const char* prop_name, std::vector<std::string> choice_list, const char* default_choice);
  ~enum_prop_t() override;

  // A text outside the choices is refused with a line on the log's output;
  // otherwise stored and (when notify is on) reported even when unchanged.
  void set(const std::string& v, bool notify) override;

  std::set<std::string> choices;
};

#define KERFWORK_DECLARE_PROP_T(T) extern template class prop_t<T>;
KERFWORK_FOR_EACH_PROP_VALUE_TYPE(KERFWORK_DECLARE_PROP_T)
#undef KERFWORK_DECLARE_PROP_T

}  // namespace kerfwork
