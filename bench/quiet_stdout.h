#pragma once
// Sends standard output to /dev/null for its lifetime, so that progress
// lines of the code measured do not drown a benchmark's report.

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace bench {

class quiet_stdout {
public:
  quiet_stdout() : saved_(dup(1))
  {
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~quiet_stdout()
  {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }
  quiet_stdout(const quiet_stdout&) = delete;
  quiet_stdout& operator=(const quiet_stdout&) = delete;

private:
  int saved_;
};

}  // namespace bench
