#include "platform/basekit/app_output_stream.h"

#include "platform/basekit/ostream.h"

#include <cstdio>

namespace zeOS {

AppOutputStream::Sink AppOutputStream::setSink(Sink sink)
{
  std::swap(sink, sink_);
  return sink;
}

void AppOutputStream::write(Channel channel, int level, const char* fmt, std::va_list args)
{
  if (!admits(level)) return;
  std::va_list copy;
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (size <= 0) return;
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), fmt, args);
  text.pop_back();
  if (!tabs_.empty()) text = indent(level, text);
  atLineStart_ = text.back() == '\n';
  if (sink_) {
    sink_(channel, text);
  } else {
    appOutput().put(zeString::CString(text.c_str()));
    appOutput().flush();
  }
}

#define ZE_APP_OUTPUT_FORWARD(channel) \
  std::va_list args;                   \
  va_start(args, fmt);                 \
  write(channel, level, fmt, args);    \
  va_end(args)

void AppOutputStream::print(int level, const char* fmt, ...) { ZE_APP_OUTPUT_FORWARD(Channel::Normal); }
void AppOutputStream::info(int level, const char* fmt, ...) { ZE_APP_OUTPUT_FORWARD(Channel::Normal); }
void AppOutputStream::error(int level, const char* fmt, ...) { ZE_APP_OUTPUT_FORWARD(Channel::Error); }

#undef ZE_APP_OUTPUT_FORWARD

std::string AppOutputStream::indent(int level, const std::string& text)
{
  std::string prefix;
  for (int tab : tabs_)
    if (level > tab) prefix += "  ";
  if (prefix.empty()) return text;
  std::string out;
  bool lineStart = atLineStart_;
  for (char c : text) {
    if (lineStart) out += prefix;
    out += c;
    lineStart = c == '\n';
  }
  return out;
}

std::string AppOutputStream::elapsed(double seconds)
{
  char text[64];
  std::snprintf(text, sizeof text, "%.3f s", seconds);
  return text;
}

AppOutputStream& AppOutput::getInstance()
{
  static AppOutputStream stream;
  return stream;
}

AppOutputStatusTab::AppOutputStatusTab(int level) { AppOutput::getInstance().pushTab(level); }
AppOutputStatusTab::~AppOutputStatusTab() { AppOutput::getInstance().popTab(); }

}  // namespace zeOS
