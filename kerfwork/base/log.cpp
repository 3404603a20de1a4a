/*
 * Routes each log write to one of three places: the calling thread's recording if it has one, else
 * the redirected stream, else the standard one. A recording swaps in two streams whose buffers
 * append to a shared record, and replaying that record sends its text back through the same
 * routing. The debug stream stands apart and is not recorded. The redirected streams are
 * process-wide, while the recording in force is kept per thread.
 */
#include "kerfwork/base/log.h"

#include "kerfwork/base/format.h"
#include "platform/winapi/winapi.h"

#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <streambuf>

namespace kerfwork {

namespace {

// Null: the standard stream.
std::ostream* out_stream = nullptr;
std::ostream* err_stream = nullptr;
// Null: discarded.
std::ostream* debug_stream = nullptr;

int vprint_flush(std::ostream& stream, const char* fmt, va_list args)
{
  stream << vformat(fmt, args);
  stream.flush();
  // A stream's error state persists until cleared, so a failure from an earlier write also gives
  // EOF here.
  return stream ? 0 : EOF;
}

}  // namespace

// One stream of a recording: everything written goes to the record, tagged.
class record_buffer_t : public std::streambuf {
public:
  record_buffer_t(log_record_t& record, bool err) : record_(record), err_(err) {}

protected:
  // The buffer has no put area, so single characters arrive here one by one, while longer text
  // goes through xsputn in one piece.
  int_type overflow(int_type c) override
  {
    if (traits_type::eq_int_type(c, traits_type::eof()))
      return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    record_.append(err_, &ch, 1);
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize size) override
  {
    record_.append(err_, text, static_cast<std::size_t>(size));
    return size;
  }

private:
  log_record_t& record_;
  bool err_;
};

struct log_recording_t::streams_t {
  // The buffers are declared before the streams that point at them, so they are built first and
  // destroyed last.
  explicit streams_t(log_record_t& record) : out_buffer(record, false), err_buffer(record, true) {}
  record_buffer_t out_buffer, err_buffer;
  std::ostream out{&out_buffer}, err{&err_buffer};
};

namespace {

// Per thread, so a recording on one worker leaves the output of the others alone.
thread_local log_recording_t::streams_t* recording = nullptr;

}  // namespace

std::ostream& log_out()
{
  if (recording)
    return recording->out;
  return out_stream ? *out_stream : std::cout;
}

std::ostream& log_err()
{
  if (recording)
    return recording->err;
  return err_stream ? *err_stream : std::cerr;
}

void log_record_t::append(bool err, const char* text, std::size_t size)
{
  // A new run starts only when the stream changes: "a" and "b" to out, "c" to err, then "d" to out
  // are kept as "ab", "c", "d", which preserves the order across both streams.
  if (runs_.empty() || runs_.back().first != err)
    runs_.emplace_back(err, std::string());
  runs_.back().second.append(text, size);
}

void log_record_t::replay() const
{
  // The streams are looked up at replay time, so replaying inside an outer recording adds the text
  // to that outer record.
  for (const auto& [err, text] : runs_)
    (err ? log_err() : log_out()) << text;
  log_out().flush();
  log_err().flush();
}

// Remembers the recording in force before this one replaces it, which is what lets recordings
// nest.
log_recording_t::log_recording_t(log_record_t& record) : streams_(new streams_t(record)), previous_(recording)
{
  recording = streams_;
}

log_recording_t::~log_recording_t()
{
  // The outer recording is put back before the streams are deleted, so the thread's pointer never
  // refers to freed streams. Nested recordings must therefore end in reverse order, on the thread
  // that began them.
  recording = previous_;
  delete streams_;
}

void set_log_streams(std::ostream* out, std::ostream* err)
{
  out_stream = out;
  err_stream = err;
}

std::ostream& log_debug()
{
  // No buffer: every write fails quietly.
  static std::ostream discard(nullptr);
  return debug_stream ? *debug_stream : discard;
}

void set_debug_stream(std::ostream* debug) { debug_stream = debug; }

int printf_flush(const char* fmt, ...)
{
  va_list args;
  va_start(args, fmt);
  const int result = vprint_flush(log_out(), fmt, args);
  va_end(args);
  return result;
}

int eprintf_flush(const char* fmt, ...)
{
  va_list args;
  va_start(args, fmt);
  const int result = vprint_flush(log_err(), fmt, args);
  va_end(args);
  return result;
}

int debug_printf_flush(const char* fmt, ...)
{
  // Returning before the list is started spares the cost of formatting while debug output is
  // discarded.
  if (!debug_stream) return 0;
  va_list args;
  va_start(args, fmt);
  const int result = vprint_flush(*debug_stream, fmt, args);
  va_end(args);
  return result;
}

void print_backtrace()
{
  // The text is the one callers and existing logs look for.
  log_err() << "Warning: print_backtrace() not implemented on windows\n";
  log_err().flush();
}

std::size_t memory_usage() { return winapi::processWorkingSetSize(); }

double cpu_time() { return winapi::processUserTime(); }

}  // namespace kerfwork
