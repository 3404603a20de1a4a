#include "setup/plugin/docs_handler.h"

#include "platform/winapi/system.h"
#include "setup/framework/executable_search.h"
#include "setup/framework/log.h"
#include "setup/framework/payload.h"
#include "setup/framework/payload_path.h"
#include "setup/framework/plugin_action.h"
#include "setup/framework/reg_key.h"
#include "setup/framework/substitute.h"
#include "setup/framework/trusted_path.h"
#include "setup/plugin/docs_pages.h"
#include "setup/plugin/install_action.h"
#include "setup/plugin/setup_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

namespace {

constexpr std::uint64_t blockSize = 1048576;

}  // namespace

TStpSorvikDocsHandler::TStpSorvikDocsHandler(TZecXmlNode* node, TStpManager* manager)
    : TStpHandler(node, manager, QStringLiteral("svdocsinstaller"))
{
  TZecPluginAction* task = manager ? manager->action() : nullptr;
  if (task) createPages(task);
  srcDir_ = sourceDir();
  const unsigned size = getSrcSize();
  if (task) task->setIntSetting(QStringLiteral("src_size"), static_cast<int>(size), true);
  fileCount_ = static_cast<int>(getSrcFileCount());
}

TStpSorvikDocsHandler::~TStpSorvikDocsHandler() = default;

void TStpSorvikDocsHandler::createPages(TZecPluginAction* action)
{
  addPage(action, new TStpSorvikDocsIntroPage(action));
  destinationPage_ = new TStpGetDestinationPage(action);
  addPage(action, destinationPage_);
}

QString TStpSorvikDocsHandler::typeName() const { return QStringLiteral("svdocsinstaller"); }

QString TStpSorvikDocsHandler::sourceDir()
{
  QString name = rawValue(QStringLiteral("srcdir"));
  if (name.isEmpty()) name = QStringLiteral("Help");
  const QString resolved = resolvePath(name);
  if (resolved.isEmpty()) return QString();
  const QString absolute = QDir::toNativeSeparators(QFileInfo(resolved).absoluteFilePath());
  if (QFileInfo(absolute) == QFileInfo(zecAppPath())) return QString();
  return absolute;
}

QString TStpSorvikDocsHandler::destinationPath()
{
  TStpManager* manager = setupManager();
  TZecPluginAction* task = manager ? manager->action() : nullptr;
  return task ? task->symbol(QStringLiteral("destination_path")) : QString();
}

QString TStpSorvikDocsHandler::registryPath(const QString& version)
{
  return QStringLiteral("Software\\Korvane\\Valdrune\\%1\\Setup\\InstallPath").arg(version);
}

void TStpSorvikDocsHandler::recordLocation()
{
  TStpManager* manager = setupManager();
  const QString version = manager ? manager->symbol(QStringLiteral("version")) : QString();
  TRegKey machine(winapi::reg::localMachine, QString());
  if (machine.open() != 0) return;
  TRegKey made;
  if (machine.createPath(registryPath(version), made) != 0) return;
  TRegKey entry(winapi::reg::localMachine, registryPath(version));
  if (entry.open() == 0) entry.setValue(QStringLiteral("SORVIKDOCS_INSTALL_LOCATION"), destination_);
}

unsigned TStpSorvikDocsHandler::countSetting(const char* caller, const QString& key, unsigned fallback)
{
  bool ok = false;
  const unsigned value = rawValue(key).toUInt(&ok);
  if (ok) return value;
  zecLog(QStringLiteral("%1(): no \"%2\" tag found in config file; defaulting to %3")
             .arg(QLatin1String(caller), key)
             .arg(fallback));
  return fallback;
}

unsigned TStpSorvikDocsHandler::getSrcSize() { return countSetting("getSrcSize", QStringLiteral("size"), 500); }

unsigned TStpSorvikDocsHandler::getSrcFileCount()
{
  return countSetting("getSrcFileCount", QStringLiteral("filecount"), 10000);
}

bool TStpSorvikDocsHandler::setup()
{
  emit background(false);
  emit enableCancel(true);
  destination_ = destinationPath();
  // A source that is not there leaves nothing to copy: that is a failed
  // documentation install, not a finished one.
  bool ok;
  if (srcDir_.isEmpty() || !QFileInfo(srcDir_).isDir()) {
    const QString name = srcDir_.isEmpty() ? rawValue(QStringLiteral("srcdir"), QStringLiteral("Help")) : srcDir_;
    lastError_ = tr("source directory %1 not found").arg(name);
    ok = false;
  } else {
    ok = copyDir(srcDir_, destination_);
  }
  if (ok) {
    recordLocation();
    setStatus(STP::Done);
    return true;
  }
  reportMessage(STP::Fatal, tr("Copy failed: %1").arg(lastError_));
  setStatus(STP::Failed);
  return false;
}

bool TStpSorvikDocsHandler::remove() { return false; }

void TStpSorvikDocsHandler::abort() {}

bool TStpSorvikDocsHandler::copyDir(const QString& src, const QString& dst)
{
  beginCopy();
  // The destination the page accepted and holds, else (a destination given
  // otherwise) checked now: from / down, no folder on the way that another
  // user could change, and what is missing of it made through the folders
  // checked. The folders made for it are remembered for a cancel.
  TStpHeldFolder checkedNow;
  TStpHeldFolder* held = destinationPage_ ? destinationPage_->heldDestination() : nullptr;
  if (!held || !held->holds(dst)) {
    held = &checkedNow;
    held->hold(dst);
  }
  std::vector<std::string> made;
  const bool usable = held->make(zecMode::folder, &made);
  if (!held->refusalText().isEmpty()) {
    zecReportRefusal(held->refusalText());
    lastError_ = held->refusalText();
    return false;
  }
  std::set<std::string> madeAbove(made.begin(), made.end());
  const Directory root = usable ? Directory(held->entry().fd()) : winapi::System::noDirectory;
  const bool ok = copyTree(src, root, dst, usable ? QString() : heldFailure(*held));
  if (stopped_) {
    payloadRemovePath(TStr(dst), &madeAbove);
    left_ += int(madeAbove.size());
    endCancelled();
  }
  return ok;
}

bool TStpSorvikDocsHandler::copyTree(const QString& src, Directory dst, const QString& dstPath, const QString& why)
{
  std::vector<MadeEntry> made;
  const bool ok = copyEntries(src, dst, dstPath, why, &made);
  if (stopped_) takeBack(dst, made);
  return ok;
}

bool TStpSorvikDocsHandler::copyEntries(const QString& src, Directory dst, const QString& dstPath, const QString& why,
                                        std::vector<MadeEntry>* made)
{
  const winapi::System& system = winapi::system();
  const QFileInfoList entries = QDir(src).entryInfoList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& entry : entries) {
    // Between two entries, where a cancel leaves no file half-made.
    if (cancelRequested()) return stopCopy();
    const QString from = QDir(src).filePath(entry.fileName());
    const QString to = QDir(dstPath).filePath(entry.fileName());
    if (dst == winapi::System::noDirectory) return fileError(to, why);
    if (!entry.isDir()) {
      if (!copyEntry(from, dst, entry.fileName(), to, made)) return false;
      continue;
    }
    winapi::System::EntryResult opened;
    const Directory sub = system.openEntryDirectory(dst, entry.fileName().toStdString(), true, &opened);
    if (sub == winapi::System::noDirectory) return fileError(to, refusal(opened, false));
    if (opened.made) made->push_back({entry.fileName().toStdString(), true, opened.identity});
    const bool ok = copyTree(from, sub, to, QString());
    system.closeDirectory(sub);
    if (!ok) return false;
  }
  return true;
}

bool TStpSorvikDocsHandler::cancelRequested() const
{
  const TStpManager* manager = setupManager();
  return manager && manager->cancelRequested();
}

void TStpSorvikDocsHandler::beginCopy()
{
  stopped_ = false;
  left_ = 0;
  copiedAtStart_ = copied_;
}

bool TStpSorvikDocsHandler::stopCopy()
{
  if (!stopped_)
    zecLog(QStringLiteral("documentation copy cancelled after %1 files; removing what was copied to %2")
               .arg(copied_ - copiedAtStart_)
               .arg(destination_));
  stopped_ = true;
  return false;
}

void TStpSorvikDocsHandler::takeBack(Directory dst, const std::vector<MadeEntry>& made)
{
  const winapi::System& system = winapi::system();
  for (auto entry = made.rbegin(); entry != made.rend(); ++entry)
    if (!system.removeEntry(dst, entry->name, entry->directory, entry->identity)) ++left_;
}

void TStpSorvikDocsHandler::endCancelled()
{
  // The advice to clean up holds only while something copied is still there.
  lastError_ = left_ == 0 ? tr("aborted")
                          : tr("aborted\n\nYou may want to remove any files copied to %1.").arg(destination_);
}

QString TStpSorvikDocsHandler::heldFailure(const TStpHeldFolder& held)
{
  const TrustRefusal& refused = held.lastRefusal();
  if (refused.fault == TrustFault::wrongKind) return tr("not a directory");
  return QString::fromLocal8Bit(std::strerror(refused.error ? refused.error : ENOENT));
}

bool TStpSorvikDocsHandler::fileError(const QString& file, const QString& reason)
{
  lastError_ = tr("%1: %2").arg(file, reason);
  return false;
}

QString TStpSorvikDocsHandler::refusal(const winapi::System::EntryResult& result, bool file)
{
  switch (result.end) {
  case winapi::System::EntryEnd::link: return tr("a link, not followed");
  case winapi::System::EntryEnd::wrongType: return file ? tr("not a regular file") : tr("not a directory");
  default: return QString::fromStdString(result.reason);
  }
}

bool TStpSorvikDocsHandler::copyFile(const QString& src, const QString& dst)
{
  const winapi::System& system = winapi::system();
  const QFileInfo target(dst);
  winapi::System::EntryResult opened;
  const Directory parent = system.openDirectory(target.absolutePath().toStdString(), &opened);
  if (parent == winapi::System::noDirectory) return fileError(dst, refusal(opened, false));
  beginCopy();
  std::vector<MadeEntry> made;
  const bool ok = copyEntry(src, parent, target.fileName(), dst, &made);
  if (stopped_) {
    takeBack(parent, made);
    endCancelled();
  }
  system.closeDirectory(parent);
  return ok;
}

bool TStpSorvikDocsHandler::copyEntry(const QString& src, Directory parent, const QString& name,
                                      const QString& dstPath, std::vector<MadeEntry>* made)
{
  const winapi::System& system = winapi::system();
  // The source is looked at first: no destination is made for one that
  // cannot be copied, and a pipe is never opened.
  winapi::System::FileStatus source;
  if (!system.fileStatus(src.toStdString(), &source)) {
    QFile unreadable(src);
    unreadable.open(QIODevice::ReadOnly);
    return fileError(src, unreadable.errorString());
  }
  if (source.directory || (source.mode & S_IFMT) != S_IFREG) {
    lastError_ = tr("%1 is not a regular file").arg(src);
    return false;
  }
  winapi::System::EntryResult opened;
  std::FILE* out = system.createEntryFile(parent, name.toStdString(), payloadInstallMode(source.mode), &opened);
  if (!out) return fileError(dstPath, refusal(opened, true));
  // The blocks go from file to file inside the kernel where it can; between
  // two of them the window answers (a Cancel or a Close among the rest,
  // which stops the file under way).
  winapi::System::CopyResult result =
      system.copyFileBlocksInto(src.toStdString(), out, blockSize, [this](std::uint64_t copied) {
        if (copied > 0) QCoreApplication::processEvents();
        return !cancelRequested();
      });
  // What the file is once written, so that a cancel takes back this file
  // and no other put in its place.
  winapi::System::FileIdentity written = opened.identity;
  int writeFailure = 0;  // a late write failure (a full disk) of the flush or the close
  if (std::fflush(out) != 0) writeFailure = errno;
  else system.streamIdentity(out, &written);
  if (opened.made) made->push_back({name.toStdString(), false, written});
  else ++left_;  // a file that was there now holds what was copied
  if (std::fclose(out) != 0 && writeFailure == 0) writeFailure = errno;
  if (writeFailure != 0 && result.end == winapi::System::CopyEnd::copied)
    result = {winapi::System::CopyEnd::targetFailed, std::strerror(writeFailure)};
  const QString reason = QString::fromStdString(result.reason);
  switch (result.end) {
  case winapi::System::CopyEnd::copied:
    break;
  case winapi::System::CopyEnd::stopped:
    return stopCopy();
  case winapi::System::CopyEnd::sourceFailed:
    return fileError(src, reason);
  case winapi::System::CopyEnd::notRegular:
    lastError_ = tr("%1 is not a regular file").arg(src);
    return false;
  case winapi::System::CopyEnd::targetFailed:
    return fileError(dstPath, reason);
  }
  ++copied_;
  if (copied_ > fileCount_) fileCount_ = copied_;
  emit progressUpdate(copied_, fileCount_);
  return true;
}

TStpHandler* stpCreateSorvikDocsHandler(TStpManager* manager, TZecXmlNode* node)
{
  return new TStpSorvikDocsHandler(node, manager);
}

#include "moc_docs_handler.cpp"
