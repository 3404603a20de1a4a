#include "setup/framework/settings_folders.h"

#include "setup/framework/trusted_path.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// The entries of a configuration folder that the installer's settings
// and Qt's own state use: files read (and, in the user's folder,
// replaced), and folders whose every entry is read or written.
const char* const usedFiles[] = {"Korvane.conf", "QtProject.conf"};
const char* const usedFolders[] = {"Korvane", "QtProject"};

// The names in the trusted folder `folder`, "." and ".." left out.
std::vector<std::string> entryNames(const TrustedEntry& folder)
{
  std::vector<std::string> names;
  const int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* listing = ::fdopendir(fd);
  if (!listing) {
    ::close(fd);
    return names;
  }
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(listing);
  return names;
}

// The entry `name` of `folder` as the rule takes it: a folder as a folder,
// anything else as a file (a link, a pipe or a device is refused).
TrustRefusal checkEntry(const TrustedEntry& folder, const std::string& name)
{
  struct stat status {};
  if (::fstatat(folder.fd(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return TrustRefusal{};
  if (S_ISDIR(status.st_mode)) return winapi::openTrustedFolderIn(folder, name).refusal();
  return winapi::openTrustedFileIn(folder, name).refusal();
}

// The first refusal among the used entries of the configuration folder
// `folder` (and the entries of its used folders); none when all pass.
TrustRefusal usedEntriesRefusal(const TrustedEntry& folder)
{
  for (const char* name : usedFiles)
    if (TrustRefusal refusal = checkEntry(folder, name)) return refusal;
  for (const char* name : usedFolders) {
    struct stat status {};
    if (::fstatat(folder.fd(), name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const TrustedEntry sub = winapi::openTrustedFolderIn(folder, name);
    if (!sub) return sub.refusal();
    for (const std::string& entry : entryNames(sub))
      if (TrustRefusal refusal = checkEntry(sub, entry)) return refusal;
  }
  return TrustRefusal{};
}

// The refusal of the system configuration folder `path`, or why it is
// not used at all (missing); none when it may be read.
TrustRefusal systemFolderRefusal(const QString& path)
{
  const TrustedEntry folder = zecOpenTrustedFolder(path);
  return folder ? usedEntriesRefusal(folder) : folder.refusal();
}

}  // namespace

QString zecSettleSettingsFolders(QStringList* notes)
{
  const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
  const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  QStringList kept;
  for (const QString& path : locations) {
    if (path == user || kept.contains(path)) continue;
    const TrustRefusal refusal = systemFolderRefusal(path);
    if (!refusal) kept << path;
    else if (refusal.ruleBroken())
      *notes << QStringLiteral("Configuration folder left out: %1").arg(zecTrustRefusalText(refusal));
  }
  // An empty XDG_CONFIG_DIRS means /etc/xdg: the user's folder, checked
  // below, stands in for "none".
  qputenv("XDG_CONFIG_DIRS", QFile::encodeName((kept.isEmpty() ? QStringList{user} : kept).join(QLatin1Char(':'))));

  const TrustedEntry folder = winapi::makeTrustedFolders(zecNativePath(user), zecMode::privateFolder);
  const TrustRefusal refusal = folder ? usedEntriesRefusal(folder) : folder.refusal();
  if (!refusal) return QString();
  // Most often the folder came with an environment kept from another user
  // (su without "-").
  return zecTrustRefusalText(refusal) + QLatin1Char(' ') +
         QCoreApplication::translate("TZecTrustedPath",
                                     "Setup keeps its settings in %1: start it again with a home and "
                                     "configuration folder of your own (su - and sudo -i give root's).")
             .arg(user);
}
