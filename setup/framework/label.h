#pragma once
// TZecLabel: a label that clicks its buddy button when it is clicked, so a
// check box's long text can sit in a label of its own. Interface thread only.

#include <QLabel>
#include <QPointer>

class QAbstractButton;

class TZecLabel : public QLabel {
  Q_OBJECT
public:
  // `buddy` may be null (then a click only does what a label does).
  explicit TZecLabel(QAbstractButton* buddy, QWidget* parent = nullptr, const char* name = nullptr,
                     Qt::WindowFlags flags = {});
  TZecLabel(QAbstractButton* buddy, const QString& text, QWidget* parent = nullptr, const char* name = nullptr,
            Qt::WindowFlags flags = {});

protected:
  // What a label does, then an animated click on the buddy.
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  QPointer<QAbstractButton> buddy_;
};
