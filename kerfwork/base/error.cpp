/*
 * Supplies the default transform, which does nothing, and the message texts built from a caught
 * exception or a list of names.
 */
#include "kerfwork/base/error.h"

#include "kerfwork/base/format.h"

#include <algorithm>

namespace kerfwork {

void error_t::transform(const mat_t<3, 3, double>&) {}

// The text is copied here, so the error can outlive the exception.
exceptional_error_t::exceptional_error_t(const std::string& context, const std::exception& e)
  : text_(context + ": " + e.what())
{
}

std::string exceptional_error_t::message() const { return text_; }

std::string first_names(const std::vector<std::string>& names)
{
  const std::size_t shown = std::min<std::size_t>(names.size(), 12);
  std::string text;
  for (std::size_t i = 0; i < shown; ++i)
    text += (i == 0 ? "" : ", ") + names[i];
  // Fifteen names give twelve and " and 3 more"; exactly twelve give no tail.
  if (shown < names.size())
    text += format(" and %d more", static_cast<int>(names.size() - shown));
  return text;
}

}  // namespace kerfwork
