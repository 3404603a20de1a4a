#pragma once
// zeOS::AppOutputStream: the application's leveled message stream. A message
// carries a level (1 warnings and limits, 2 progress, 3 detailed timings);
// it is written when the stream's level admits it (message level <= stream
// level). Messages go to a normal and an error channel; both are written to
// the application output (appOutput()) unless a sink was installed, which is
// how the shell and the tests decide where they land.
//
// zeOS::AppOutput::getInstance() is the process's stream (level 1 at start).
// elapsed(seconds) is the time text that ends timing lines ("0.012 s");
// plural(n) is "" for 1 and "s" otherwise. Not locked: messages are written
// by one thread at a time.
//
// zeOS::AppOutputStatusTab is an indentation scope: while one lives, every
// line the process's stream writes at a level above the scope's own level
// (0: every line) begins with two more spaces. Scopes nest and must end in
// the reverse order of their making.

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zeOS {

class AppOutputStream {
public:
  enum class Channel { Normal, Error };
  using Sink = std::function<void(Channel, std::string_view)>;

  int getLevel() const noexcept { return level_; }
  void setLevel(int level) noexcept { level_ = level; }
  bool admits(int level) const noexcept { return level <= level_; }

  // Installs a sink and answers the previous one (empty: the application output).
  Sink setSink(Sink sink);

  // Formatted print on the normal channel; info is the same.
  void print(int level, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
  void info(int level, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
  // Formatted print on the error channel.
  void error(int level, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

  static std::string elapsed(double seconds);
  static const char* plural(long n) noexcept { return n == 1 ? "" : "s"; }

  // Indentation: one step is two spaces before each line of a message whose
  // level is above the step's level.
  void pushTab(int level) { tabs_.push_back(level); }
  void popTab()
  {
    if (!tabs_.empty()) tabs_.pop_back();
  }

private:
  void write(Channel channel, int level, const char* fmt, std::va_list args);
  std::string indent(int level, const std::string& text);

  int level_ = 1;
  Sink sink_;
  std::vector<int> tabs_;
  bool atLineStart_ = true;
};

class AppOutputStatusTab {
public:
  explicit AppOutputStatusTab(int level = 0);
  ~AppOutputStatusTab();
  AppOutputStatusTab(const AppOutputStatusTab&) = delete;
  AppOutputStatusTab& operator=(const AppOutputStatusTab&) = delete;
};

}  // namespace zeOS
