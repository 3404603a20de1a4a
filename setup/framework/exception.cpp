#include "setup/framework/exception.h"

#include <cstdio>

TZecException::TZecException(const QString& message) : message_(message.toLocal8Bit()) { print(); }

TZecException::TZecException(const char* message) : message_(message ? message : "") { print(); }

TZecException::~TZecException() = default;

void TZecException::print() const
{
  // Written as bytes, never as a format.
  std::fwrite(message_.constData(), 1, static_cast<std::size_t>(message_.size()), stdout);
  std::fflush(stdout);
}
