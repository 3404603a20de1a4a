#pragma once
// The installer's time-stamped log: one global TZecLog that writes nothing
// until it is opened at a path. Lines are "yyyy-MM-dd hh:mm:ss:zzz : message"
// ("… : ERROR message" for errors), in the local 8-bit encoding, flushed line
// by line. Errors also go to the toolkit's debug channel as "ERROR: message",
// open or not. A file that cannot be opened or written is not reported.
// Interface thread only.

#include <QFile>
#include <QObject>
#include <QString>
#include <QTextStream>

class TZecLog : public QObject {
  Q_OBJECT
public:
  // A closed log; opened at once at `path` when the path is not empty.
  // `append` decides whether opening keeps (true) or truncates (false) an
  // existing file.
  explicit TZecLog(const QString& path = QString(), bool append = false);
  ~TZecLog() override;

  // The path of the log file; empty until opened.
  QString path() const { return path_; }
  // Whether the file is open.
  bool isOpen() const { return file_.isOpen(); }

public slots:
  // Writes "@@@@@@@@ opening log<path>" to the debug channel. The path already
  // open is left as it is (not truncated again); any other path closes the
  // current file and, when not empty, opens the new one.
  void open(const QString& path);
  // Opens the file at path() when it is not open yet, appending or truncating
  // as constructed; returns whether it is open.
  bool open();
  // Closes the file when it is open.
  void close();
  // Writes a normal line when the file is open; otherwise drops it.
  void debug(const QString& msg);
  // Writes "ERROR: msg" to the debug channel, and an error line when the file
  // is open.
  void error(const QString& msg);

signals:
  // Declared for listeners; the log itself never emits it.
  void output(const QString& msg);

private:
  void writeLine(const QString& kind, const QString& msg);

  QString path_;
  QFile file_;
  QTextStream stream_;
  bool append_;
};

// The process's log: closed, empty path, truncating on open.
TZecLog* zecLogInstance();

// debug() on the global log.
void zecLog(const QString& msg);

// error() on the global log.
void zecLogError(const QString& msg);
