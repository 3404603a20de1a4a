/*
 * Keeps one open folder plus the names still to be made below it. hold() opens the deepest
 * existing folder and notes the missing names, then make() walks down them one at a time, so
 * hold() must succeed first. A failure in either goes through refuse(), which records the reason
 * and lets go of everything.
 */
#include "setup/plugin/held_folder.h"

#include "setup/framework/trust_faults.h"

#include <QDir>
#include <QFileInfo>

QString TStpHeldFolder::checkedPath(const QString& path)
{
  return path.isEmpty() ? QString() : QDir::cleanPath(QDir(QDir::fromNativeSeparators(path)).absolutePath());
}

QString TStpHeldFolder::refusal(const QString& path)
{
  TStpHeldFolder folder;
  folder.hold(path);
  return folder.refusalText();
}

QString TStpHeldFolder::programRefusal(const QString& path)
{
  TStpHeldFolder folder;
  if (!folder.hold(path)) return folder.refusalText();
  // Only a missing path whose holder is open to others remains; hold() accepted that holder for
  // the user's own folders, so it is opened again under the stricter default use to get the
  // refusal text.
  if (folder.isMade() || !folder.entry().openToOthers()) return QString();
  // Its files are what the program would use: the folder open to all fails.
  return zecTrustRefusalText(zecOpenTrustedFolder(zecQtPath(folder.entry().path())).refusal());
}

bool TStpHeldFolder::refuse(const TrustRefusal& refusal)
{
  // A folder that is missing or no folder is the caller's to judge.
  refusal_ = refusal;
  // Other faults leave the text empty, which tells the caller to use its own words; refusal_ keeps
  // them all.
  refusalText_ = zecOthersCouldChange(refusal) ? zecTrustRefusalText(refusal) : QString();
  release();
  return false;
}

bool TStpHeldFolder::hold(const QString& path)
{
  const QString checked = checkedPath(path);
  if (folder_ && checked == path_) return true;
  // The earlier folder is dropped before the new path is checked, so a failed call leaves nothing
  // held.
  release();
  refusalText_.clear();
  refusal_ = TrustRefusal{};
  if (checked.isEmpty()) return false;
  TrustedEntry folder = zecOpenTrustedFolder(checked);
  QStringList missing;
  if (!folder && folder.refusal().fault == TrustFault::missing) {
    // What is missing will be made in the deepest folder that exists, as a
    // folder of the user's.
    const QString first = zecQtPath(folder.refusal().path);
    const QString holder = QFileInfo(first).absolutePath();
    // The added slash stops /home/a from passing as the holder of /home/ab; "/" already ends in
    // one.
    if (!checked.startsWith(holder == QLatin1String("/") ? holder : holder + QLatin1Char('/'))) return refuse({});
    // For /home/u/a/b with holder /home/u, the rest is "/a/b", giving the names a and b.
    missing = checked.mid(holder.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    folder = zecOpenTrustedFolder(holder, FolderUse::ownFolders);
  }
  if (!folder) return refuse(folder.refusal());
  folder_ = std::move(folder);
  missing_ = missing;
  path_ = checked;
  return true;
}

bool TStpHeldFolder::make(mode_t mode, std::vector<std::string>* made)
{
  if (!folder_) return false;
  while (!missing_.isEmpty()) {
    bool wasMade = false;
    TrustedEntry next = winapi::makeTrustedFolderIn(folder_, zecNativePath(missing_.first()), mode, &wasMade);
    if (!next) return refuse(next.refusal());
    // A folder that was already there when its turn came is used but not listed.
    if (wasMade && made) made->push_back(next.path());
    // Folder and list move on together, so missing_ still names what lies directly below folder_.
    folder_ = std::move(next);
    missing_.removeFirst();
  }
  return true;
}

void TStpHeldFolder::release()
{
  // The refusal fields are left as they are, since refuse() sets them just before calling this.
  folder_ = TrustedEntry();
  missing_.clear();
  path_.clear();
}

bool TStpHeldFolder::holds(const QString& path) const { return folder_ && checkedPath(path) == path_; }
