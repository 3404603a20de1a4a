/*
 * Filters its own copy of the list, but the parts are shared, so an error added to a dropped part
 * is seen by everyone holding it.
 */
#include "kerfwork/layout/finite_parts.h"

#include <algorithm>

namespace kerfwork {

std::vector<std::shared_ptr<part_t>> drop_non_finite_parts(std::vector<std::shared_ptr<part_t>> parts)
{
  std::erase_if(parts, [](const std::shared_ptr<part_t>& part) {
    // A null entry has no coordinates to judge and is kept.
    if (!part || part_is_finite(*part))
      return false;
    const bool told = std::any_of(part->errors.begin(), part->errors.end(), [](const std::shared_ptr<error_t>& e) {
      return dynamic_cast<const non_finite_part_error_t*>(e.get()) != nullptr;
    });
    if (!told)
      part->errors.push_back(std::make_shared<non_finite_part_error_t>());
    return true;
  });
  return parts;
}

}  // namespace kerfwork
