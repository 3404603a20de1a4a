/*
 * Writes time-stamped lines to a file through a text stream. Opening gets a descriptor from the
 * path check and hands it to QFile; writing goes through writeLine(), which drops the line while
 * the file is closed. The free functions at the end share one process-wide log, which starts
 * closed.
 */
#include "setup/framework/log.h"

#include "setup/framework/trusted_path.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStringConverter>

TZecLog::TZecLog(const QString& path, bool append) : append_(append)
{
  stream_.setEncoding(QStringConverter::System);
  if (!path.isEmpty()) open(path);
}

TZecLog::~TZecLog() { close(); }

void TZecLog::open(const QString& path)
{
  qDebug().noquote().nospace() << "@@@@@@@@ opening log" << path;
  if (file_.isOpen() && path == path_) return;
  close();
  // The path is kept even when opening fails, so a later open() without arguments tries the same
  // file again.
  path_ = path;
  if (!path_.isEmpty()) open();
}

bool TZecLog::open()
{
  if (file_.isOpen()) return true;
  if (path_.isEmpty()) return false;
  refusal_.clear();
  // A relative path is resolved against the current directory at the time of opening, not when the
  // path was set.
  const QFileInfo file(QDir::current().absoluteFilePath(path_));
  const TrustedEntry folder = zecOpenTrustedFolder(file.absolutePath(), FolderUse::ownFolders);
  // Truncation is requested here, because QFile later receives a descriptor that is already open.
  // A refused folder passes its refusal on, so both failures meet in the check below.
  TrustedEntry log = folder ? winapi::openOrCreateTrustedFile(folder, zecNativePath(file.fileName()),
                                                              zecMode::privateFile, !append_)
                            : TrustedEntry(folder.refusal());
  if (!log) {
    // Only a broken rule leaves a text in refusal_; after other failures it stays empty and the
    // result alone tells.
    if (log.refusal().ruleBroken()) refusal_ = zecTrustRefusalText(log.refusal());
    return false;
  }
  const QIODevice::OpenMode mode = append_ ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly;
  if (!file_.open(log.descriptor().get(), mode, QFileDevice::AutoCloseHandle)) return false;
  // QFile now closes the descriptor (AutoCloseHandle), so `log` must give it up or it would have
  // two owners. After a failed open, `log` still owns it.
  log.descriptor().release();
  stream_.setDevice(&file_);
  // Set again after the device change, so the encoding does not depend on what setDevice() resets.
  stream_.setEncoding(QStringConverter::System);
  return true;
}

void TZecLog::close()
{
  if (!file_.isOpen()) return;
  // Flushed and detached before the file closes, so no buffered text is left behind and the stream
  // holds no closed device.
  stream_.flush();
  stream_.setDevice(nullptr);
  file_.close();
}

void TZecLog::debug(const QString& msg) { writeLine(QString(), msg); }

void TZecLog::error(const QString& msg)
{
  qDebug().noquote().nospace() << "ERROR: " << msg;
  writeLine(QStringLiteral("ERROR "), msg);
}

namespace {

// `msg` with its control characters escaped.
QString escapedControls(const QString& msg)
{
  QString text;
  text.reserve(msg.size());
  for (const QChar c : msg) {
    // The Unicode line and paragraph separators are not control characters but can break a line as
    // well, so they are tested by category: U+2028 is written "\x2028", U+001B "\x1B".
    const bool control = c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
                         c.category() == QChar::Separator_Paragraph;
    if (!control) text += c;
    else if (c == QLatin1Char('\n')) text += QLatin1String("\\n");
    else if (c == QLatin1Char('\r')) text += QLatin1String("\\r");
    else if (c == QLatin1Char('\t')) text += QLatin1String("\\t");
    else text += QLatin1String("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
  }
  return text;
}

}  // namespace

void TZecLog::writeLine(const QString& kind, const QString& msg)
{
  if (!file_.isOpen()) return;
  stream_ << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz")) << " : " << kind
          << escapedControls(msg) << '\n';
  stream_.flush();
}

TZecLog* zecLogInstance()
{
  static TZecLog log;
  return &log;
}

void zecLog(const QString& msg) { zecLogInstance()->debug(msg); }

void zecLogError(const QString& msg) { zecLogInstance()->error(msg); }
