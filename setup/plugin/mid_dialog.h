#pragma once
// TStpMidDialog: the modal dialog that shows the product information text
// as rows of name and value. Ctrl+C copies the whole text. Interface thread
// only.

#include <QDialog>
#include <QString>

class QGridLayout;

class TStpMidDialog : public QDialog {
  Q_OBJECT
public:
  // Rows from `text` (see stpMidRows; any text is safe); `parent` may be null.
  TStpMidDialog(const QString& text, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  // Appends a row "<name>:" (bold) and `value`.
  void addRow(const QString& name, const QString& value);
  int rowCount() const { return rows_; }

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  QString text_;
  QGridLayout* grid_;
  int rows_ = 0;
};
