#pragma once
// The engine's log: progress and diagnostic printing, and two process
// statistics.
//
// The log has two streams: log_out() for progress and notes (standard
// output unless redirected) and log_err() for warnings and diagnostics
// (standard error unless redirected). set_log_streams points them at other
// streams, so the shell can keep a batch run's output clean and tests can
// read what the engine says; nullptr puts the standard stream back. The
// streams are not owned and must outlive their use; set them before the
// engine works, not while it does (no locking).
// printf_flush / eprintf_flush write one formatted call to log_out() /
// log_err() and flush it; they return 0, or EOF when the stream failed.
// log_debug() is a third stream, for numbers only someone tracing the
// engine's working wants (one line per pair of parts, ...): it discards what
// it is given until set_debug_stream points it at a stream (nullptr: discard
// again). debug_printf_flush writes one formatted call to it and returns 0,
// without formatting anything while it discards.
// print_backtrace only says, on log_err(), that no back trace is available.
// While a log_recording_t lives on a thread, that thread's log_out() and
// log_err() write into its log_record_t instead, so that pieces of work run
// at once (parallel_for.h) can have their lines written afterwards in the
// order of the pieces; other threads still write to the streams.
// memory_usage is the process's resident (working-set) size in bytes, 0 when
// unknown; cpu_time the user-mode processor time of the process in seconds
// (kernel time not included).

#include <cstddef>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace kerfwork {

std::ostream& log_out();
std::ostream& log_err();
void set_log_streams(std::ostream* out, std::ostream* err);
std::ostream& log_debug();
void set_debug_stream(std::ostream* debug);

// The text one piece of work logged, each run of it tagged with its stream.
class log_record_t {
public:
  // Adds text written to log_err() (err) or log_out().
  void append(bool err, const char* text, std::size_t size);
  // Writes the text to log_out() and log_err() in the order it came, and
  // flushes them.
  void replay() const;

private:
  std::vector<std::pair<bool, std::string>> runs_;
};

// Sends this thread's log into `record` while it lives; recordings nest.
class log_recording_t {
public:
  explicit log_recording_t(log_record_t& record);
  ~log_recording_t();
  log_recording_t(const log_recording_t&) = delete;
  log_recording_t& operator=(const log_recording_t&) = delete;

  struct streams_t;  // the two streams writing into the record

private:
  streams_t* streams_;
  streams_t* previous_;
};

int printf_flush(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int eprintf_flush(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int debug_printf_flush(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

void print_backtrace();

std::size_t memory_usage();
double cpu_time();

}  // namespace kerfwork
