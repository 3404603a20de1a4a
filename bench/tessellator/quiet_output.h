#pragma once
// Silences the application output for its lifetime, so that the
// tessellator's progress and timing lines stay out of a benchmark's
// report (the previous sink comes back at the end).

#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/ostream.h"

#include <string_view>

namespace benchTess {

struct QuietOutput {
  QuietOutput()
  {
    previous = zeOS::AppOutput::getInstance().setSink([](zeOS::AppOutputStream::Channel, std::string_view) {});
  }
  ~QuietOutput() { zeOS::AppOutput::getInstance().setSink(previous); }
  QuietOutput(const QuietOutput&) = delete;
  QuietOutput& operator=(const QuietOutput&) = delete;
  zeOS::AppOutputStream::Sink previous;
};

}  // namespace benchTess
