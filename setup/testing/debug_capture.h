#pragma once
// quillon::test::DebugCapture: collects what goes to the toolkit's message
// channel (debug, warning) while it lives, and puts the previous handler
// back afterwards.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace quillon::test {

class DebugCapture {
public:
  DebugCapture() { previous_ = qInstallMessageHandler(&DebugCapture::handle); }
  ~DebugCapture() { qInstallMessageHandler(previous_); }
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;
  static QStringList& lines()
  {
    static QStringList captured;
    return captured;
  }

private:
  static void handle(QtMsgType, const QMessageLogContext&, const QString& message) { lines() << message; }
  QtMessageHandler previous_;
};

}  // namespace quillon::test
