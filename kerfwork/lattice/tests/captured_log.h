#pragma once
// Reads what the engine prints to log_out() while it lives (log_err() stays
// where it was put back to: the standard stream).

#include "kerfwork/base/log.h"

#include <sstream>
#include <string>

namespace kerfwork {

class captured_log {
public:
  captured_log() { set_log_streams(&out_, nullptr); }
  ~captured_log() { set_log_streams(nullptr, nullptr); }
  captured_log(const captured_log&) = delete;
  captured_log& operator=(const captured_log&) = delete;
  std::string text() const { return out_.str(); }

private:
  std::ostringstream out_;
};

}  // namespace kerfwork
