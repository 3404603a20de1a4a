#include "kerfwork/base/error.h"

namespace kerfwork {

void error_t::transform(const mat_t<3, 3, double>&) {}

exceptional_error_t::exceptional_error_t(const std::string& context, const std::exception& e)
  : text_(context + ": " + e.what())
{
}

std::string exceptional_error_t::message() const { return text_; }

}  // namespace kerfwork
