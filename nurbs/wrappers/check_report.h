#pragma once
// The report of a lenient consistency check: the path of kernel objects
// from the outermost one checked down to the first that failed, each with
// the code its check returned. The lenient check (lenient_check.h) feeds
// it through the kernel's pre- and post-check callbacks; print lists the
// path, one more space of indentation per level.
//
// Entries only grow while a check is open: an object that passes is taken
// off again, and after the first failure the path is frozen (later
// failures at a recorded level only update that level's code). Not safe
// for two threads at once (the callbacks are process-wide).

#include "nurbs/core/object.h"
#include "platform/basekit/containers.h"

#include <string>

namespace zeNU {

class nuCheckInfo {
public:
  struct Entry {
    nu_ob* object = nullptr;
    int classId = 0;       // the object's class when it was checked
    int code = 0;          // 0 until its check failed
    std::string message;   // empty until its check failed
  };

  // Empty: no entry, level -1, not failed.
  nuCheckInfo() = default;

  // For entry i from 0, with i + 1 spaces of indentation (at most 127):
  // "In <class name> (<address>):" and, for a failed entry,
  // " error(<code>) <message>", each line through the kernel's print hook.
  void print() const;
  // A check of ob starts: one level deeper; unless failed, ob's entry is
  // appended.
  void preCheck(nu_ob* ob);
  // The check of ob ended with code: a non-zero code marks the report
  // failed and is stored with its message in the entry of the current
  // level (when there is one); then, unless failed, the last entry is taken
  // off; one level up.
  void postCheck(nu_ob* ob, int code);

  const ze::vector<Entry>& entries() const { return entries_; }
  int level() const { return level_; }
  bool failed() const { return failed_; }

private:
  ze::vector<Entry> entries_;
  int level_ = -1;
  bool failed_ = false;
};

}  // namespace zeNU
