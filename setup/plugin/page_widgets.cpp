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
