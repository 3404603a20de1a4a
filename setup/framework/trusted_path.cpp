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
#include <pwd.h>
#include <sys/stat.h>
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
  case TrustFault::link:
    // Which of the two: a link's target, or another name of the file, is someone else's to choose.
    return refusal.links > 1 ? tr("it is a file with further hard links (%1 names in all)").arg(refusal.links)
                             : tr("it is a symbolic link");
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

namespace {

// The folder Qt takes as the program's: that of the program's own file,
// links resolved; empty when the system does not say.
QString programFolder()
{
  char program[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) return QString();
  return QFileInfo(QFile::decodeName(QByteArray(program, length))).canonicalPath();
}

// The running user's name and home folder (from the user database, not
// from HOME, which the one who started the program chose).
struct RunningUser {
  QString name;
  QString home;
};

RunningUser runningUser()
{
  const uid_t uid = ::geteuid();
  RunningUser user{QString::fromLocal8Bit(winapi::userName(uid).c_str()), QString()};
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
    user.home = QFile::decodeName(found->pw_dir);
  return user;
}

// What to do about an installer saved where others could change what Qt
// loads with it, for the user it runs as.
QString moveAdvice(const RunningUser& user)
{
  const auto tr = [](const char* text) { return QCoreApplication::translate("TZecTrustedPath", text); };
  return user.home.isEmpty()
             ? tr("Move the installer into a folder that only %1 may write to, and start it again.").arg(user.name)
             : tr("Move the installer into a folder that only %1 may write to (such as %2), and start it again.")
                   .arg(user.name, user.home);
}

// The refusal of the program's folder in words for whoever saved the
// installer there: a folder of another user's (their own home, often, for
// an administrator who started it with raised rights) is named with its
// owner plainly, as the user it is not.
QString programFolderRefusalText(const QString& folder, const TrustRefusal& refusal)
{
  const auto tr = [](const char* text) { return QCoreApplication::translate("TZecTrustedPath", text); };
  const RunningUser user = runningUser();
  if (refusal.fault == TrustFault::otherOwner && refusal.ownerKnown) {
    const QString owner = QString::fromLocal8Bit(winapi::userName(refusal.owner).c_str());
    return tr("Setup does not start from the folder %1: %2 belongs to %3, and Setup runs as %4, so %3 could change "
              "the Qt plug-ins it would load from there.")
               .arg(folder, zecQtPath(refusal.path), owner, user.name) +
           QLatin1Char(' ') + moveAdvice(user);
  }
  return zecTrustRefusalText(refusal) + QLatin1Char(' ') + tr("Qt would load its plug-ins from there.") +
         QLatin1Char(' ') + moveAdvice(user);
}

// The platform plug-in folder Qt takes from its command line
// (-platformpluginpath, or with two dashes) is taken out of it, with its
// value, unless it passes as a library folder.
void leaveOutPlatformPluginPath(int* argc, char** argv, QStringList* notes)
{
  int written = 1;
  for (int i = 1; i < *argc; ++i) {
    const QByteArray option = argv[i];
    if ((option == "-platformpluginpath" || option == "--platformpluginpath") && i + 1 < *argc) {
      TrustRefusal refusal;
      if (!zecIsTrustedLibraryFolder(QFile::decodeName(argv[i + 1]), &refusal)) {
        *notes << QStringLiteral("%1 left out: %2").arg(QString::fromLocal8Bit(option), zecTrustRefusalText(refusal));
        ++i;
        continue;
      }
    }
    argv[written++] = argv[i];
  }
  for (int i = written; i < *argc; ++i) argv[i] = nullptr;
  *argc = written;
}

}  // namespace

QString zecProgramFolderRefusal()
{
  if (!winapi::system().runsAsAdministrator()) return QString();
  const QString folder = programFolder();
  if (folder.isEmpty()) return QString();
  TrustRefusal refusal;
  if (!zecIsTrustedLibraryFolder(folder, &refusal)) return programFolderRefusalText(folder, refusal);
  // Qt programs read their paths, the plug-in folders among them, from a
  // qt.conf beside them: one that someone else could have written is
  // refused with the folder (this program never reads it).
  const QString conf = folder + QStringLiteral("/qt.conf");
  struct stat status {};
  if (::lstat(zecNativePath(conf).c_str(), &status) != 0) return QString();
  const TrustedEntry file = zecOpenTrustedFile(conf);
  if (file) return QString();
  return zecTrustRefusalText(file.refusal()) + QLatin1Char(' ') +
         QCoreApplication::translate("TZecTrustedPath", "Qt programs take their plug-in folders from it.") +
         QLatin1Char(' ') + moveAdvice(runningUser());
}

void zecFixLibraryPathsBeforeApplication(int* argc, char** argv, QStringList* notes)
{
  if (!winapi::system().runsAsAdministrator()) return;
  // No plug-in folder comes from the environment, which whoever started
  // the program chose (su keeps theirs).
  for (const char* name : {"QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH"}) {
    if (!qEnvironmentVariableIsSet(name)) continue;
    *notes << QStringLiteral("%1 is not used with the administrator's rights: %2")
                  .arg(QLatin1String(name), qEnvironmentVariable(name));
    qunsetenv(name);
  }
  leaveOutPlatformPluginPath(argc, argv, notes);
  // Qt searches its own plug-in folder and the program's; each is kept
  // only when it passes.
  const QString program = programFolder();
  QStringList kept;
  for (const QString& path : {QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath)).canonicalPath(), program}) {
    if (path.isEmpty() || kept.contains(path)) continue;
    TrustRefusal refusal;
    if (zecIsTrustedLibraryFolder(path, &refusal)) kept << path;
    else *notes << QStringLiteral("Library path left out: %1").arg(zecTrustRefusalText(refusal));
  }
  // While the application is made, Qt adds the program's folder to the
  // paths it knew before and keeps the removals made from those: named in
  // QT_PLUGIN_PATH now, the program's folder is one of them, so a folder
  // that failed stays out. zecLibraryPathsAfterApplication takes the
  // variable back.
  if (!program.isEmpty()) qputenv("QT_PLUGIN_PATH", QFile::encodeName(program));
  QCoreApplication::setLibraryPaths(kept);
}

void zecLibraryPathsAfterApplication()
{
  if (winapi::system().runsAsAdministrator()) qunsetenv("QT_PLUGIN_PATH");
  QCoreApplication::setLibraryPaths(zecTrustedLibraryPaths(QCoreApplication::libraryPaths()));
}
