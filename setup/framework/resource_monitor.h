#pragma once
// Resource monitors: objects that sample a value on a beat shared by all of
// them (one timer, one interval) and keep first, last, lowest and highest
// value, sum and count; the free-disk-space monitor samples a volume, and
// the collection holds one for every readable volume. The shared timer
// exists from the first setInterval until the last monitor is destroyed, so
// a monitor started before any interval was set does not tick. Interface
// thread only.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

class QTimer;

class TZecResourceMonitor : public QObject {
  Q_OBJECT
public:
  // Statistics zero, times null; counts this monitor among the living.
  explicit TZecResourceMonitor(QObject* parent = nullptr);
  // stop; when this was the last monitor, the shared timer is deleted.
  ~TZecResourceMonitor() override;

  // Clears every statistic and both times, then follows the shared timer.
  void start();
  // Stops following the shared timer.
  void stop();

  double lastValue() const { return last_; }
  double firstValue() const { return first_; }
  double lowestValue() const { return lowest_; }
  double highestValue() const { return highest_; }
  double lastTotal() const { return lastSecond_; }
  int sampleCount() const { return count_; }
  QDateTime firstTime() const { return firstTime_; }
  QDateTime lastTime() const { return lastTime_; }
  // The mean of the samples; 0 before the first.
  double average() const { return count_ ? sum_ / count_ : 0.0; }

  // The shared interval in milliseconds (10 until set).
  static int interval();
  // Sets the shared interval, creating the shared timer (repeating, started)
  // when there is none.
  static void setInterval(int milliseconds);
  // The shared timer, or null; others may follow its beat.
  static QTimer* timer();

public slots:
  // Takes one sample: a failed sample changes nothing; otherwise the
  // statistics take the value, lastTotal the second value, and updated() is
  // emitted.
  void tick();

signals:
  void updated();

protected:
  // Fills the value and a second value; false when sampling failed.
  virtual bool sample(double& value, double& second) = 0;

private:
  double sum_ = 0, last_ = 0, first_ = 0, lowest_ = 0, highest_ = 0, lastSecond_ = 0;
  int count_ = 0;
  QDateTime firstTime_, lastTime_;
};

// Samples the bytes available to the caller (value) and the total bytes
// (second value) of one volume.
class TZecFreeDiskSpaceMonitor : public TZecResourceMonitor {
  Q_OBJECT
public:
  explicit TZecFreeDiskSpaceMonitor(const QString& path, QObject* parent = nullptr);
  QString path() const { return path_; }

protected:
  bool sample(double& value, double& second) override;

private:
  QString path_;
};

// One free-space monitor (owned) for each volume of winapi::System, in its
// order, whose free space can be read, named by its root with native
// separators.
class TZecFreeDiskSpaceMonitorCollection : public QObject, public QList<TZecFreeDiskSpaceMonitor*> {
  Q_OBJECT
public:
  explicit TZecFreeDiskSpaceMonitorCollection(QObject* parent = nullptr);

  // start, stop or tick every monitor, in order.
  void start();
  void stop();
  void sample();
  // The shared interval (see TZecResourceMonitor::setInterval).
  static void setInterval(int milliseconds);
};
