#pragma once
// Reads what the engine writes to its log while a log_capture lives: the
// text of log_out() and log_err() together, in the order it was written. The
// standard streams are put back when it goes. One at a time (the log's
// streams are process-wide).

#include "kerfwork/base/log.h"

#include <sstream>
#include <string>

namespace kerfwork::test {

class log_capture {
public:
  log_capture() { set_log_streams(&out_, &out_); }
  ~log_capture() { set_log_streams(nullptr, nullptr); }
  log_capture(const log_capture&) = delete;
  log_capture& operator=(const log_capture&) = delete;
  // Everything written so far.
  std::string text() const { return out_.str(); }

private:
  std::ostringstream out_;
};

}  // namespace kerfwork::test
