#pragma once
// Stream hooks of the object files: read and write take the run-time
// library's fread/fwrite signature with an opaque stream; the print hook
// writes one text (every print slot goes through it).

#include <cstddef>

using nu_stream_fn = std::size_t (*)(void* buffer, std::size_t size, std::size_t count,
                                     void* stream);
using nu_print_fn = void (*)(const char* text);

extern nu_stream_fn nu_read_hook;
extern nu_stream_fn nu_write_hook;
extern nu_print_fn nu_print_hook;

// printf("%s", text).
void nu_print_default(const char* text);
// Read hook fread, write hook fwrite, print hook nu_print_default.
void nu_install_default_file_hooks();
