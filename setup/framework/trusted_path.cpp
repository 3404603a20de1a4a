#include "setup/framework/trusted_path.h"

#include "setup/framework/log.h"

#include "platform/winapi/system.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSet>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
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
  case TrustFault::otherOwner: return tr("it is owned by another user");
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
  const char* words = refusal.isFolder ? "Setup does not use the folder %1 (owner %2): %3."
                                       : "Setup does not use %1 (owner %2): %3.";
  return QCoreApplication::translate("TZecTrustedPath", words).arg(zecQtPath(refusal.path), owner, reasonText(refusal));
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
      *refusal = TrustRefusal{};
      refusal->fault = TrustFault::failed;
      refusal->path = file.path();
      refusal->error = errno;
      return false;
    }
    bytes->append(buffer, got);
  }
}

namespace {

// The names of the sub-folders Qt loads plug-ins from: the plug-in types of
// Qt 6's modules, and whatever its own plug-in folder holds.
const QSet<QString>& qtPluginTypes()
{
  static const QSet<QString> types = [] {
    QSet<QString> names{
        "accessible", "accessiblebridge", "audio", "bearer", "designer", "egldeviceintegrations",
        "generic", "geometryloaders", "iconengines", "imageformats", "mediaservice", "multimedia",
        "networkinformation", "platforminputcontexts", "platforms", "platformthemes", "position",
        "printsupport", "qmltooling", "renderers", "sceneparsers", "sensors", "sqldrivers", "styles",
        "texttospeech", "tls", "virtualkeyboard", "wayland-decoration-client",
        "wayland-graphics-integration-client", "wayland-graphics-integration-server",
        "wayland-inputdevice-integration", "wayland-shell-integration", "xcbglintegrations"};
    const QDir own(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    for (const QString& name : own.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) names.insert(name);
    return names;
  }();
  return types;
}

}  // namespace

bool zecIsTrustedLibraryFolder(const QString& path, TrustRefusal* refusal)
{
  const TrustedEntry folder = zecOpenTrustedFolder(path);
  if (!folder) {
    *refusal = folder.refusal();
    return false;
  }
  for (const QString& type : qtPluginTypes()) {
    struct stat status {};
    const std::string name = zecNativePath(type);
    if (::fstatat(folder.fd(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const TrustedEntry sub = winapi::openTrustedFolderIn(folder, name);
    if (!sub) {
      *refusal = sub.refusal();
      return false;
    }
  }
  return true;
}

QStringList zecTrustedLibraryPaths(const QStringList& paths)
{
  if (!winapi::system().runsAsAdministrator()) return paths;
  QStringList kept;
  for (const QString& path : paths) {
    TrustRefusal refusal;
    if (zecIsTrustedLibraryFolder(path, &refusal)) kept << path;
    else if (refusal.ruleBroken()) zecLog(QStringLiteral("Library path left out: %1").arg(zecTrustRefusalText(refusal)));
  }
  return kept;
}

QString zecProgramFolderRefusal()
{
  if (!winapi::system().runsAsAdministrator()) return QString();
  // The folder Qt takes: that of the program's own file, links resolved.
  char program[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) return QString();
  const QString folder = QFileInfo(QFile::decodeName(QByteArray(program, length))).canonicalPath();
  TrustRefusal refusal;
  if (folder.isEmpty() || zecIsTrustedLibraryFolder(folder, &refusal)) return QString();
  return zecTrustRefusalText(refusal) + QLatin1Char(' ') +
         QCoreApplication::translate("TZecTrustedPath",
                                     "Qt would load its plug-ins from there: move the installer into a folder that "
                                     "only you may write to, and start it again.");
}
