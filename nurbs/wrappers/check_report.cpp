/*
 * Keeps the open checks as a stack, pushed by preCheck and popped by postCheck until the first
 * failure freezes it; up to then the last entry's index equals level_, so the two calls must come
 * in strict pairs.
 */
#include "nurbs/wrappers/check_report.h"

#include "nurbs/core/object_file.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>

namespace zeNU {

void nuCheckInfo::print() const
{
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    const std::string indent(std::min<std::size_t>(i + 1, 127), ' ');
    const char* name = nu_name(e.classId);
    nu_printf("%sIn %s (0x%" PRIxPTR "):\n", indent.c_str(), name ? name : "",
              reinterpret_cast<std::uintptr_t>(e.object));
    if (e.code != 0) nu_printf("%s error(%d) %s\n", indent.c_str(), e.code, e.message.c_str());
  }
}

void nuCheckInfo::preCheck(nu_ob* ob)
{
  ++level_;
  if (!failed_) entries_.push_back({ob, nu_id_object(ob), 0, {}});
}

void nuCheckInfo::postCheck(nu_ob* ob, int code)
{
  if (code != 0) {
    failed_ = true;
    // Checks begun deeper after a failure have no entry, so their codes are dropped.
    if (level_ >= 0 && static_cast<std::size_t>(level_) < entries_.size()) {
      Entry& e = entries_[static_cast<std::size_t>(level_)];
      e.code = code;
      const char* text = code < 0 ? "class record problem" : nu_message(ob, code);
      e.message = text && *text ? text : "<unknown>";
    }
  }
  // Runs after failed_ is set, so the failing object's own entry stays.
  if (!failed_ && !entries_.empty()) entries_.pop_back();
  if (level_ >= 0) --level_;
}

}  // namespace zeNU
