#include "setup/plugin/msi_progress.h"

#include <QRegularExpression>
#include <QStringList>

bool stpParseProgress(const QString& text, std::array<int, 4>* fields)
{
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  static const QRegularExpression selector(QStringLiteral("^(\\d+):"));
  const QStringList tokens = text.split(blanks, Qt::SkipEmptyParts);
  if (tokens.isEmpty()) return false;
  fields->fill(0);
  int field = 0;
  for (const QString& token : tokens) {
    const QRegularExpressionMatch match = selector.match(token);
    if (match.hasMatch()) {
      bool ok = false;
      const int number = match.captured(1).toInt(&ok);
      if (!ok || number < 1 || number > 4) return false;
      field = number - 1;
      continue;
    }
    bool ok = false;
    const int value = token.toInt(&ok);
    (*fields)[field] = ok ? value : 0;
  }
  return true;
}
