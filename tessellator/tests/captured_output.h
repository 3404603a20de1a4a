#pragma once
// Captures the application output (both channels, at level 2) for the
// lifetime of the object, then restores the previous sink and level.

#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/ostream.h"

#include <string>
#include <string_view>

namespace tessTest {

class CapturedOutput {
public:
  CapturedOutput()
  {
    zeOS::AppOutputStream& out = zeOS::AppOutput::getInstance();
    level_ = out.getLevel();
    out.setLevel(2);
    previous_ = out.setSink([this](zeOS::AppOutputStream::Channel, std::string_view s) { text += s; });
  }
  ~CapturedOutput()
  {
    zeOS::AppOutputStream& out = zeOS::AppOutput::getInstance();
    out.setSink(previous_);
    out.setLevel(level_);
  }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  // How many times line occurs in the text.
  int occurrences(const std::string& line) const
  {
    int n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
  }

  std::string text;

private:
  zeOS::AppOutputStream::Sink previous_;
  int level_ = 1;
};

}  // namespace tessTest
