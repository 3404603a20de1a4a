#pragma once
// The engine's assertion: active in every build configuration (optimised
// builds too), failing with a thrown kerfwork::data_error.

namespace kerfwork {

// Prints "<file>:<function>:<line>: assertion failed, condition = <condition>"
// and a line end to the log's output (log.h), then throws data_error with the same text
// (without the line end). When that text exceeds what `format` accepts, nothing
// is printed and the data_error says "format: vsnprintf failed".
[[noreturn]] void fail_assertion(const char* function, const char* file, int line,
                                 const char* condition);

}  // namespace kerfwork

// Evaluates `condition` once; when it is false calls kerfwork::fail_assertion
// with the enclosing function as the compiler names it, the source file, the
// line and the condition's text as written.
#define KERFWORK_ASSERT(condition)                                                     \
  do {                                                                                 \
    if (!(condition))                                                                  \
      ::kerfwork::fail_assertion(__PRETTY_FUNCTION__, __FILE__, __LINE__, #condition); \
  } while (false)

// The same, reporting `condition_text` as the condition: for checks whose
// established wording differs from the code that tests them.
#define KERFWORK_ASSERT_AS(condition, condition_text)                                      \
  do {                                                                                     \
    if (!(condition))                                                                      \
      ::kerfwork::fail_assertion(__PRETTY_FUNCTION__, __FILE__, __LINE__, condition_text); \
  } while (false)
