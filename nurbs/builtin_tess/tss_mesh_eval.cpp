// The mesh evaluator: bucket grid, polygon planes and lookups.

#include "nurbs/builtin_tess/tss_mesh_eval.h"

#include "nurbs/builtin_tess/tss_face_context.h"
#include "nurbs/builtin_tess/tss_poly_queries.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"

#include <algorithm>
#include <cmath>

namespace {

// Answers repeated point queries on a mesh by replacing every polygon with an affine map from uv
// to space. Building the evaluator computes the maps and uv boxes first, chooses a grid from the
// average box size, and then enters each polygon's index in the cells its box touches. A query
// finds its cell, tries the polygons listed there as the mode demands and evaluates the map of the
// one found. The evaluator keeps pointers to the mesh's polygons, so the mesh must outlive it
// unchanged.
constexpr int kInline = 8;
// A record holds the constant term in 0 to 2, the u slope in 3 to 5, the v slope in 6 to 8, and
// the box as umin, umax, vmin, vmax in 9 to 12. Code that adds 9 to a record is reaching for the
// box.
constexpr int kRecord = 13;

template <class T>
T* allocate(std::size_t count)
{
  return static_cast<T*>(nu_al_mem(count * sizeof(T)));
}

// The count must be the one given to allocate, because the size is handed back with the block. A
// null block is accepted, and the caller's pointer is cleared.
template <class T>
void release(T*& block, std::size_t count)
{
  void* p = block;
  if (p) nu_dal_mem(&p, count * sizeof(T));
  block = nullptr;
}

// Results are held to 0 to cells - 1, so a point outside the domain falls into a border cell. With
// lo 0, size 0.25 and 4 cells, 0.6 gives 2, 1.0 gives 3 and -1 gives 0. The negated comparisons
// also send NaN to cell 0, and the limits apply before the conversion to int.
int cellOf(double x, double lo, double size, int cells)
{
  if (!(size > 0.0)) return 0;
  const double q = (x - lo) / size;
  if (!(q > 0.0)) return 0;
  if (q >= cells - 1) return cells - 1;
  return static_cast<int>(q);
}

// Cells along a direction of the given width for the average extent.
int cellCount(double width, double average, int polygons)
{
  // Guards the division: polygons without extent, or no polygons at all, get three cells.
  if (average < NU_tol_mach10) return 3;
  const double q = width / average;
  // A handful of polygons a cell: more cells than polygons per direction
  // buy nothing and could exhaust memory for a mesh of slivers.
  const double cap = std::max(1, polygons);
  // Width 1 and average 0.3 give 3 cells for ten polygons; average 0.001 would give 1000 but is
  // cut to 10. At least one cell remains when the average exceeds the width.
  return std::max(1, static_cast<int>(std::min(q, cap)));
}

// The segment test of the ray test: 1 crossed, 2 the point on the
// segment, 0 neither.
int rayTest(const double* A, const double* B, double u, double v, double t)
{
  if ((A[1] > v + t && B[1] > v + t) || (A[1] < v - t && B[1] < v - t)) return 0;
  // The ray runs towards smaller u, so a segment wholly on the larger side cannot meet it.
  if (A[0] > u + t && B[0] > u + t) return 0;
  const double du = B[0] - A[0], dv = B[1] - A[1];
  // A segment almost level with the ray is never counted as a crossing; it matters only if the
  // point lies on it. One shorter than t both ways is ignored.
  if (std::fabs(dv) < t) {
    if (std::fabs(du) < t) return 0;
    const double s = (u - A[0]) / du, e = t / std::fabs(du);
    return s > -e && s < 1 + e ? 2 : 0;
  }
  const double h = (v - A[1]) / dv, e = t / std::fabs(dv);
  if (h < e || h > 1 + e) return 0;
  // For A (0, 0), B (2, 2) and the point (1.5, 1), h is 0.5 and x is 1, which is less than 1.5, so
  // the segment counts as crossed.
  const double x = A[0] + h * du;
  if (std::fabs(x - u) < t) return 2;
  return x < u ? 1 : 0;
}

const nu_tss_vert* startVert(const nu_tss_edge* e) { return e->vert[0]; }

bool planeOfRun(const nu_tss_edge* a, double* r)
{
  const nu_tss_edge* b = a->pnext;
  const nu_tss_edge* c = b->pnext;
  if (!startVert(a) || !startVert(b) || !startVert(c)) return false;
  const double* pa = a->end[0].uv;
  const double* pb = b->end[0].uv;
  const double* pc = c->end[0].uv;
  const double det = (pb[0] - pa[0]) * (pc[1] - pa[1]) - (pc[0] - pa[0]) * (pb[1] - pa[1]);
  // Three points in line, or repeated ones, span no plane. r has not been written yet, so the
  // caller can try the next run.
  if (std::fabs(det) < NU_tol_mach10) return false;
  const double* Xa = startVert(a)->xyz;
  const double* Xb = startVert(b)->xyz;
  const double* Xc = startVert(c)->xyz;
  for (int x = 0; x < 3; ++x) {
    const double db = Xb[x] - Xa[x], dc = Xc[x] - Xa[x];
    // Solves the two linear equations given by b and c relative to a. For uv (0, 0), (1, 0), (0,
    // 1) with x values 5, 7, 6 the slopes are 2 and 1 and the constant is 5.
    r[3 + x] = ((pc[1] - pa[1]) * db - (pb[1] - pa[1]) * dc) / det;
    r[6 + x] = ((pb[0] - pa[0]) * dc - (pc[0] - pa[0]) * db) / det;
    r[x] = Xa[x] - pa[0] * r[3 + x] - pa[1] * r[6 + x];
  }
  return true;
}

}  // namespace

int nu_tss_q_uv_in_poly_ray(const nu_tss_poly* poly, double u, double v)
{
  const double t = NU_tol_mach10;
  int crossings = 0;
  const nu_tss_edge* e = poly->edge;
  for (int k = 0; k < poly->num_edge && e; ++k, e = e->pnext) {
    int r = rayTest(e->end[0].uv, e->end[1].uv, u, v, t);
    // A point on an edge counts as inside, whatever the crossings so far.
    if (r == 2) return 1;
    crossings += r;
    const double* end = e->end[1].uv;
    const double* next = e->pnext->end[0].uv;
    // Where the next edge does not start at this one's end, as between the chains of a loop, the
    // gap is tested as a segment of its own so that the outline is closed.
    if (std::fabs(next[0] - end[0]) > t || std::fabs(next[1] - end[1]) > t) {
      r = rayTest(end, next, u, v, t);
      if (r == 2) return 1;
      crossings += r;
    }
  }
  return crossings % 2;
}

int nu_tss_poly_affine_map(const nu_tss_poly* poly, nu_ob* object, double* r)
{
  std::fill(r, r + kRecord, 0.0);
  nu_tss_poly_get_uv_maxmin(poly, &r[9], &r[10], &r[11], &r[12]);
  const nu_tss_edge* e = poly->edge;
  if (e && poly->num_edge >= 3)
    for (int k = 0; k < poly->num_edge - 2; ++k, e = e->pnext)
      if (planeOfRun(e, r)) return 0;
  // When no run will do, the tangent plane at the middle of the uv box takes over. If that
  // evaluation fails too, the box is filled in but the map stays zero.
  const double um = 0.5 * (r[9] + r[10]), vm = 0.5 * (r[11] + r[12]);
  double S[4] = {}, Su[4] = {}, Sv[4] = {};
  if (nu_eval2_1(um, vm, object, S, Su, Sv) < 0) return -1;
  for (int x = 0; x < 3; ++x) {
    r[3 + x] = Su[x];
    r[6 + x] = Sv[x];
    r[x] = S[x] - um * Su[x] - vm * Sv[x];
  }
  return 0;
}

int nu_tss_mesh_eval_cell_poly(const nu_tss_mesh_eval_cell* cell, int k)
{
  // Outside the stored range, or if the overflow list is missing, the answer is -1, which the
  // search skips.
  if (k < 0 || k >= cell->count) return -1;
  if (k < kInline) return cell->index[k];
  if (!cell->overflow) return -1;
  const nu_tss_mesh_eval_chunk* c = cell->overflow->first;
  // Chunks hold as many entries as the cell itself, so k = 20 leads to (20 - 8) / 8 = 1, the
  // second chunk, at place 20 % 8 = 4.
  for (int n = (k - kInline) / kInline; n > 0 && c; --n) c = c->next;
  return c ? c->index[k % kInline] : -1;
}

void nu_tss_mesh_eval_add_poly(nu_tss_mesh_eval* record, nu_tss_mesh_eval_cell* cell, int k)
{
  // Mode 0 keeps the first polygon entered in a cell. Mode 1 accepts more until one covers the
  // whole cell.
  if (record->mode == 0 && cell->count > 0) return;
  if (record->mode == 1 && cell->full) return;
  const int slot = cell->count++;
  bool covers = false;
  if (record->mode == 1) {
    // Reads the polygon's box, so the records must be filled before polygons are entered.
    const double* box = record->records[k] + 9;
    covers = cell->corner[0] >= box[0] && cell->corner[1] >= box[2] &&
             cell->corner[0] + record->width <= box[1] && cell->corner[1] + record->height <= box[3];
    if (covers) cell->full = 1;
  }
  if (slot < kInline) {
    cell->index[slot] = k;
  } else {
    if (!cell->overflow) {
      cell->overflow = allocate<nu_tss_mesh_eval_chunks>(1);
      *cell->overflow = {0, nullptr, nullptr};
    }
    nu_tss_mesh_eval_chunks* list = cell->overflow;
    // Slots 8, 16, 24 and so on open a new chunk, and the slots between fill the last one.
    if (slot % kInline == 0) {
      auto* c = allocate<nu_tss_mesh_eval_chunk>(1);
      c->capacity = kInline;
      std::fill(c->index, c->index + kInline, -1);
      if (!list->first) {
        // The chunks form a ring, so a walk through them has to go by count and not wait for a
        // null link.
        c->next = c->prev = c;
        list->first = c;
      } else {
        c->prev = list->last;
        c->next = list->first;
        list->last->next = c;
        list->first->prev = c;
      }
      list->last = c;
      ++list->count;
    }
    list->last->index[slot % kInline] = k;
  }
  if (covers && slot > 0) {
    // A covering polygon is tried first.
    int& place = slot < kInline ? cell->index[slot] : cell->overflow->last->index[slot % kInline];
    // Swaps the covering polygon with the first entry, which keeps every index in the cell.
    place = cell->index[0];
    cell->index[0] = k;
  }
}

nu_tss_mesh_eval* nu_tss_init_mesh_eval(nu_tss_mesh* mesh, nu_ob* object, int mode)
{
  nu_face* face = nullptr;
  nu_surface* srf = nullptr;
  if (!mesh || nu_tss_get_srf_face(object, &face, &srf) != 0 || !srf || !srf->node0 || !srf->noden)
    return nullptr;
  auto* r = allocate<nu_tss_mesh_eval>(1);
  *r = {};
  r->face = face ? object : nullptr;
  r->surface = srf;
  r->umin = *srf->node0->u;
  r->umax = *srf->noden->u;
  r->vmin = *srf->node0->v;
  r->vmax = *srf->noden->v;
  r->inline_capacity = kInline;
  r->record_size = kRecord;
  // Values other than 0 and 1 all mean mode 2, the search with the full ray test.
  r->mode = mode == 0 || mode == 1 ? mode : 2;
  const int n = std::max(0, mesh->num_poly);
  r->num_poly = n;
  // At least one entry is allocated even for an empty mesh; the release must use the same rule for
  // the size.
  r->polys = allocate<nu_tss_poly*>(static_cast<std::size_t>(std::max(n, 1)));
  r->records = allocate<double*>(static_cast<std::size_t>(std::max(n, 1)));
  double au = 0, av = 0;
  nu_tss_poly* p = mesh->poly;
  for (int k = 0; k < n; ++k, p = p->next) {
    r->polys[k] = p;
    r->records[k] = allocate<double>(kRecord);
    nu_tss_poly_affine_map(p, object, r->records[k]);
    const double* box = r->records[k] + 9;
    // The averages are needed to size the grid, so polygons can be entered in cells only after
    // this loop. With n at 0 it does not run, and the division never sees zero.
    au += (box[1] - box[0]) / n;
    av += (box[3] - box[2]) / n;
  }
  r->cells_u = cellCount(r->umax - r->umin, au, n);
  r->cells_v = cellCount(r->vmax - r->vmin, av, n);
  r->width = (r->umax - r->umin) / r->cells_u;
  r->height = (r->vmax - r->vmin) / r->cells_v;
  const std::size_t cells = static_cast<std::size_t>(r->cells_u) * static_cast<std::size_t>(r->cells_v);
  r->cells = allocate<nu_tss_mesh_eval_cell>(cells);
  for (int j = 0; j < r->cells_v; ++j)
    for (int i = 0; i < r->cells_u; ++i) {
      // Cells are stored row by row in u: with three cells in u, the cell i = 2, j = 1 is at index
      // 5.
      nu_tss_mesh_eval_cell& c = r->cells[i + r->cells_u * j];
      c = {};
      c.corner[0] = r->umin + i * r->width;
      c.corner[1] = r->vmin + j * r->height;
    }
  for (int k = 0; k < n; ++k) {
    const double* box = r->records[k] + 9;
    // The box is widened by the tolerance the search allows, so a point just outside a polygon but
    // in the next cell still finds it.
    const int i0 = cellOf(box[0] - NU_tol_knot, r->umin, r->width, r->cells_u);
    const int i1 = cellOf(box[1] + NU_tol_knot, r->umin, r->width, r->cells_u);
    const int j0 = cellOf(box[2] - NU_tol_knot, r->vmin, r->height, r->cells_v);
    const int j1 = cellOf(box[3] + NU_tol_knot, r->vmin, r->height, r->cells_v);
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) nu_tss_mesh_eval_add_poly(r, &r->cells[i + r->cells_u * j], k);
  }
  return r;
}

int nu_tss_mesh_eval_find_poly(const nu_tss_mesh_eval* r, double u, double v)
{
  const int i = cellOf(u, r->umin, r->width, r->cells_u);
  const int j = cellOf(v, r->vmin, r->height, r->cells_v);
  const nu_tss_mesh_eval_cell& c = r->cells[i + r->cells_u * j];
  for (int k = 0; k < c.count; ++k) {
    const int index = nu_tss_mesh_eval_cell_poly(&c, k);
    if (index < 0) continue;
    // Mode 0 takes the cell's entry without testing the point, so the polygon found need not
    // contain it.
    if (r->mode == 0) return index;
    const double* box = r->records[index] + 9;
    const double t = NU_tol_knot;
    // Written as a negation so that a NaN parameter is rejected too.
    if (!(u > box[0] - t && u < box[1] + t && v > box[2] - t && v < box[3] + t)) continue;
    // Mode 1 is content with the box; mode 2 also asks whether the point is inside the polygon's
    // outline.
    if (r->mode == 1 || nu_tss_q_uv_in_poly_ray(r->polys[index], u, v)) return index;
  }
  return -1;
}

int nu_tss_poly_uv_eval(const nu_tss_mesh_eval* record, const double* uv, double* point)
{
  if (!record || !uv || !point) return -1;
  const int k = nu_tss_mesh_eval_find_poly(record, uv[0], uv[1]);
  if (k < 0) return -1;
  const double* r = record->records[k];
  // With constant 5 and slopes 2 and 1, uv (0.5, 0.5) gives 5 + 1 + 0.5 = 6.5. The point is
  // written only when a polygon was found.
  for (int x = 0; x < 3; ++x) point[x] = r[x] + uv[0] * r[3 + x] + uv[1] * r[6 + x];
  return 0;
}

void nu_tss_dealloc_mesh_eval(nu_tss_mesh_eval** record)
{
  if (!record || !*record) return;
  nu_tss_mesh_eval* r = *record;
  const std::size_t cells = static_cast<std::size_t>(r->cells_u) * static_cast<std::size_t>(r->cells_v);
  for (std::size_t c = 0; c < cells && r->cells; ++c) {
    nu_tss_mesh_eval_chunks* list = r->cells[c].overflow;
    if (!list) continue;
    nu_tss_mesh_eval_chunk* chunk = list->first;
    for (int k = 0; k < list->count; ++k) {
      // The successor is read before its chunk is released, and the count ends the walk because
      // the chunks form a ring.
      nu_tss_mesh_eval_chunk* next = chunk->next;
      release(chunk, 1);
      chunk = next;
    }
    release(list, 1);
  }
  // The single records go before the array that points to them. The polygons belong to the mesh,
  // so only the array of pointers to them is released.
  for (int k = 0; k < r->num_poly; ++k) release(r->records[k], kRecord);
  release(r->cells, cells);
  release(r->records, static_cast<std::size_t>(std::max(r->num_poly, 1)));
  release(r->polys, static_cast<std::size_t>(std::max(r->num_poly, 1)));
  release(r, 1);
  *record = nullptr;
}
