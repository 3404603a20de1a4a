#include "setup/framework/log.h"

#include <QDateTime>
#include <QDebug>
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
  path_ = path;
  if (!path_.isEmpty()) open();
}

bool TZecLog::open()
{
  if (file_.isOpen()) return true;
  if (path_.isEmpty()) return false;
  file_.setFileName(path_);
  const QIODevice::OpenMode mode = QIODevice::WriteOnly | (append_ ? QIODevice::Append : QIODevice::Truncate);
  if (!file_.open(mode)) return false;
  stream_.setDevice(&file_);
  stream_.setEncoding(QStringConverter::System);
  return true;
}

void TZecLog::close()
{
  if (!file_.isOpen()) return;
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

void TZecLog::writeLine(const QString& kind, const QString& msg)
{
  if (!file_.isOpen()) return;
  stream_ << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz")) << " : " << kind << msg
          << '\n';
  stream_.flush();
}

TZecLog* zecLogInstance()
{
  static TZecLog log;
  return &log;
}

void zecLog(const QString& msg) { zecLogInstance()->debug(msg); }

void zecLogError(const QString& msg) { zecLogInstance()->error(msg); }
