#pragma once
// zeOS::DebugChannel: a named diagnostic output that can be switched on and
// off; off by default. print formats printf-style and writes the text, as is
// and flushed, to the channel's output (the application output, appOutput(),
// unless another stream is given); it does nothing, not even formatting,
// while the channel is off.

#include "platform/basekit/cstring.h"
#include "platform/basekit/ostream.h"

namespace zeOS {

class DebugChannel {
public:
  explicit DebugChannel(const char* name = "", bool enabled = false, OStream* output = nullptr)
      : name_(name), enabled_(enabled), output_(output)
  {
  }

  const zeString::CString& name() const noexcept { return name_; }
  bool isEnabled() const noexcept { return enabled_; }
  void setEnabled(bool enabled) noexcept { enabled_ = enabled; }
  void enable() noexcept { enabled_ = true; }
  void disable() noexcept { enabled_ = false; }

  void print(const char* fmt, ...) const __attribute__((format(printf, 2, 3)));

private:
  zeString::CString name_;
  bool enabled_;
  OStream* output_;
};

}  // namespace zeOS
