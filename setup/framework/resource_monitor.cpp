#include "setup/framework/resource_monitor.h"

#include "platform/winapi/system.h"
#include "setup/framework/system_helpers.h"

#include <QDir>
#include <QTimer>

namespace {

struct SharedBeat {
  QTimer* timer = nullptr;
  int interval = 10;
  int monitors = 0;
};

SharedBeat& beat()
{
  static SharedBeat shared;
  return shared;
}

}  // namespace

TZecResourceMonitor::TZecResourceMonitor(QObject* parent) : QObject(parent)
{
  ++beat().monitors;
}

TZecResourceMonitor::~TZecResourceMonitor()
{
  stop();
  if (--beat().monitors == 0 && beat().timer) {
    beat().timer->stop();
    delete beat().timer;
    beat().timer = nullptr;
  }
}

void TZecResourceMonitor::start()
{
  sum_ = last_ = first_ = lowest_ = highest_ = lastSecond_ = 0;
  count_ = 0;
  firstTime_ = lastTime_ = QDateTime();
  if (beat().timer) connect(beat().timer, &QTimer::timeout, this, &TZecResourceMonitor::tick, Qt::UniqueConnection);
}

void TZecResourceMonitor::stop()
{
  if (beat().timer) disconnect(beat().timer, &QTimer::timeout, this, &TZecResourceMonitor::tick);
}

int TZecResourceMonitor::interval()
{
  return beat().interval;
}

void TZecResourceMonitor::setInterval(int milliseconds)
{
  beat().interval = milliseconds;
  if (!beat().timer) {
    beat().timer = new QTimer;
    beat().timer->start(milliseconds);
  }
  beat().timer->setInterval(milliseconds);
}

QTimer* TZecResourceMonitor::timer()
{
  return beat().timer;
}

void TZecResourceMonitor::tick()
{
  const QDateTime now = QDateTime::currentDateTime();
  double value = 0, second = 0;
  if (!sample(value, second)) return;
  sum_ += value;
  last_ = value;
  if (count_ == 0) {
    first_ = value;
    firstTime_ = now;
  }
  lastTime_ = now;
  if (value < lowest_ || count_ == 0) lowest_ = value;
  if (value > highest_) highest_ = value;
  ++count_;
  lastSecond_ = second;
  emit updated();
}

TZecFreeDiskSpaceMonitor::TZecFreeDiskSpaceMonitor(const QString& path, QObject* parent)
    : TZecResourceMonitor(parent), path_(path)
{
}

bool TZecFreeDiskSpaceMonitor::sample(double& value, double& second)
{
  return zecDiskSpace(path_, value, second);
}

TZecFreeDiskSpaceMonitorCollection::TZecFreeDiskSpaceMonitorCollection(QObject* parent) : QObject(parent)
{
  for (const std::string& volume : winapi::system().volumes()) {
    const QString root = QDir::toNativeSeparators(QString::fromStdString(volume));
    double freeBytes = 0, total = 0;
    if (zecDiskSpace(root, freeBytes, total)) append(new TZecFreeDiskSpaceMonitor(root, this));
  }
}

void TZecFreeDiskSpaceMonitorCollection::start()
{
  for (TZecFreeDiskSpaceMonitor* monitor : std::as_const(*this)) monitor->start();
}

void TZecFreeDiskSpaceMonitorCollection::stop()
{
  for (TZecFreeDiskSpaceMonitor* monitor : std::as_const(*this)) monitor->stop();
}

void TZecFreeDiskSpaceMonitorCollection::sample()
{
  for (TZecFreeDiskSpaceMonitor* monitor : std::as_const(*this)) monitor->tick();
}

void TZecFreeDiskSpaceMonitorCollection::setInterval(int milliseconds)
{
  TZecResourceMonitor::setInterval(milliseconds);
}
