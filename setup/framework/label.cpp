/*
 * Passes a mouse release on a label on to a button as an animated click, after the label's own
 * handling.
 */
#include "setup/framework/label.h"

#include <QAbstractButton>

TZecLabel::TZecLabel(QAbstractButton* buddy, QWidget* parent, const char* name, Qt::WindowFlags flags)
    : TZecLabel(buddy, QString(), parent, name, flags)
{
}

TZecLabel::TZecLabel(QAbstractButton* buddy, const QString& text, QWidget* parent, const char* name,
                     Qt::WindowFlags flags)
    : QLabel(text, parent, flags), buddy_(buddy)
{
  if (name) setObjectName(QString::fromLatin1(name));
}

void TZecLabel::mouseReleaseEvent(QMouseEvent* event)
{
  QLabel::mouseReleaseEvent(event);
  // The QPointer turns null when the button is destroyed, so a label that outlives its buddy
  // clicks nothing.
  if (buddy_) buddy_->animateClick();
}
