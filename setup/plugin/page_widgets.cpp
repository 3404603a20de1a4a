#include "setup/plugin/page_widgets.h"

#include <QLabel>
#include <QVBoxLayout>

QVBoxLayout* stpPageLayout(QWidget* frame)
{
  auto* layout = new QVBoxLayout(frame);
  layout->setObjectName(QStringLiteral("mainLayout"));
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(6);
  return layout;
}

QLabel* stpTopLeftLabel(QWidget* parent, const char* name, const QString& text)
{
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  return label;
}

QString stpBreakablePaths(const QString& text)
{
  QString result;
  result.reserve(text.size() + text.size() / 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    result += text[i];
    const bool separator = text[i] == QLatin1Char('/') || text[i] == QLatin1Char('\\');
    if (separator && (i == 0 || text[i - 1] != QLatin1Char('<')) && i + 1 < text.size() && !text[i + 1].isSpace())
      result += QChar(0x200B);
  }
  return result;
}
