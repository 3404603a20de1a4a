#include "setup/framework/command_line.h"

#include "setup/framework/log.h"
#include "setup/framework/symbols.h"

#include <QRegularExpression>

namespace {

// Sets the global symbol an assignment names, if it names one.
void assign(const QString& text)
{
  // A key of word characters or '-', '=' and at least one character of value.
  static const QRegularExpression assignment(QStringLiteral("([-\\w]+)=(.+)"),
                                             QRegularExpression::UseUnicodePropertiesOption |
                                                 QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = assignment.match(text);
  if (!match.hasMatch()) return;
  const QString key = match.captured(1);
  const QString value = match.captured(2);
  zecSetSymbol(key, value, false);
  zecLog(QStringLiteral("Setting Command Line Parameter: %1 = %2").arg(key, value));
}

}  // namespace

TZecCommandLine::TZecCommandLine(int argc, const char* const* argv)
{
  QStringList arguments;
  for (int i = 1; argv && i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i] ? argv[i] : ""));
  parse(arguments);
}

TZecCommandLine::TZecCommandLine(const QStringList& arguments) { parse(arguments); }

void TZecCommandLine::parse(const QStringList& arguments)
{
  bool valueNext = false;
  for (const QString& argument : arguments) {
    if (valueNext) {
      valueNext = false;
      assign(argument);
    } else if (argument.startsWith(QLatin1Char('-'))) {
      const qsizetype p = argument.indexOf(QLatin1Char('p'), 1);
      if (p < 0) continue;
      if (p + 1 < argument.size())
        assign(argument.mid(p + 1));
      else
        valueNext = true;
    } else {
      append(argument);
    }
  }
}
