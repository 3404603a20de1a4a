#include "setup/plugin/extraction_folder.h"

#include "setup/framework/log.h"
#include "setup/framework/trust_faults.h"
#include "setup/framework/plugin_action.h"
#include "setup/framework/tpayload.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The path the checks take: absolute, clean, no separator at its end.
QString checkedPath(const QString& path)
{
  return path.isEmpty() ? QString() : QDir::cleanPath(QDir(QDir::fromNativeSeparators(path)).absolutePath());
}

}  // namespace

TStpExtractionFolder::TStpExtractionFolder(TZecPluginAction* action) : QObject(action)
{
  setObjectName(QStringLiteral("StpExtractionFolder"));
}

QString TStpExtractionFolder::refusal(const QString& path)
{
  const QString checked = checkedPath(path);
  if (checked.isEmpty()) return QString();
  TrustRefusal refused = zecOpenTrustedFolder(checked).refusal();
  if (refused.fault == TrustFault::missing) {
    // What is missing will be made in the deepest folder that exists, as a
    // folder of the user's.
    const QString missing = zecQtPath(refused.path);
    refused = zecOpenTrustedFolder(QFileInfo(missing).absolutePath(), FolderUse::ownFolders).refusal();
  }
  // A folder that is missing or no folder is the page's own to judge.
  return zecOthersCouldChange(refused) ? zecTrustRefusalText(refused) : QString();
}

bool TStpExtractionFolder::accept(const QString& path, TPayload* payload)
{
  const QString checked = checkedPath(path);
  if (folder_ && checked == path_) return true;
  refusalText_ = refusal(checked);
  std::vector<std::string> made;
  if (refusalText_.isEmpty() && !checked.isEmpty()) {
    folder_ = winapi::makeTrustedFolders(zecNativePath(checked), zecMode::privateFolder, &made);
    if (zecOthersCouldChange(folder_.refusal())) refusalText_ = zecTrustRefusalText(folder_.refusal());
  } else {
    folder_ = TrustedEntry();
  }
  if (!folder_) {
    path_.clear();
    if (payload) payload->holdDirectory(TStr(path), winapi::System::noDirectory, {});
    return false;
  }
  path_ = checked;
  existing_ = made.empty() ? checked : QFileInfo(zecQtPath(made.front())).absolutePath();
  zecLog(QStringLiteral("extraction folder %1 checked and held (%2 folders made)").arg(checked).arg(made.size()));
  if (payload) payload->holdDirectory(TStr(path), folder_.fd(), made);
  return true;
}

bool TStpExtractionFolder::holds(const QString& path) const { return folder_ && checkedPath(path) == path_; }

TStpExtractionFolder* stpExtractionFolder(TZecPluginAction* action)
{
  if (!action) return nullptr;
  auto* folder = action->findChild<TStpExtractionFolder*>(QStringLiteral("StpExtractionFolder"),
                                                          Qt::FindDirectChildrenOnly);
  return folder ? folder : new TStpExtractionFolder(action);
}

#include "moc_extraction_folder.cpp"
