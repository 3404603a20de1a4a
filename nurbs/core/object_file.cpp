// Object files: big-endian encodings, the class-name frame, printing and
// memory buffers.

#include "nurbs/core/object_file.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Widens the value to 64 bits so that one shift loop serves both ints and doubles, highest byte
// first. The int 258 becomes the bytes 0, 0, 1, 2. The copy puts the value in the low bytes on a
// little-endian host, which the shifts count on.
template <class T>
void toBigEndian(T value, unsigned char* bytes)
{
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof(T));
  for (std::size_t i = 0; i < sizeof(T); ++i)
    bytes[i] = static_cast<unsigned char>(bits >> (8 * (sizeof(T) - 1 - i)));
}

template <class T>
T fromBigEndian(const unsigned char* bytes)
{
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) bits = (bits << 8) | bytes[i];
  T value;
  // A 4-byte value must be narrowed before the copy, so that its bytes come from a 32-bit integer
  // and not from part of the 64-bit one.
  if constexpr (sizeof(T) == 4) {
    auto narrow = static_cast<std::uint32_t>(bits);
    std::memcpy(&value, &narrow, 4);
  } else {
    std::memcpy(&value, &bits, 8);
  }
  return value;
}

// Reads the raw bytes straight into the caller's array and then decodes each element in place. The
// result is the number of elements read, so callers detect a short read by comparing it with n.
template <class T>
int readValues(T* values, int n, void* stream)
{
  if (n <= 0 || !nu_read_hook) return 0;
  auto got = static_cast<int>(nu_read_hook(values, sizeof(T), static_cast<std::size_t>(n), stream));
  for (int i = 0; i < got; ++i)
    values[i] = fromBigEndian<T>(reinterpret_cast<const unsigned char*>(values + i));
  return got;
}

template <class T>
int writeValues(const T* values, int n, void* stream)
{
  if (!nu_write_hook) return 0;
  for (int i = 0; i < n; ++i) {
    unsigned char bytes[sizeof(T)];
    toBigEndian(values[i], bytes);
    // Stops at the first failed element and returns how many were written in full before it.
    if (nu_write_hook(bytes, sizeof(T), 1, stream) != 1) return i;
  }
  return n;
}

}  // namespace

// A null fn changes nothing and just returns the current hook, so it serves as a query. The two
// setters below work the same way.
nu_stream_fn nu_init_fread(nu_stream_fn fn)
{
  nu_stream_fn old = nu_read_hook;
  if (fn) nu_read_hook = fn;
  return old;
}

nu_stream_fn nu_init_fwrite(nu_stream_fn fn)
{
  nu_stream_fn old = nu_write_hook;
  if (fn) nu_write_hook = fn;
  return old;
}

nu_print_fn nu_init_prstr(nu_print_fn fn)
{
  nu_print_fn old = nu_print_hook;
  if (fn) nu_print_hook = fn;
  return old;
}

int nu_fread_ints(int* values, int n, void* stream) { return readValues(values, n, stream); }
int nu_fread_doubles(double* values, int n, void* stream) { return readValues(values, n, stream); }
int nu_fwrite_ints(const int* values, int n, void* stream) { return writeValues(values, n, stream); }
int nu_fwrite_doubles(const double* values, int n, void* stream)
{
  return writeValues(values, n, stream);
}

// Grows the array only as data really arrives, so a huge count from a damaged file fails at the
// first short read instead of allocating everything up front. A count of 1200 is read as 512, 512
// and 176. On false, out may hold a partly filled last chunk and must not be used.
bool nu__fread_double_array(std::vector<double>& out, long long n, void* stream)
{
  out.clear();
  if (n < 0) return false;
  constexpr long long kChunk = 512;
  while (static_cast<long long>(out.size()) < n) {
    long long take = std::min(kChunk, n - static_cast<long long>(out.size()));
    std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(take));
    if (nu_fread_doubles(out.data() + at, static_cast<int>(take), stream) != take) return false;
  }
  return true;
}

int nu_write(nu_ob* ob, void* stream)
{
  if (!stream || !ob || !nu_write_hook) return -1;
  const nu_class_record* record = ob->id == 0 ? nullptr : nu_get_class_record(ob->id);
  if (!record || !record->name) return -1;
  // The terminating NUL is written too, since the reader finds the end of the name by it.
  std::size_t count = std::strlen(record->name) + 1;
  // Name and NUL take at most 99 bytes, so they fit the reader's 100-byte array.
  if (count >= 100) return -1;
  if (nu_write_hook(const_cast<char*>(record->name), 1, count, stream) != count) return -1;
  return record->write ? record->write(ob, stream) : -1;
}

namespace {

// The class name up to its NUL into name[100]; false on a short read or a
// name of 100 bytes or more.
bool readClassName(void* stream, char* name)
{
  if (!stream || !nu_read_hook) return false;
  for (int length = 0; length < 100; ++length) {
    // Reads one byte at a time so that nothing after the NUL is consumed; the class's own data
    // starts there.
    if (nu_read_hook(&name[length], 1, 1, stream) != 1) return false;
    if (name[length] == '\0') return true;
  }
  return false;
}

// Objects hold objects (lists of lists, assemblies of parts of shells):
// a file nesting deeper than any real one is refused before the stack is.
constexpr int kMaxNesting = 64;
// Counts the read slots now running on this thread. It goes up when a slot reads a contained
// object through nu_read or nu__read_of_class, and siblings do not add up because each gives its
// level back.
thread_local int nesting = 0;

// Creates an empty object of the class and lets the class's read slot fill it. The caller gets
// either a completely read object or null, never a partial one.
nu_ob* readBody(void* stream, int id)
{
  const nu_class_record* record = id == 0 ? nullptr : nu_get_class_record(id);
  // A class that cannot delete its objects could not give back one whose
  // reading failed: it is not read at all.
  if (!record || !record->read || !record->del || nesting >= kMaxNesting) return nullptr;
  nu_ob* ob = nu_create(id);
  if (!ob) return nullptr;
  ++nesting;
  const int status = record->read(stream, ob);
  --nesting;
  if (status != 0) {
    // The object may be half filled here, so a class's delete must cope with whatever its read
    // leaves behind on failure.
    nu_delete(&ob);
    return nullptr;
  }
  return ob;
}

}  // namespace

// An unknown name gives identifier 0, which readBody turns into null.
nu_ob* nu_read(void* stream)
{
  char name[100];
  if (!readClassName(stream, name)) return nullptr;
  return readBody(stream, nu_id(name));
}

// For containers that accept one class only. The name has to be read before it can be compared, so
// after a mismatch the stream stands behind the name.
nu_ob* nu__read_of_class(void* stream, int id)
{
  char name[100];
  if (!readClassName(stream, name)) return nullptr;
  int found = nu_id(name);
  return found == id ? readBody(stream, found) : nullptr;
}

// Formats first and hands the hook a finished string. Output beyond 1023 characters per call is
// cut.
void nu_printf(const char* format, ...)
{
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (nu_print_hook) nu_print_hook(line);
}

// Level 0 prints the class line alone and succeeds even for a class without a print slot; other
// levels need the slot and return its status.
int nu_print(nu_ob* ob, int level)
{
  const nu_class_record* record = !ob || ob->id == 0 ? nullptr : nu_get_class_record(ob->id);
  if (!record) return -1;
  nu_printf("CLASS: %s\n", record->name);
  if (level == 0) return 0;
  return record->print ? record->print(ob, level) : -1;
}

// Generates one setter per slot. A null fn only queries. A null result means either an unknown
// class or a slot that was empty before.
#define NU_SLOT_SETTER(NAME, TYPE, SLOT)                                            \
  TYPE NAME(int id, TYPE fn)                                                        \
  {                                                                                 \
    nu_class_record* record = id == 0 ? nullptr : nu_get_class_record(id);          \
    if (!record) return nullptr;                                                    \
    TYPE old = record->SLOT;                                                        \
    if (fn) record->SLOT = fn;                                                      \
    return old;                                                                     \
  }

NU_SLOT_SETTER(nu_set_class_print, nu_print_slot, print)
NU_SLOT_SETTER(nu_set_class_read, nu_read_slot, read)
NU_SLOT_SETTER(nu_set_class_write, nu_write_slot, write)
NU_SLOT_SETTER(nu_set_class_display, nu_display_slot, display)
#undef NU_SLOT_SETTER

int nu_get_databuffer_length(int n)
{
  if (n <= 0) return 0;
  // Rounds up to a multiple of 1024: 1 gives 1024, 1024 stays, 1025 gives 2048. The sum is done in
  // 64 bits because it could overflow an int; lengths above 2147482624 give -1.
  long long rounded = (static_cast<long long>(n) + 1023) / 1024 * 1024;
  return rounded > 0x7fffffff ? -1 : static_cast<int>(rounded);
}

namespace {

// The memory stream: one buffer operation at a time.
struct MemoryStream {
  unsigned char* data = nullptr;
  // Bytes written so far, or the read position when reading.
  long long used = 0;
  // The allocated size when writing, but the exact data length when reading.
  long long capacity = 0;
  bool failed = false;
};

// The three hooks below ignore their stream argument and work on this one state.
MemoryStream memory;
// Only its address is used, because nu_write and readClassName refuse a null stream.
int placeholderStream;

// Stands in for a real write during the sizing pass: it reports full success and only adds up the
// bytes.
std::size_t countBytes(void*, std::size_t size, std::size_t count, void*)
{
  memory.used += static_cast<long long>(size) * static_cast<long long>(count);
  return count;
}

std::size_t writeToMemory(void* source, std::size_t size, std::size_t count, void*)
{
  long long bytes = static_cast<long long>(size) * static_cast<long long>(count);
  if (!source || bytes == 0) return 0;
  // The block was sized by the counting pass, so it grows only if the second pass writes more than
  // the first.
  if (memory.used + bytes > memory.capacity) {
    long long needed = memory.used + bytes;
    if (needed > 0x7fffffff) return 0;
    int rounded = nu_get_databuffer_length(static_cast<int>(needed));
    auto* grown = static_cast<unsigned char*>(nu_al_mem(static_cast<std::size_t>(rounded)));
    if (!grown) return 0;
    if (memory.used > 0) std::memcpy(grown, memory.data, static_cast<std::size_t>(memory.used));
    void* old = memory.data;
    // The capacity must still be the old one here, as it tells the size of the block being
    // released.
    nu_dal_mem(&old, static_cast<std::size_t>(memory.capacity));
    memory.data = grown;
    memory.capacity = rounded;
  }
  std::memcpy(memory.data + memory.used, source, static_cast<std::size_t>(bytes));
  memory.used += bytes;
  return count;
}

// Delivers all requested elements or none; a request running past the end returns 0 and leaves the
// position alone.
std::size_t readFromMemory(void* destination, std::size_t size, std::size_t count, void*)
{
  long long bytes = static_cast<long long>(size) * static_cast<long long>(count);
  if (!destination || bytes == 0 || memory.capacity - memory.used < bytes) return 0;
  std::memcpy(destination, memory.data + memory.used, static_cast<std::size_t>(bytes));
  memory.used += bytes;
  return count;
}

}  // namespace

// Writes the object twice, first to count the bytes and then into a block of that size. Both
// passes go through the global write hook, which is put back on every return path. A class's write
// slot should therefore produce the same output each time.
nu_databuffer* nu_write_buffer(nu_ob* ob)
{
  memory = MemoryStream{};
  nu_stream_fn saved = nu_write_hook;
  nu_write_hook = countBytes;
  int status = nu_write(ob, &placeholderStream);
  long long total = memory.used;
  if (status != 0 || total <= 0 || total > 0x7fffffff) {
    nu_write_hook = saved;
    memory = MemoryStream{};
    return nullptr;
  }
  int capacity = nu_get_databuffer_length(static_cast<int>(total));
  memory = MemoryStream{};
  memory.data = static_cast<unsigned char*>(nu_al_mem(static_cast<std::size_t>(capacity)));
  memory.capacity = capacity;
  nu_write_hook = writeToMemory;
  status = nu_write(ob, &placeholderStream);
  nu_write_hook = saved;
  if (status != 0) {
    void* block = memory.data;
    nu_dal_mem(&block, static_cast<std::size_t>(memory.capacity));
    memory = MemoryStream{};
    return nullptr;
  }
  auto* buffer = static_cast<nu_databuffer*>(nu_al_mem(sizeof(nu_databuffer)));
  // Only the used length is kept; the block's size is worked out from it again on release.
  buffer->length = static_cast<int>(memory.used);
  buffer->data = memory.data;
  // The block now belongs to the buffer, so the shared state must let go of it.
  memory = MemoryStream{};
  return buffer;
}

nu_ob* nu_read_buffer(const nu_databuffer* buffer)
{
  if (!buffer || buffer->length <= 0 || !buffer->data) return nullptr;
  memory = MemoryStream{};
  memory.data = static_cast<unsigned char*>(buffer->data);
  // Uses the length and not the rounded block size, so the unused tail is never read as data.
  memory.capacity = buffer->length;
  nu_stream_fn saved = nu_read_hook;
  nu_read_hook = readFromMemory;
  nu_ob* ob = nu_read(&placeholderStream);
  nu_read_hook = saved;
  // Drops the borrowed pointer without releasing it; the buffer stays the caller's.
  memory = MemoryStream{};
  return ob;
}

// Releases the data and then the record, and sets the caller's pointer to null so that a second
// call does nothing. The block size is recomputed from the length: 1500 bytes were allocated as
// 2048. Changing the length by hand would give the wrong size.
void nu_db_databuffer(nu_databuffer** buffer)
{
  if (!buffer || !*buffer) return;
  if ((*buffer)->data)
    nu_dal_mem(&(*buffer)->data,
               static_cast<std::size_t>(nu_get_databuffer_length((*buffer)->length)));
  void* record = *buffer;
  nu_dal_mem(&record, sizeof(nu_databuffer));
  *buffer = nullptr;
}
