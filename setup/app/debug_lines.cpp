/*
 * Replaces Qt's message handler so that debug lines raised on the application's thread reach the
 * log, while other message types pass to the handler that was there before.
 */
#include "setup/app/debug_lines.h"

#include "setup/framework/log.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>

namespace {

QtMessageHandler& previousHandler()
{
  static QtMessageHandler previous = nullptr;
  return previous;
}

void route(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
  if (type != QtDebugMsg) {
    if (QtMessageHandler previous = previousHandler()) previous(type, context, message);
    return;
  }
  const QCoreApplication* application = QCoreApplication::instance();
  // Without an application object there is no interface thread to compare with, so the line is
  // dropped.
  if (!application || QThread::currentThread() != application->thread()) return;
  // The log writes its errors into the file itself.
  if (message.startsWith(QLatin1String("ERROR: "))) return;
  zecLog(message);
}

}  // namespace

QtMessageHandler zecRouteDebugLines()
{
  QtMessageHandler replaced = qInstallMessageHandler(&route);
  previousHandler() = replaced;
  return replaced;
}
