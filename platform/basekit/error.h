#pragma once
// zeUtil::Error: the result of an operation that can fail. Code 0 is success;
// any other code is a failure, optionally with a message for the user or log.

#include "platform/basekit/cstring.h"

namespace zeUtil {

class Error {
public:
  enum Code : int {
    Success = 0,
    Failure = 1,      // unspecified failure
    NotOpen = 2,      // stream or file not open for the operation
    IOFailure = 3,    // the operating system refused a read, write, open or close
    Syntax = 4,       // malformed text
  };

  Error() noexcept = default;
  Error(int code, zeString::CString message = {}) : code_(code), message_(std::move(message)) {}

  int code() const noexcept { return code_; }
  bool isOk() const noexcept { return code_ == Success; }
  bool failed() const noexcept { return code_ != Success; }
  const zeString::CString& message() const noexcept { return message_; }

private:
  int code_ = Success;
  zeString::CString message_;
};

}  // namespace zeUtil
