// NU_SP_ARRAY: a rectangular grid of points, rows along unext (nu points
// each) stacked along vnext (nv rows), every link with its back link. The
// grid owns its points and its box; the points move through the point class.

#include "nurbs/core/boxes.h"
#include "nurbs/core/finite_values.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/vectors.h"

#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <climits>
#include <vector>

namespace {

using nu_slot::Move;
using nu_slot::Report;

// Fills the class record of NU_SP_ARRAY and enters it in the class table. The slots that visit
// points mostly go through eachPoint, which climbs from sp1 along vnext and follows unext in each
// row, so that copy, compare, read and write agree on the order of points. The box is a cache:
// boxGrid computes it when it is not valid, mirror and transform mark it stale, and scale and
// translate move it with the points. Both check slots share walkCheck, which also tests the back
// links that eachPoint does not look at.
const char* const checkMessages[] = {
    "0: 24 (number of valid NU_SP_ARRAY nu_check() messages)",
    "1: The NU_SP_ARRAY object class record is corrupt.",
    "2: ->dim < 0",
    "3: ->nu < 0",
    "4: ->nv < 0",
    "5: ->nu > 0 but ->nv == 0",
    "6: ->nv > 0 but ->nu == 0",
    "7: ->nu = ->nv = 0 but ->sp1 or ->spn != NULL",
    "8: ->uprev != NULL on left side",
    "9: ->vprev != NULL on bottom",
    "10: ->vprev == NULL when it shouldn't",
    "11: ->vprev->vnext != itself",
    "12: ->vnext != NULL on top",
    "13: ->vnext == NULL when it shouldn't",
    "14: ->vnext->vprev != itselt",
    "15: ->uprev != NULL on left side",
    "16: ->uprev == NULL when it shouldn't",
    "17: ->uprev->unext != itself",
    "18: ->unext != NULL on right side",
    "19: ->unext == NULL when it shouldn't",
    "20: ->unext->uprev != itself",
    "21: ->nu > actual number of columns",
    "22: ->nv > actual number of rows",
    "23: ->box is bad",
    "24: point with a non-finite coordinate",
};
// Entry k is the text for result k of compareGrid, so the order of the entries must follow the
// return values.
const char* const compareMessages[] = {
    "0: 5 (number of valid NU_SP_ARRAY nu_compare() messages)",
    "1: different dimensions",
    "2: different ->nu values",
    "3: different ->nv values",
    "4: different points",
    "5: different ->box values",
};
const nu_message_tables messages = {checkMessages, compareMessages};

// Calls fn(point) on every point, row by row from the bottom, each row from
// the left, as far as the links reach; false when a row or point is missing.
template <class Fn>
bool eachPoint(nu_sp_array* g, Fn fn)
{
  // On false, fn has already run on the points before the gap. With nu = 3, nv = 2 and a second
  // row of two points, fn runs five times and then false is returned. With nv = 0 the result is
  // true without a call.
  nu_spt* row = g->sp1;
  for (int j = 0; j < g->nv; ++j, row = row->vnext) {
    if (!row) return false;
    nu_spt* p = row;
    for (int i = 0; i < g->nu; ++i, p = p->unext) {
      if (!p) return false;
      fn(p);
    }
  }
  return true;
}

// A true from r.fail ends the walk at that message. Otherwise the walk goes on, so later steps
// must still cope with a link already reported as null.
int walkCheck(nu_sp_array* g, Report& r)
{
  if (nu_check_class_rec(g->id, NU_GOB_ID, "NU_SP_ARRAY", static_cast<int>(sizeof(nu_sp_array))) &&
      r.fail(1))
    return r.result();
  if (g->dim < 0 && r.fail(2)) return r.result();
  if (g->nu < 0 && r.fail(3)) return r.result();
  if (g->nv < 0 && r.fail(4)) return r.result();
  if (g->nu > 0 && g->nv == 0 && r.fail(5)) return r.result();
  if (g->nu == 0 && g->nv > 0 && r.fail(6)) return r.result();
  // The walk below needs at least one row and one column, so an empty or negative grid ends here.
  // Message 7 applies only when both counts are exactly zero.
  if (g->nu <= 0 || g->nv <= 0) {
    if (g->nu == 0 && g->nv == 0 && (g->sp1 || g->spn)) r.fail(7);
    return r.result();
  }
  nu_spt* row = g->sp1;
  for (int j = 0; j < g->nv; ++j) {
    if (!row) {
      r.fail(22);
      return r.result();
    }
    if (row->uprev && r.fail(8)) return r.result();
    nu_spt* p = row;
    for (int i = 0; i < g->nu; ++i) {
      // The place of the point decides which links must be null. With nu = 3 and nv = 2, the point
      // at i = 2, j = 0 lies on the bottom and on the right: vprev and unext must be null, vnext
      // and uprev must be set and point back.
      const bool bottom = j == 0, top = j == g->nv - 1, left = i == 0, right = i == g->nu - 1;
      if (bottom) {
        if (p->vprev && r.fail(9)) return r.result();
      } else if (!p->vprev) {
        if (r.fail(10)) return r.result();
      } else if (p->vprev->vnext != p && r.fail(11)) {
        return r.result();
      }
      if (top) {
        if (p->vnext && r.fail(12)) return r.result();
      } else if (!p->vnext) {
        if (r.fail(13)) return r.result();
      } else if (p->vnext->vprev != p && r.fail(14)) {
        return r.result();
      }
      if (left) {
        if (p->uprev && r.fail(15)) return r.result();
      } else if (!p->uprev) {
        if (r.fail(16)) return r.result();
      } else if (p->uprev->unext != p && r.fail(17)) {
        return r.result();
      }
      if (right) {
        if (p->unext && r.fail(18)) return r.result();
      } else if (!p->unext) {
        if (r.fail(19)) return r.result();
        r.fail(21);  // the row ends early: its walk stops
        break;
      } else if (p->unext->uprev != p && r.fail(20)) {
        return r.result();
      }
      p = p->unext;
    }
    // The next row hangs on the first point of this one, so a row that ended early does not hide
    // the rows above it.
    row = row->vnext;
  }
  bool finite = true;
  // The result of the walk can be ignored, since missing rows and points were reported above.
  eachPoint(g, [&](const nu_spt* p) { finite = finite && nu_finite_values(p->P, g->dim); });
  if (!finite && r.fail(24)) return r.result();
  if (nu_box_check(g->box, g->dim) != 0) r.fail(23);
  return r.result();
}

int checkGrid(nu_ob* ob)
{
  Report r{ob, false};
  return walkCheck(as<nu_sp_array>(ob), r);
}

int checkPrintGrid(nu_ob* ob, int indent)
{
  Report r{ob, true, indent};
  return walkCheck(as<nu_sp_array>(ob), r);
}

// Returns the number of the first difference found, or 0. Points are paired by their position in
// the walk, and a null coordinate array counts as different even when both sides have one. With
// dim = 0 the coordinates are not looked at.
int compareGrid(nu_ob* a, nu_ob* b)
{
  nu_sp_array* x = as<nu_sp_array>(a);
  nu_sp_array* y = as<nu_sp_array>(b);
  if (x->dim != y->dim) return 1;
  if (x->nu != y->nu) return 2;
  if (x->nv != y->nv) return 3;
  std::vector<double*> px, py;
  eachPoint(x, [&](nu_spt* p) { px.push_back(p->P); });
  eachPoint(y, [&](nu_spt* p) { py.push_back(p->P); });
  if (px.size() != py.size()) return 4;
  for (std::size_t k = 0; k < px.size(); ++k)
    if (x->dim > 0 && (!px[k] || !py[k] || !nu_q_V_equal(px[k], py[k], x->dim))) return 4;
  return 0;
}

nu_ob* createGrid(int)
{
  return nu_slot::newRecord<nu_sp_array>(NU_SP_ARRAY_ID);
}

int deleteGrid(nu_ob** ob)
{
  nu_sp_array* g = as<nu_sp_array>(*ob);
  // Points and box go before the record, because freeing them needs g->dim.
  nu_db_spt_blk(&g->sp1, g->dim);
  g->spn = nullptr;
  nu_db_mmbox(&g->box, g->dim);
  nu_slot::freeRecord<nu_sp_array>(ob);
  return 0;
}

nu_ob* copyGrid(nu_ob* ob)
{
  nu_sp_array* src = as<nu_sp_array>(ob);
  if (src->nu < 0 || src->nv < 0) return nullptr;
  nu_sp_array* g = nu_bld_sp_ary(src->nu, src->nv, src->dim);
  if (src->dim > 0) {
    std::vector<double*> from;
    eachPoint(src, [&](nu_spt* p) { from.push_back(p->P); });
    std::size_t k = 0;
    // The k-th point of the source fills the k-th of the copy. Where the source has a gap or no
    // coordinates, the copy keeps what nu_bld_sp_ary gave it.
    eachPoint(g, [&](nu_spt* p) {
      if (k < from.size() && from[k]) nu_V_copy(from[k], p->P, src->dim);
      ++k;
    });
  }
  // The box goes along, so that the copy writes the same file as its source.
  if (src->box) nu_slot::setBox(&g->box, g->dim, src->box->min, src->box->max);
  return O(g);
}

int printGrid(nu_ob* ob, int level)
{
  nu_sp_array* g = as<nu_sp_array>(ob);
  nu_printf("spary pointer: 0x%" PRIxPTR "\n", reinterpret_cast<std::uintptr_t>(g));
  nu_printf("->dim          %d\n", g->dim);
  nu_printf("->nu           %d\n", g->nu);
  nu_printf("->nv           %d\n", g->nv);
  if (g->box) nu_box_print(g->box, g->dim);
  if (level == 1) return 0;
  if (!g->sp1) return -1;
  // Rows are collected going up and printed in reverse, so the top row comes first and sp1 ends at
  // the lower left. Each row takes one line per coordinate: dim = 3 and nu = 4 give three lines of
  // four numbers.
  std::vector<nu_spt*> rows;
  nu_spt* row = g->sp1;
  for (int j = 0; j < g->nv; ++j, row = row->vnext) {
    if (!row) return -1;
    rows.push_back(row);
  }
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    for (int c = 0; c < g->dim; ++c) {
      nu_spt* p = *it;
      for (int i = 0; i < g->nu && p; ++i, p = p->unext) nu_printf("%10g ", p->P ? p->P[c] : 0.0);
      nu_printf("\n");
    }
    nu_printf("\n");
  }
  nu_printf("     (->sp1)\n");
  return 0;
}

int writeGrid(nu_ob* ob, void* stream)
{
  nu_sp_array* g = as<nu_sp_array>(ob);
  if (g->dim < 1 || g->nu < 1 || g->nv < 1) return -1;
  bool complete = true;
  // The whole grid is examined before the header goes out, so a missing point or coordinate array
  // fails without a byte written.
  if (!eachPoint(g, [&](nu_spt* p) { complete = complete && p->P; }) || !complete) return -1;
  const int header[3] = {g->dim, g->nu, g->nv};
  if (nu_fwrite_ints(header, 3, stream) != 3) return -1;
  bool written = true;
  eachPoint(g, [&](nu_spt* p) {
    written = written && nu_fwrite_doubles(p->P, g->dim, stream) == g->dim;
  });
  if (!written) return -1;
  return nu_box_write(g->box, g->dim, stream);
}

int readGrid(void* stream, nu_ob* ob)
{
  nu_sp_array* g = as<nu_sp_array>(ob);
  int header[3];
  if (nu_fread_ints(header, 3, stream) != 3) return -1;
  if (header[0] < 1 || header[1] < 1 || header[2] < 1) return -1;
  // Every coordinate is read before the grid is built: the claimed size
  // costs nothing that the bytes do not back.
  const long long cells = static_cast<long long>(header[1]) * header[2];
  if (cells > INT_MAX) return -1;  // the grid's counts and sizes are ints
  // Both factors are at most 2^31 - 1, so the product stays below 2^62 and fits a long long.
  const long long count = cells * header[0];
  std::vector<double> values;
  if (!nu__fread_double_array(values, count, stream)) return -1;
  int dim = 0;
  nu_mmbox* box = nu_box_read(stream, &dim);
  // The box is not yet owned by g, so it has to be freed here when its dimension differs from that
  // of the points.
  if (dim < 0 || (box && dim != header[0])) {
    nu_db_mmbox(&box, dim);
    return -1;
  }
  g->dim = header[0];
  g->nu = header[1];
  g->nv = header[2];
  g->sp1 = nu_bld_spt_n(g->nu, g->nv, g->dim);
  std::size_t k = 0;
  // k is the offset of a point's first coordinate: with dim = 3 the points start at 0, 3, 6 and so
  // on. The walk ends at the last point of the top row, which leaves spn there.
  eachPoint(g, [&](nu_spt* p) {
    nu_V_copy(&values[k], p->P, g->dim);
    k += static_cast<std::size_t>(g->dim);
    g->spn = p;
  });
  g->box = box;
  nu__box_rebuild_read(ob, &g->box, g->dim);
  return 0;
}
int countGrid(nu_ob*) { return 0; }
int dimGrid(nu_ob* ob) { return as<nu_sp_array>(ob)->dim; }

// The grid counts 28 bytes and each point 20 plus 8 per coordinate. With nu = 4, nv = 5 and dim =
// 3 that is 28 + 20 * 44 = 908, to which the box is added.
int sizeGrid(nu_ob* ob)
{
  nu_sp_array* g = as<nu_sp_array>(ob);
  long long size = 28;
  if (g->nu > 0 && g->nv > 0)
    size += static_cast<long long>(g->nu) * g->nv * (20 + 8LL * g->dim);
  return static_cast<int>(size + nu_box_size(g->box, g->dim));
}

// Returns the box the grid owns, so callers must not free it. A valid box is returned as it
// stands; a new or stale one is computed from the points, which is why other slots need only mark
// it.
nu_mmbox* boxGrid(nu_ob* ob)
{
  nu_sp_array* g = as<nu_sp_array>(ob);
  if (g->dim <= 0) return g->box;
  if (!g->box) g->box = nu_bld_mmbox(g->dim);
  if (nu_q_box_valid(g->box) || !g->sp1) return g->box;
  bool first = true;
  eachPoint(g, [&](nu_spt* p) { nu_slot::grow(g->box, p->P, g->dim, first); });
  return g->box;
}

int boxdelGrid(nu_ob* ob) { return nu_slot::markStale(as<nu_sp_array>(ob)->box); }

int boxGetGrid(nu_ob* ob, double* min, double* max)
{
  return nu_slot::getBox(as<nu_sp_array>(ob)->box, as<nu_sp_array>(ob)->dim, min, max);
}

int boxSetGrid(nu_ob* ob, const double* min, const double* max)
{
  return nu_slot::setBox(&as<nu_sp_array>(ob)->box, as<nu_sp_array>(ob)->dim, min, max);
}

int moveEach(nu_sp_array* g, const Move& move)
{
  // A point that fails does not stop the walk: the others are still moved and the result is -1. A
  // gap in the grid also gives -1, after the points before it have moved.
  int result = 0;
  bool whole = eachPoint(g, [&](nu_spt* p) {
    if (!p->P || nu_slot::apply(p->P, g->dim, move) != 0) result = -1;
  });
  return whole ? result : -1;
}

int displayGrid(nu_ob* ob) { return moveEach(as<nu_sp_array>(ob), Move{Move::Display}); }

int mirrorGrid(nu_ob* ob, const double* point, const double* normal)
{
  int r = moveEach(as<nu_sp_array>(ob), Move{Move::Mirror, point, normal});
  // The moved points can need a box of another shape, so it is marked stale, even after a failure,
  // and left for boxGrid to compute.
  boxdelGrid(ob);
  return r;
}

int transformGrid(nu_ob* ob, double** rows)
{
  Move m{Move::Transform};
  m.rows = rows;
  int r = moveEach(as<nu_sp_array>(ob), m);
  boxdelGrid(ob);
  return r;
}

int scaleGrid(nu_ob* ob, const double* point, double s)
{
  nu_sp_array* g = as<nu_sp_array>(ob);
  Move m{Move::Scale, point};
  m.factor = s;
  int r = moveEach(g, m);
  // The box can follow a scaling without a walk over the points: about 0 with s = 2, a range of 1
  // to 3 becomes 2 to 6.
  if (g->box) nu_tr_box_scl(g->box, point, s, g->dim);
  return r;
}

int translateGrid(nu_ob* ob, const double* v)
{
  nu_sp_array* g = as<nu_sp_array>(ob);
  int r = moveEach(g, Move{Move::Translate, nullptr, v});
  if (g->box) nu_tr_box_trn(g->box, v, g->dim);
  return r;
}

// Being constinit, the record is complete before any code runs. Slots not assigned here keep what
// nu__class_record gave them.
constinit nu_class_record record = []() constexpr {
  nu_class_record r = nu__class_record("NU_SP_ARRAY", static_cast<int>(sizeof(nu_sp_array)), &messages);
  r.check = checkGrid;
  r.check_print = checkPrintGrid;
  r.compare = compareGrid;
  r.copy = copyGrid;
  r.create = createGrid;
  r.del = deleteGrid;
  r.print = printGrid;
  r.read = readGrid;
  r.write = writeGrid;
  r.count = countGrid;
  r.size_of = sizeGrid;
  r.display = displayGrid;
  r.box = boxGrid;
  r.boxdel = boxdelGrid;
  r.box_get = boxGetGrid;
  r.box_set = boxSetGrid;
  r.dim = dimGrid;
  r.mirror = mirrorGrid;
  r.scale = scaleGrid;
  r.transform = transformGrid;
  r.translate = translateGrid;
  return r;
}();

}  // namespace

// The table receives the address of a static record, so it must have room at NU_SP_ARRAY_ID and
// must never free that entry.
nu_class_record** nu__register_SP_ARRAY_ID(nu_class_record** table)
{
  record.parent = NU_GOB_ID;
  table[NU_SP_ARRAY_ID] = &record;
  return table;
}
