#include "platform/basekit/ostream.h"

#include "platform/basekit/file.h"

#include <cerrno>
#include <unistd.h>

namespace zeOS {
namespace {

// Standard output as an IOStream.
class StandardOutput : public IOStream {
public:
  zeUtil::Error read(void*, std::size_t, std::size_t& done) override
  {
    done = 0;
    return zeUtil::Error(zeUtil::Error::NotOpen, "standard output cannot be read");
  }
  zeUtil::Error write(const void* data, std::size_t size, std::size_t& done) override
  {
    done = 0;
    const auto* in = static_cast<const char*>(data);
    while (done < size) {
      ssize_t n = ::write(STDOUT_FILENO, in + done, size - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        return zeUtil::Error(zeUtil::Error::IOFailure, "cannot write to standard output");
      }
      done += std::size_t(n);
    }
    return {};
  }
};

}  // namespace

OStream::~OStream()
{
  flush();
}

void OStream::attach(IOStream* stream)
{
  flush();
  stream_ = stream;
}

void OStream::format(const char* fmt, ...)
{
  std::va_list args;
  va_start(args, fmt);
  vformat(fmt, args);
  va_end(args);
}

void OStream::vformat(const char* fmt, std::va_list args)
{
  zeString::CString text;
  text.vformat(fmt, args);
  put(text);
}

void OStream::put(char c)
{
  append(&c, 1);
}

void OStream::put(const zeString::CString& text)
{
  append(text.asChar(), text.length());
}

void OStream::append(const char* data, std::size_t size)
{
  buffer_.append(data, size);
  if (buffer_.size() >= bufferLimit) flush();
}

zeUtil::Error OStream::flush()
{
  if (buffer_.empty()) return {};
  std::string pending;
  pending.swap(buffer_);
  if (!stream_) {
    fail(zeUtil::Error(zeUtil::Error::NotOpen, "output stream has no target"));
    return error_;
  }
  std::size_t done = 0;
  zeUtil::Error e = stream_->write(pending.data(), pending.size(), done);
  if (e.isOk() && done != pending.size()) e = zeUtil::Error(zeUtil::Error::IOFailure, "short write");
  if (e.failed()) {
    fail(e);
    return e;
  }
  return {};
}

void OStream::fail(zeUtil::Error error)
{
  if (error_.isOk()) error_ = std::move(error);
}

AppOutput::AppOutput() : target_(std::make_unique<StandardOutput>())
{
  attach(target_.get());
}

AppOutput::~AppOutput()
{
  attach(nullptr);
}

zeUtil::Error AppOutput::open(const zeString::CString& name, bool append)
{
  std::unique_ptr<IOStream> target;
  if (name == "-") {
    target = std::make_unique<StandardOutput>();
  } else {
    auto file = std::make_unique<File>(Filename(zeString::IString(name, zeString::Encoding::Multibyte)));
    if (zeUtil::Error e = file->open(append ? File::Mode::Append : File::Mode::Write); e.failed()) return e;
    target = std::move(file);
  }
  attach(target.get());
  target_ = std::move(target);
  return {};
}

AppOutput& appOutput()
{
  static AppOutput output;
  return output;
}

}  // namespace zeOS
