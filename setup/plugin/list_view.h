#pragma once
// TStpListView: the list of components on the setup pages. Its preferred
// size is a token 10 by 10 pixels, so the page layout, not the number of
// rows, decides how big it is. Rows show a status image; the image's name
// stays on the row (imageRole), so what a row shows can be read back.
// Interface thread only.

#include <QString>
#include <QTreeWidget>

class TStpListView : public QTreeWidget {
  Q_OBJECT
public:
  // The row type of the component list's rows (group and handler rows).
  static constexpr int checkListItemType = QTreeWidgetItem::UserType + 1;
  // The item data role that holds a row's image name.
  static constexpr int imageRole = Qt::UserRole + 1;

  // `parent` may be null; `name` (may be null) becomes the object name.
  TStpListView(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

  // Always 10 by 10.
  QSize sizeHint() const override;

  // Gives column 0 of `row` (not null) the image `name` of the image
  // collection, shown as it is also in a disabled list or row; an empty
  // name clears it.
  static void setRowImage(QTreeWidgetItem* row, const QString& name);
  static QString rowImage(const QTreeWidgetItem* row);
};

// The install page's image for a handler state: "setup_uninstalled.png" for
// NotInstalled, ToInstall and Unknown, then "setup_installing.png",
// "setup_pending.png", "setup_ok.png", "setup_fail.png"; empty for a value
// that is no state.
QString stpStatusImage(int status);
