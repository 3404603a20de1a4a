#pragma once
// The installer's time-stamped log: one global TZecLog that writes nothing
// until it is opened at a path. Lines are "yyyy-MM-dd hh:mm:ss:zzz : message"
// ("… : ERROR message" for errors), in the local 8-bit encoding, flushed line
// by line; control characters in a message (a line break in a file name)
// are written escaped ("\n", "\r", "\t", else "\xNN"), so that every line
// is one line of the log's own. Errors also go to the toolkit's debug
// channel as "ERROR: message", open or not. The file is opened through the
// trusted-path rule: a link, a file of another user's, one with other hard
// links or one in a folder others may write to is refused (refusal() says
// why), never followed or taken over; a new one is made with mode 0600.
// A file that cannot be written is not reported. Interface thread only.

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
  // Why the file at path() was refused by the trusted-path rule, in the
  // user's words; empty when it was not.
  QString refusal() const { return refusal_; }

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
  QString refusal_;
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
