#include "setup/framework/trusted_path.h"

#include "setup/framework/log.h"

#include <QCoreApplication>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QString reasonText(const TrustRefusal& refusal)
{
  const auto tr = [](const char* text) { return QCoreApplication::translate("TZecTrustedPath", text); };
  switch (refusal.fault) {
  case TrustFault::none: return QString();
  case TrustFault::notAbsolute: return tr("it is not an absolute path");
  case TrustFault::missing: return tr("there is no such file or folder");
  case TrustFault::link: return tr("it is a symbolic link, or a file with further hard links");
  case TrustFault::wrongKind: return tr("it is not the kind of entry expected there");
  case TrustFault::otherOwner: return tr("it belongs to another user");
  case TrustFault::othersMayWrite: return tr("group or other users may write to it");
  case TrustFault::openFolder:
    return tr("other users may write to its folder %1").arg(zecQtPath(refusal.folder));
  case TrustFault::failed: return QString::fromLocal8Bit(std::strerror(refusal.error));
  }
  return QString();
}

}  // namespace

std::string zecNativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString zecQtPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

TrustedEntry zecOpenTrustedFolder(const QString& path, FolderUse use)
{
  return winapi::openTrustedFolder(zecNativePath(path), use);
}

TrustedEntry zecOpenTrustedFile(const QString& path, int flags)
{
  return winapi::openTrustedFile(zecNativePath(path), flags);
}

QString zecTrustRefusalText(const TrustRefusal& refusal)
{
  if (!refusal) return QString();
  const QString owner = refusal.ownerKnown ? QString::fromLocal8Bit(winapi::userName(refusal.owner).c_str()) : QCoreApplication::translate("TZecTrustedPath", "unknown");
  return QCoreApplication::translate("TZecTrustedPath", "Setup does not use %1 (owner %2): %3.")
      .arg(zecQtPath(refusal.path), owner, reasonText(refusal));
}

void zecReportRefusal(const QString& text)
{
  std::fprintf(stderr, "setup: %s\n", text.toLocal8Bit().constData());
  std::fflush(stderr);
  zecLogError(text);
}

bool zecReadTrustedFile(const QString& path, QByteArray* bytes, TrustRefusal* refusal)
{
  const TrustedEntry file = zecOpenTrustedFile(path);
  if (!file) {
    *refusal = file.refusal();
    return false;
  }
  bytes->clear();
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file.fd(), buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *refusal = TrustRefusal{TrustFault::failed, file.path(), 0, false, errno, {}};
      return false;
    }
    bytes->append(buffer, got);
  }
}

bool zecIsTrustedLibraryFolder(const QString& path, TrustRefusal* refusal)
{
  const TrustedEntry folder = zecOpenTrustedFolder(path);
  if (!folder) {
    *refusal = folder.refusal();
    return false;
  }
  // The listing reads a descriptor of its own, which fdopendir keeps.
  DIR* listing = ::fdopendir(::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listing) return true;  // nothing readable in it: Qt finds nothing there either
  bool trusted = true;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat status {};
    if (::fstatat(folder.fd(), name.c_str(), &status, 0) != 0 || !S_ISDIR(status.st_mode)) continue;
    const TrustedEntry sub = winapi::openTrustedFolderIn(folder, name);
    if (!sub) {
      *refusal = sub.refusal();
      trusted = false;
      break;
    }
  }
  ::closedir(listing);
  return trusted;
}
