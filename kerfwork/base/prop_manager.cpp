/*
 * Keeps a name-ordered map of shared, type-erased properties and gives typed access to them. Typed
 * reads and writes go through one lookup plus a dynamic_cast, and both ways of declaring a plain
 * property share one construction step. An emitting property carries a callback to its manager, so
 * a notifying set on it can come back here and land in the change record. That record holds raw
 * pointers, which stay good only because the property map owns the properties.
 */
#include "kerfwork/base/prop_manager.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"

namespace kerfwork {

namespace {

// Names reach the messages as null-terminated text.
std::string c_name(std::string_view name) { return std::string(name); }

[[noreturn]] void throw_adding(std::string_view name, const char* what)
{
  throw data_error(format("while adding property %s: %s", c_name(name).c_str(), what));
}

}  // namespace

// Gives a borrowed pointer, or null for an unknown name, which lets each caller choose between
// throwing, ignoring and declaring.
base_prop* prop_manager::find(std::string_view name) const
{
  const auto it = props_.find(name);
  return it == props_.end() ? nullptr : it->second.get();
}

template <prop_value T>
prop_t<T>& prop_manager::find_typed(std::string_view name) const
{
  base_prop* prop = find(name);
  if (!prop)
    throw data_error(format("prop_manager::get_prop: property '%s' not found", c_name(name).c_str()));
  // dynamic_cast so that an enum property passes for std::string.
  auto* typed = dynamic_cast<prop_t<T>*>(prop);
  if (!typed)
    throw data_error(format("prop_manager::get_prop: property '%s' has type'%s', not '%s'",
                            c_name(name).c_str(), prop->type_name(), prop_type_name<T>()));
  return *typed;
}

// Expects the name to be free: emplace leaves an existing entry alone, so for a taken name the
// returned property would not be the registered one. Leaves modified_ to the caller, since
// add_prop sets it and get_or_add must not.
template <prop_value T>
std::shared_ptr<prop_t<T>> prop_manager::make_prop(std::string_view name, const T& default_value,
                                                   bool emit)
{
  const std::string key(name);
  auto prop = std::make_shared<prop_t<T>>(key.c_str(), default_value);
  if (emit)
    prop->set_callback(this, &prop_manager::record_change<T>);
  props_.emplace(key, prop);
  return prop;
}

template <prop_value T>
std::shared_ptr<prop_t<T>> prop_manager::add_prop(std::string_view name, const T& default_value, bool emit)
{
  if (!find(name)) {
    auto prop = make_prop(name, default_value, emit);
    modified_ = true;
    return prop;
  }
  // Tested before get_prop so that a mismatch is reported as a failed declaration, not as a failed
  // lookup.
  if (get_type_of(name) != typeid(T))
    throw_adding(name, "type differs from existing type.");
  auto existing = get_prop<T>(name);
  if (!prop_equal(existing->default_value(), default_value))
    throw_adding(name, "value differs from existing value.");
  if (existing->is_emitting() != emit)
    throw_adding(name, "changing emitting state.");
  return existing;
}

// A string literal passed to the template would deduce a char array for T, so text defaults are
// turned into std::string here.
std::shared_ptr<prop_t<std::string>> prop_manager::add_prop(std::string_view name, const char* default_value,
                                                            bool emit)
{
  return add_prop(name, std::string(default_value), emit);
}

std::shared_ptr<enum_prop_t> prop_manager::add_enum_prop(std::string_view name, std::vector<std::string> choices,
                                                         const char* default_choice, bool emit)
{
  const std::string key(name);
  auto prop = std::make_shared<enum_prop_t>(key.c_str(), std::move(choices), default_choice);
  if (emit)
    prop->set_callback(this, &prop_manager::record_change<std::string>);
  // The change record must not keep pointing at the property being replaced.
  changed_.erase(key);
  // Drops the map's share of the old property: references into it die here unless someone else
  // still holds a shared_ptr to it.
  props_.insert_or_assign(key, prop);
  return prop;
}

template <prop_value T>
std::shared_ptr<prop_t<T>> prop_manager::get_prop(std::string_view name) const
{
  prop_t<T>& typed = find_typed<T>(name);
  // Share ownership with the map entry, typed.
  return std::shared_ptr<prop_t<T>>(props_.find(name)->second, &typed);
}

// Writing through this reference bypasses the property's set, so nothing is clamped and no change
// is recorded.
template <prop_value T>
T& prop_manager::get(std::string_view name)
{
  return *find_typed<T>(name).value_ptr();
}

template <prop_value T>
const T& prop_manager::get(std::string_view name) const
{
  return *find_typed<T>(name).value_ptr();
}

template <prop_value T>
void prop_manager::set(std::string_view name, const T& value)
{
  find_typed<T>(name).set(value, true);
}

void prop_manager::set(std::string_view name, const char* value)
{
  set(name, std::string(value));
}

template <prop_value T>
T& prop_manager::get_or_add(std::string_view name, const T& default_value, bool emit)
{
  // The temporary shared_ptr ends with this statement, but the reference stays valid because the
  // map holds its own share.
  if (!find(name))
    return *make_prop(name, default_value, emit)->value_ptr();
  return get<T>(name);
}

const std::type_info& prop_manager::get_type_of(std::string_view name) const
{
  const base_prop* prop = find(name);
  if (!prop)
    throw data_error(format("prop_manager::get_type_of: prop %s not found", c_name(name).c_str()));
  return prop->type_of();
}

bool prop_manager::has_prop(std::string_view name) const { return find(name) != nullptr; }

void prop_manager::reset_prop(std::string_view name)
{
  if (base_prop* prop = find(name))
    prop->reset();
}

void prop_manager::rescale(double factor)
{
  for (const auto& [name, prop] : props_) {
    auto* length = dynamic_cast<prop_t<double>*>(prop.get());
    // With a scale_fraction of 0.02 and a factor of 500 the length is set to 10, before any
    // clamping. The callback this may trigger touches only changed_ and modified_, so the walk
    // over props_ is not disturbed.
    if (length && length->rescalable)
      length->set(length->scale_fraction * factor, true);
  }
}

// Ignores the reported value: the record keeps one pointer per name, and the current value is read
// through it.
template <prop_value T>
void prop_manager::record_change(prop_t<T>* prop, const char* name, const T&)
{
  // Look up first: a property reports many changes, and the key is built once.
  const auto it = changed_.find(std::string_view(name));
  if (it != changed_.end())
    it->second = prop;
  else
    changed_.emplace(name, prop);
  modified_ = true;
}

// Both are cleared together, yet modified_ can be true with changed_ empty, as after a new
// declaration through add_prop.
void prop_manager::clear_changes()
{
  changed_.clear();
  modified_ = false;
}

#define KERFWORK_INSTANTIATE_PROP_MANAGER(T)                                                       \
  template std::shared_ptr<prop_t<T>> prop_manager::add_prop(std::string_view, const T&, bool);   \
  template std::shared_ptr<prop_t<T>> prop_manager::get_prop(std::string_view) const;             \
  template T& prop_manager::get(std::string_view);                                                \
  template const T& prop_manager::get(std::string_view) const;                                    \
  template void prop_manager::set(std::string_view, const T&);                                    \
  template T& prop_manager::get_or_add(std::string_view, const T&, bool);                         \
  template void prop_manager::record_change(prop_t<T>*, const char*, const T&);
// The member templates are defined in this source file, so other sources can link against them
// only for the types instantiated here.
KERFWORK_FOR_EACH_PROP_VALUE_TYPE(KERFWORK_INSTANTIATE_PROP_MANAGER)
#undef KERFWORK_INSTANTIATE_PROP_MANAGER

}  // namespace kerfwork
