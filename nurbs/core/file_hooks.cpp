/*
 * Connects the read, write and print hooks to the C run-time library. They start null, so they
 * must be assigned before anything calls through them.
 */
#include "nurbs/core/file_hooks.h"

#include <cstdio>

namespace {

std::size_t readFile(void* buffer, std::size_t size, std::size_t count, void* stream)
{
  return std::fread(buffer, size, count, static_cast<std::FILE*>(stream));
}

std::size_t writeFile(void* buffer, std::size_t size, std::size_t count, void* stream)
{
  return std::fwrite(buffer, size, count, static_cast<std::FILE*>(stream));
}

}  // namespace

nu_stream_fn nu_read_hook = nullptr;
nu_stream_fn nu_write_hook = nullptr;
nu_print_fn nu_print_hook = nullptr;

// The fixed format prints percent signs in text literally.
void nu_print_default(const char* text) { std::printf("%s", text); }

void nu_install_default_file_hooks()
{
  nu_read_hook = readFile;
  nu_write_hook = writeFile;
  nu_print_hook = nu_print_default;
}
