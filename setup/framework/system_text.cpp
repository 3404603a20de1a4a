// Argument splitting, byte counts and word wrap.
#include "setup/framework/system_helpers.h"

QStringList zecSplitArguments(const QString& text)
{
  enum class Reading { Between, Plain, Quoted };
  Reading reading = Reading::Between;
  QStringList arguments;
  QString current;
  const auto finish = [&] {
    if (!current.isEmpty()) arguments << current;
    current.clear();
    reading = Reading::Between;
  };
  for (const QChar c : text) {
    const bool blank = c == ' ' || c == '\t';
    switch (reading) {
    case Reading::Between:
      if (blank) break;
      if (c == '"') {
        reading = Reading::Quoted;
      } else {
        reading = Reading::Plain;
        current += c;
      }
      break;
    case Reading::Plain:
      if (blank) finish();
      else current += c;
      break;
    case Reading::Quoted:
      if (c == '"') finish();
      else current += c;
      break;
    }
  }
  finish();
  return arguments;
}

QString zecByteCountText(std::int64_t number)
{
  return QStringLiteral("%1 bytes").arg(static_cast<qlonglong>(number));
}

QString zecWrapText(const QString& text, int width)
{
  QString wrapped, word;
  qsizetype column = 0;
  for (const QChar c : text) {
    const QChar::Category category = c.category();
    if (category == QChar::Separator_Space) {
      if (word.size() + column < width) {
        column += word.size() + 1;
      } else {
        wrapped += '\n';
        column = word.size() + 1;
      }
      wrapped += word + c;
      word.clear();
    } else if (category == QChar::Separator_Line || category == QChar::Separator_Paragraph ||
               category == QChar::Other_Control) {
      wrapped += word + '\n';
      word.clear();
      column = 0;
    } else {
      word += c;
    }
  }
  if (word.size() + column >= width) wrapped += '\n';
  return wrapped + word;
}
