#include "setup/plugin/mid_dialog.h"

#include "setup/framework/log.h"
#include "setup/plugin/extraction_path.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

TStpMidDialog::TStpMidDialog(const QString& text, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), text_(text)
{
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  grid_ = new QGridLayout;
  grid_->setSpacing(5);
  layout->addLayout(grid_);
  layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
  auto* buttons = new QHBoxLayout;
  buttons->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
  auto* close = new QPushButton(tr("Close"), this);
  close->setObjectName(QStringLiteral("closebtn"));
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  buttons->addWidget(close);
  buttons->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
  layout->addLayout(buttons);
  for (const auto& [name, value] : stpMidRows(text)) {
    addRow(name, value);
    zecLog(QStringLiteral("name is: %1").arg(name));
  }
  zecLog(QStringLiteral("Mid file: %1").arg(text));
}

void TStpMidDialog::addRow(const QString& name, const QString& value)
{
  auto* label = new QLabel(QStringLiteral("%1:").arg(name), this);
  QFont bold = font();
  bold.setBold(true);
  label->setFont(bold);
  grid_->addWidget(label, rows_, 0);
  grid_->addItem(new QSpacerItem(10, 10), rows_, 1);
  grid_->addWidget(new QLabel(value, this), rows_, 2);
  ++rows_;
}

void TStpMidDialog::keyPressEvent(QKeyEvent* event)
{
  // Only the copy is handled here; Escape and Return do not end the dialog.
  if (event->matches(QKeySequence::Copy)) QApplication::clipboard()->setText(text_);
}

#include "moc_mid_dialog.cpp"
