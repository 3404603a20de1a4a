// The NURBS kernel's object-file reader on a memory buffer: every class the
// kernel registers (splines, surfaces, point records, lists, parts,
// tessellation meshes, ...). An object that comes back is checked, boxed,
// measured and printed before it is deleted.
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/startup.h"

#include <climits>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  nu_init();
  if (size == 0 || size > INT_MAX) return 0;
  nu_databuffer buffer{static_cast<int>(size), const_cast<std::uint8_t*>(data)};
  nu_ob* ob = nu_read_buffer(&buffer);
  if (ob) {
    nu_check(ob);
    nu_box(ob);
    nu_size(ob);
    nu_print(ob, 3);
    nu_delete(&ob);
  }
  return 0;
}
