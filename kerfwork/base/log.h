#pragma once
// Progress and diagnostic printing, and two process statistics.
//
// printf_flush / eprintf_flush write one formatted call to standard output /
// standard error (C stdio) and flush it; they return fflush's result.
// print_backtrace only says that no back trace is available.
// memory_usage is the process's resident (working-set) size in bytes, 0 when
// unknown; cpu_time the user-mode processor time of the process in seconds
// (kernel time not included).

#include <cstddef>

namespace kerfwork {

int printf_flush(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int eprintf_flush(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

void print_backtrace();

std::size_t memory_usage();
double cpu_time();

}  // namespace kerfwork
