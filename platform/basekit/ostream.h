#pragma once
// zeOS::OStream: formatted output over an IOStream, buffered. Output goes to
// the stream when the buffer fills, on flush and on destruction. error() is
// the first failure met (a write the stream refused or cut short, or output
// with no stream attached) and stays until clearError: a caller can write
// everything and check once. The stream must outlive the OStream or be
// detached (attach(nullptr)) first.
//
// zeOS::AppOutput: the application's output stream: standard output, or a
// file after open(name, append) with a name other than "-". appOutput() is
// the process's instance; AppOutput::getInstance() its leveled message stream.

#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/error.h"
#include "platform/basekit/io_stream.h"

#include <cstdarg>
#include <memory>
#include <string>

namespace zeOS {

class OStream {
public:
  OStream() = default;
  explicit OStream(IOStream& stream) : stream_(&stream) {}
  OStream(const OStream&) = delete;
  OStream& operator=(const OStream&) = delete;
  virtual ~OStream();

  // Flushes to the current stream, then writes to `stream` (null: none).
  void attach(IOStream* stream);

  void format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void vformat(const char* fmt, std::va_list args);
  void put(char c);
  void put(const zeString::CString& text);
  zeUtil::Error flush();

  const zeUtil::Error& error() const noexcept { return error_; }
  void clearError() noexcept { error_ = {}; }

private:
  static constexpr std::size_t bufferLimit = 8192;

  void append(const char* data, std::size_t size);
  void fail(zeUtil::Error error);

  IOStream* stream_ = nullptr;
  std::string buffer_;
  zeUtil::Error error_;
};

class AppOutput : public OStream {
public:
  AppOutput();
  ~AppOutput() override;

  // "-" is standard output; another name is a file, truncated unless `append`.
  zeUtil::Error open(const zeString::CString& name, bool append);

  // The process's leveled message stream (app_output_stream.h), written here.
  static AppOutputStream& getInstance();

private:
  std::unique_ptr<IOStream> target_;
};

AppOutput& appOutput();

}  // namespace zeOS
