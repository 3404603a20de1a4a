#include "setup/plugin/list_view.h"

#include "setup/framework/images.h"
#include "setup/plugin/setup_status.h"

TStpListView::TStpListView(QWidget* parent, const char* name, Qt::WindowFlags flags) : QTreeWidget(parent)
{
  if (name) setObjectName(QString::fromLatin1(name));
  if (flags) setWindowFlags(flags);
}

QSize TStpListView::sizeHint() const { return QSize(10, 10); }

void TStpListView::setRowImage(QTreeWidgetItem* row, const QString& name)
{
  row->setData(0, imageRole, name);
  // The install page's list is disabled because it only displays; the
  // toolkit would grey its icons, and the state colours are the point.
  QIcon icon;
  if (!name.isEmpty()) {
    const QPixmap image = zecLoadPixmap(name);
    icon.addPixmap(image, QIcon::Normal);
    icon.addPixmap(image, QIcon::Disabled);
  }
  row->setIcon(0, icon);
}

QString TStpListView::rowImage(const QTreeWidgetItem* row) { return row->data(0, imageRole).toString(); }

QString stpStatusImage(int status)
{
  switch (status) {
  case STP::NotInstalled:
  case STP::ToInstall:
  case STP::Unknown: return QStringLiteral("setup_uninstalled.png");
  case STP::Installing: return QStringLiteral("setup_installing.png");
  case STP::Pending: return QStringLiteral("setup_pending.png");
  case STP::Done: return QStringLiteral("setup_ok.png");
  case STP::Failed: return QStringLiteral("setup_fail.png");
  default: return QString();
  }
}

#include "moc_list_view.cpp"
