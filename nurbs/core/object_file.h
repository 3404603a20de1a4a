#pragma once
// Kernel object files: an object is its class name with a NUL, then the
// fields its class's write slot lays out; ints are 4 bytes and doubles 8
// bytes, most significant byte first. Streams are opaque: they go to the
// read and write hooks (fread/fwrite after start-up) unchanged.
//
// Readers are safe on untrusted bytes: a short read, a value out of range
// or a count the bytes cannot back fails cleanly (no partial object, no
// leak), and nothing is allocated for a count before the bytes that justify
// it have been read.

#include "nurbs/core/file_hooks.h"
#include "nurbs/core/object.h"

#include <vector>

// The highest degree (in either direction of a surface) a spline or
// surface of an object file may have: the readers refuse more (no
// evaluator of the kernel works with them, and a file must not make the
// reader build chains of nodes that its bytes do not back), so readers of
// other formats refuse more too, and what they make can be written and
// read back.
constexpr int NU_FILE_MAX_DEGREE = 64;

nu_stream_fn nu_init_fread(nu_stream_fn fn);
nu_stream_fn nu_init_fwrite(nu_stream_fn fn);
nu_print_fn nu_init_prstr(nu_print_fn fn);

// Element counts read or written (big-endian on the stream).
int nu_fread_ints(int* values, int n, void* stream);
int nu_fread_doubles(double* values, int n, void* stream);
int nu_fwrite_ints(const int* values, int n, void* stream);
int nu_fwrite_doubles(const double* values, int n, void* stream);

// The class name, then the write slot's fields; 0 or -1.
int nu_write(nu_ob* ob, void* stream);
// A new object, or null (unknown class, short stream, bad field); the class
// name is consumed in every case.
nu_ob* nu_read(void* stream);
// nu_read for an object that must be of class id: any other class name is
// refused before its fields are read (so nested objects cannot recurse).
nu_ob* nu__read_of_class(void* stream, int id);
// "CLASS: name" through the print hook, then the print slot at level (not
// called for level 0); -1 for a null object or a class without record.
int nu_print(nu_ob* ob, int level);
// Prints text through the print hook (printf-style, at most 1023 bytes).
void nu_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Slot setters: 0 when id has no class record; else the previous function,
// replaced when fn is not null.
using nu_print_slot = int (*)(nu_ob*, int);
using nu_read_slot = int (*)(void*, nu_ob*);
using nu_write_slot = int (*)(nu_ob*, void*);
using nu_display_slot = int (*)(nu_ob*);
nu_print_slot nu_set_class_print(int id, nu_print_slot fn);
nu_read_slot nu_set_class_read(int id, nu_read_slot fn);
nu_write_slot nu_set_class_write(int id, nu_write_slot fn);
nu_display_slot nu_set_class_display(int id, nu_display_slot fn);

// Objects in memory.
struct nu_databuffer {
  int length;  // bytes of object data
  void* data;  // block of nu_get_databuffer_length(length) bytes
};
int nu_get_databuffer_length(int n);  // n rounded up to a multiple of 1024
nu_databuffer* nu_write_buffer(nu_ob* ob);
nu_ob* nu_read_buffer(const nu_databuffer* buffer);
void nu_db_databuffer(nu_databuffer** buffer);

// Reads n doubles into out (grown as bytes arrive, in chunks, so a count
// that the stream cannot back costs no more than the bytes read); false on
// a short read or n < 0.
bool nu__fread_double_array(std::vector<double>& out, long long n, void* stream);
