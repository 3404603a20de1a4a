#pragma once
// TStpBrowseValidator: decides whether the path chosen on the browse page
// will do. A setup extension may offer its own as the setup manager's object
// symbol "browsevalidator"; this base accepts every path and says nothing.

#include <QString>

class TStpBrowseValidator {
public:
  virtual ~TStpBrowseValidator() = default;

  // Whether `path` will do; when not, message() should say why.
  virtual bool validate(const QString& path)
  {
    (void)path;
    return true;
  }
  QString message() const { return message_; }
  void setMessage(const QString& message) { message_ = message; }
  void clearMessage() { message_ = QStringLiteral(""); }

private:
  QString message_;
};
