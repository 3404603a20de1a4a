#pragma once
// The printouts of the compact classes: each line formatted with the
// run-time library's printf rules and handed to a line callback, or
// written with "%s\n" to a file held in a file-level variable for the
// duration of one printout (so printing to files is not reentrant).

#include <cstdio>
#include <functional>

namespace zeNU {

struct PrintLines {
  void (*line)(const char*);

  template <class... Values>
  void operator()(const char* format, Values... values) const
  {
    if constexpr (sizeof...(Values) == 0) {
      line(format);
    } else {
      char text[1024];
      std::snprintf(text, sizeof text, format, values...);
      line(text);
    }
  }

  // Runs print with a callback that writes each line to file.
  static void toFile(std::FILE* file, const std::function<void(void (*)(const char*))>& print);
};

}  // namespace zeNU
