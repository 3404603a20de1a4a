// NU_PLATE: its object-file fields and its print.
//
// A component's point array is written as m = 2 x its point count doubles,
// the count taken from its types (an open chain has one point more than the
// sum of its types). The reader takes a component only when its types are
// 1 or 2 (0 only as the last) and m is exactly twice the point count they
// give, so every later walk over the points stays inside the array. Counts
// from the file are never allocated before the bytes behind them are read.

#include "nurbs/classes/plate_class.h"
#include "nurbs/core/file_hooks.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object_file.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// --- write --------------------------------------------------------------

// A component the reader will take back: at least two entries, its types
// walkable and its points present.
bool writable(const nu_plate_boundary* c)
{
  return c && c->n >= 2 && c->points && nu__plate_boundary_walkable(c) &&
         2 * nu_get_plate_boundary_point_count(c) <= INT_MAX;
}

int writeComponent(const nu_plate_boundary* c, void* stream)
{
  const std::size_t n = static_cast<std::size_t>(c->n);
  const int m = static_cast<int>(2 * nu_get_plate_boundary_point_count(c));
  if (nu_fwrite_ints(&c->n, 1, stream) != 1) return -1;
  if (!nu_write_hook || nu_write_hook(c->types, 1, n, stream) != n) return -1;
  if (nu_fwrite_ints(&m, 1, stream) != 1) return -1;
  return nu_fwrite_doubles(c->points, m, stream) == m ? 0 : -1;
}

// --- read ---------------------------------------------------------------

// n raw bytes, grown as they arrive so that a count the stream cannot back
// costs no more than the bytes read.
bool readBytes(std::vector<unsigned char>& out, int n, void* stream)
{
  if (!nu_read_hook) return false;
  constexpr int chunk = 1 << 16;
  out.clear();
  for (int done = 0; done < n;) {
    const int take = std::min(chunk, n - done);
    out.resize(static_cast<std::size_t>(done + take));
    const std::size_t want = static_cast<std::size_t>(take);
    if (nu_read_hook(out.data() + done, 1, want, stream) != want) return false;
    done += take;
  }
  return true;
}

// The point count of read types: -1 unless every type is 1 or 2, except a
// last 0 that marks an open chain.
long long pointCountOf(const std::vector<unsigned char>& types)
{
  long long count = 0;
  for (std::size_t k = 0; k < types.size(); ++k) {
    if (types[k] == 0 && k + 1 == types.size()) return count + 1;
    if (types[k] != 1 && types[k] != 2) return -1;
    count += types[k];
  }
  return count;
}

nu_plate_boundary* readComponent(void* stream)
{
  int n = 0, m = 0;
  std::vector<unsigned char> types;
  if (nu_fread_ints(&n, 1, stream) != 1 || n < 2 || !readBytes(types, n, stream)) return nullptr;
  const long long count = pointCountOf(types);
  if (count < 0 || nu_fread_ints(&m, 1, stream) != 1 || m != 2 * count) return nullptr;
  std::vector<double> points;
  if (!nu__fread_double_array(points, m, stream)) return nullptr;
  auto* c = static_cast<nu_plate_boundary*>(nu_al_mem(sizeof(nu_plate_boundary)));
  c->n = n;
  c->types = static_cast<unsigned char*>(nu_al_mem(types.size()));
  std::memcpy(c->types, types.data(), types.size());
  c->points = static_cast<double*>(nu_al_mem(points.size() * sizeof(double)));
  std::memcpy(c->points, points.data(), points.size() * sizeof(double));
  return c;
}

// The components read so far become the plate's boundaries.
void adoptBoundaries(nu_plate* p, const std::vector<nu_plate_boundary*>& read)
{
  if (read.empty()) return;
  p->boundary_count = static_cast<int>(read.size());
  p->boundary = static_cast<nu_plate_boundary**>(nu_al_mem(read.size() * sizeof(nu_plate_boundary*)));
  std::copy(read.begin(), read.end(), p->boundary);
}

// --- print --------------------------------------------------------------

void printPoint(const double* points, long long k)
{
  nu_printf("    point %d:  %g %g\n", static_cast<int>(k), points[2 * k], points[2 * k + 1]);
}

// The entries of one component; a point number never passes the stored
// points, whatever the types say.
void printComponent(const nu_plate_boundary* c)
{
  const long long count = nu_get_plate_boundary_point_count(c);
  if (!c->points || count <= 0) return;
  long long k = 0;
  for (int e = 0; e < c->n && k < count; ++e) {
    printPoint(c->points, k);
    const int type = c->types[e];
    if (type == 1) {
      nu_printf("      line segment\n");
      k += 1;
    } else if (type == 2 && k + 1 < count) {
      nu_printf("      arc segment through %g %g\n", c->points[2 * k + 2], c->points[2 * k + 3]);
      k += 2;
    } else {
      nu_printf("      unknown segment ( %d )\n", type);
      k += 1;
    }
  }
  printPoint(c->points, 0);
}

}  // namespace

int nu__plate_write(nu_ob* ob, void* stream)
{
  const nu_plate* p = as<nu_plate>(ob);
  if (p->boundary_count < 0 || (p->boundary_count > 0 && !p->boundary)) return -1;
  // Refused before the first byte: a component the reader would not take
  // back must not be written as if it were stored.
  for (int i = 0; i < p->boundary_count; ++i)
    if (!writable(p->boundary[i])) return -1;
  const double values[11] = {p->P00[0], p->P00[1], p->P00[2], p->P10[0], p->P10[1], p->P10[2],
                             p->P01[0], p->P01[1], p->P01[2], p->thickness, p->shift};
  if (nu_fwrite_doubles(values, 11, stream) != 11) return -1;
  if (nu_fwrite_ints(&p->boundary_count, 1, stream) != 1) return -1;
  for (int i = 0; i < p->boundary_count; ++i)
    if (writeComponent(p->boundary[i], stream) != 0) return -1;
  return 0;
}

int nu__plate_read(void* stream, nu_ob* ob)
{
  nu_plate* p = as<nu_plate>(ob);
  double values[11];
  int count = 0;
  if (nu_fread_doubles(values, 11, stream) != 11 || nu_fread_ints(&count, 1, stream) != 1 || count < 0)
    return -1;
  std::copy(values, values + 3, p->P00);
  std::copy(values + 3, values + 6, p->P10);
  std::copy(values + 6, values + 9, p->P01);
  p->thickness = values[9];
  p->shift = values[10];
  nu__plate_free_boundaries(p);
  // The array grows with the components actually read, never to the count
  // the file claims.
  std::vector<nu_plate_boundary*> read;
  bool complete = true;
  for (int i = 0; i < count && complete; ++i) {
    nu_plate_boundary* c = readComponent(stream);
    if (c) read.push_back(c);
    complete = c != nullptr;
  }
  adoptBoundaries(p, read);
  return complete ? 0 : -1;
}

int nu__plate_print(nu_ob* ob, int level)
{
  if (level == 0) return 0;
  const nu_plate* p = as<nu_plate>(ob);
  nu_printf("  P00            %g %g %g\n", p->P00[0], p->P00[1], p->P00[2]);
  nu_printf("  P10            %g %g %g\n", p->P10[0], p->P10[1], p->P10[2]);
  nu_printf("  P01            %g %g %g\n", p->P01[0], p->P01[1], p->P01[2]);
  nu_printf("  thickness      %g\n", p->thickness);
  nu_printf("  shift          %g\n", p->shift);
  nu_printf("  boundary_count %d\n", p->boundary_count);
  const char* name = p->nurbs_representation ? nu_name(p->nurbs_representation->id) : nullptr;
  nu_printf("  nurbs_representation: %s\n", name ? name : "NULL");
  if (level < 2) return 0;
  for (int i = 0; i < p->boundary_count; ++i) {
    if (i == 0)
      nu_printf("  OUTER PLATE BOUNDARY\n");
    else
      nu_printf("  INNER PLATE BOUNDARY %d\n", i);
    const nu_plate_boundary* c = nu_get_plate_boundary_component(p, i);
    if (c) printComponent(c);
  }
  return 0;
}
