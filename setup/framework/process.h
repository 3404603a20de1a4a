#pragma once
// TZecProcess: a child program whose argument text holds {name} references,
// filled from its substitutions when it starts, and whose state is followed
// by polling: 0 not started (or the last start failed), 1 started, 2 seen
// running, 3 finished after it was seen running. Process factories make the
// process for a kind of executable. Interface thread only.

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

class QTimer;

class TZecProcess : public QProcess {
  Q_OBJECT
public:
  // State 0, no timer, no substitutions, empty argument text.
  explicit TZecProcess(const QString& program = QString(), QObject* parent = nullptr, const char* name = nullptr);
  ~TZecProcess() override;

  // The command line after the program, in one text (hides QProcess's list
  // form: prepare builds that list).
  void setArguments(const QString& text) { argumentText_ = text; }
  QString arguments() const { return argumentText_; }
  void setProgram(const QString& program) { program_ = program; }
  QString program() const { return program_; }

  // Refreshes the state and returns it: running makes it 2; 2 while not
  // running becomes 3; any other state stays (a child that ended before it
  // was seen running stays 1).
  virtual int state();
  // Polls checkState every `milliseconds` (once when singleShot); restarts
  // the timer when it already exists.
  virtual void startPolling(int milliseconds, bool singleShot = false);
  // Stops and deletes the poll timer, if any.
  virtual void stopPolling();
  virtual void setSubstitution(const QString& name, const QString& value);
  virtual void removeSubstitution(const QString& name);
  // The value for `name`, or a null text.
  virtual QString substitution(const QString& name) const;
  // Called first by prepare; derived classes may fill substitutions here.
  virtual void prepareHook() {}
  // prepareHook, then each {name} of the argument text (letters, '-', '_')
  // becomes its substitution, or nothing when there is none (inserted values
  // are searched again, within the limits of substitute.h, so a value that
  // refers to itself ends with a log line instead of a hang); the result is
  // split with zecSplitArguments and becomes QProcess's argument list, the
  // program in front.
  virtual void prepare();

  // prepare, then start the program and wait until it has started or failed
  // to: state 1 on success, else 0; stateChanged when the state changed.
  // True when it started.
  bool start(QIODevice::OpenMode mode = QIODevice::ReadWrite);
  // start, then write `input` to the child's standard input and close it.
  bool launch(const QByteArray& input);
  bool launch(const QString& input);

signals:
  void stateChanged(int state);

protected slots:
  // Refreshes the state; stateChanged when it changed.
  virtual void checkState();

private:
  int refreshState();

  int state_ = 0;
  QTimer* pollTimer_ = nullptr;
  QMap<QString, QString> substitutions_;
  QString argumentText_;
  QString program_;
};

// Makes the process for one executable: (program, parent) -> new process.
using TZecProcessFactory = std::function<TZecProcess*(const QString& program, QObject* parent)>;

// The factory registered for `kind`; the default factory (a plain
// TZecProcess) for an empty or unregistered kind.
TZecProcessFactory zecProcessFactory(const QString& kind);

// Registers `factory` under `kind` for its lifetime.
class TZecProcessFactoryRegistrar {
public:
  TZecProcessFactoryRegistrar(const QString& kind, TZecProcessFactory factory);
  ~TZecProcessFactoryRegistrar();
  TZecProcessFactoryRegistrar(const TZecProcessFactoryRegistrar&) = delete;
  TZecProcessFactoryRegistrar& operator=(const TZecProcessFactoryRegistrar&) = delete;

private:
  QString kind_;
};
