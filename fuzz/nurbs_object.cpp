// The NURBS kernel's object-file reader on a memory buffer: every class the
// kernel registers (splines, surfaces, point records, lists, parts,
// tessellation meshes, compact records, ...). An object that comes back is
// checked, boxed, measured and printed before it is deleted; a compact
// surface is also sampled as the tessellator samples a face's surface.
// Writing the object and reading that back must give an object that writes
// the same bytes again (the input itself may hold what a reader drops).
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/startup.h"
#include "nurbs/wrappers/compact_surface_class.h"
#include "tessellator/fixed_surface_sampling.h"
#include "tessellator/surface_sample.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Aborts (a finding) when the object does not write the bytes it was read
// back from.
void roundTrip(nu_ob* ob)
{
  nu_databuffer* first = nu_write_buffer(ob);
  if (!first) return;
  nu_ob* back = nu_read_buffer(first);
  if (!back) std::abort();
  nu_databuffer* second = nu_write_buffer(back);
  const auto bytes = static_cast<std::size_t>(first->length);
  if (!second || second->length != first->length || std::memcmp(second->data, first->data, bytes) != 0)
    std::abort();
  nu_delete(&back);
  nu_db_databuffer(&first);
  nu_db_databuffer(&second);
}

void sample(const zeNU::nuCompactSurface& surface)
{
  ze::vector<zeTess::SurfaceSample> samples;
  ze::vector<double> u, v;
  zeTess::sample_surface_fixed_span(surface, false, 3, 3, samples, u, v, 1e-10);
  zeTess::sample_surface_G1_breaks(surface, false, 3, 3, samples, u, v, 1e-10);
}

}  // namespace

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
    roundTrip(ob);
    if (ob->id == NU_COMPACT_SURFACE_ID)
      if (const zeNU::nuCompactSurface* surface = reinterpret_cast<nu_compact_surface_rec*>(ob)->compact)
        sample(*surface);
    nu_delete(&ob);
  }
  return 0;
}
