/*
 * Instantiates prop_t once for each listed value type, so other sources link to these copies, and
 * implements the text property that accepts only listed choices.
 */
#include "kerfwork/base/prop_value.h"

#include "kerfwork/base/log.h"

namespace kerfwork {

#define KERFWORK_DEFINE_PROP_T(T) template class prop_t<T>;
KERFWORK_FOR_EACH_PROP_VALUE_TYPE(KERFWORK_DEFINE_PROP_T)
#undef KERFWORK_DEFINE_PROP_T

enum_prop_t::enum_prop_t(const char* prop_name, std::vector<std::string> choice_list,
                         const char* default_choice)
  : prop_t<std::string>(prop_name, default_choice), choices(choice_list.begin(), choice_list.end())
{
}

enum_prop_t::~enum_prop_t() = default;

void enum_prop_t::set(const std::string& v, bool notify)
{
  // reset() passes through here too, so a default outside the choices leaves the old value in
  // place.
  if (!choices.contains(v)) {
    printf_flush("%s is not a valid choice for %s\n", v.c_str(), name.c_str());
    return;
  }
  if (&v != &value_)
    value_ = v;
  if (notify)
    emit(v);
}

}  // namespace kerfwork
