/*
 * Holds the accepted folder, makes what is missing of it and passes the descriptor and the list of
 * made folders to the payload. The object is found again by its object name among the task's
 * direct children, which keeps it to one per task.
 */
#include "setup/plugin/extraction_folder.h"

#include "setup/framework/log.h"
#include "setup/framework/plugin_action.h"
#include "setup/framework/tpayload.h"

#include <QFileInfo>

#include <string>
#include <vector>

TStpExtractionFolder::TStpExtractionFolder(TZecPluginAction* action) : QObject(action)
{
  setObjectName(QStringLiteral("StpExtractionFolder"));
}

bool TStpExtractionFolder::accept(const QString& path, TPayload* payload)
{
  // A second run would make nothing and so set existing_ to the folder itself, losing the ancestor
  // noted the first time.
  if (folder_.holds(path) && folder_.isMade()) return true;
  std::vector<std::string> made;
  if (!folder_.hold(path) || !folder_.make(zecMode::privateFolder, &made)) {
    if (payload) payload->holdDirectory(TStr(path), winapi::System::noDirectory, {});
    return false;
  }
  const QString checked = TStpHeldFolder::checkedPath(path);
  // The list is outermost first: with /home/u present and /home/u/a/b accepted, its front is
  // /home/u/a and existing_ becomes /home/u.
  existing_ = made.empty() ? checked : QFileInfo(zecQtPath(made.front())).absolutePath();
  zecLog(QStringLiteral("extraction folder %1 checked and held (%2 folders made)").arg(checked).arg(made.size()));
  if (payload) payload->holdDirectory(TStr(path), folder_.entry().fd(), made);
  return true;
}

TStpExtractionFolder* stpExtractionFolder(TZecPluginAction* action)
{
  if (!action) return nullptr;
  auto* folder = action->findChild<TStpExtractionFolder*>(QStringLiteral("StpExtractionFolder"),
                                                          Qt::FindDirectChildrenOnly);
  return folder ? folder : new TStpExtractionFolder(action);
}

#include "moc_extraction_folder.cpp"
