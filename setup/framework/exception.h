#pragma once
// TZecException: what the framework throws with a message (only page lookup
// by name does). Constructing one prints the message to standard output as
// it is: no line end, no format characters interpreted ('%' stays '%').

#include <QByteArray>
#include <QString>

class TZecException {
public:
  // Keeps the message in the local 8-bit encoding and prints it.
  explicit TZecException(const QString& message);
  explicit TZecException(const char* message);
  virtual ~TZecException();

  // The message, zero-terminated, alive as long as the exception.
  const char* message() const { return message_.constData(); }

private:
  void print() const;

  QByteArray message_;
};
