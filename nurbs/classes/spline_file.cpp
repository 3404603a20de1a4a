// Printing and object-file fields of NU_SPLINE.

#include "nurbs/classes/spline_class.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/vectors.h"

#include <cinttypes>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

// Turns a spline into readable text and into a stream of binary fields, and builds one back from
// that stream. The writer emits six header integers, then each knot as multiplicity and value,
// then the control points and the box; the reader expects exactly this order, so the two must
// change together. Multiplicity is held in memory as neighbouring nodes that share one knot
// pointer, which printing detects and reading recreates. The name functions only supply text for
// the print slot.
const char* typeName(int ctype)
{
  switch (ctype) {
  case 0: return "nothing special";
  case 1: return "LINE";
  case 2: return "PARABOLA";
  case 3: return "CIRCLE";
  case 4: return "ELLIPSE";
  case 5: return "HYPERBOLA";
  case 10: return "C2_CUBIC";
  case 101: return "POWER";
  case 102: return "POWER01";
  case 103: return "BEZIER";
  case 104: return "BEZIER01";
  case 105: return "POWER_STD";
  default: return "?UNKNOWN?";
  }
}

}  // namespace

const char* nu__rat_name(int rat)
{
  switch (rat) {
  case -1: return "homogeneous rational)\n";
  case 0: return "not rational)\n";
  case 1: return "non-homogeneous rational)\n";
  default: return "Illegal value)\n";
  }
}

const char* nu__form_name(int form)
{
  switch (form) {
  case -2: return "invalid)\n";
  case 0: return "open)\n";
  case 1: return "closed)\n";
  case 2: return "closed with periodic control data)\n";
  default: return "Illegal value)\n";
  }
}

namespace {

// Width 3 prints as "{ 1, 2, 3 }", and a missing point as "{ NULL }", so a damaged spline can
// still be printed.
void printPoint(const double* p, int width)
{
  nu_printf("{");
  if (!p) {
    nu_printf(" NULL ");
  } else {
    for (int i = 0; i < width; ++i) nu_printf(i + 1 < width ? " %g," : " %g ", p[i]);
  }
  nu_printf("}");
}

}  // namespace

// Level 0 prints nothing and level 1 the scalar fields. Level 2 adds box, knots and the first and
// last control point; other levels list all points. Returns -1 when the chain is too short for its
// counts.
int nu__spline_print(nu_ob* ob, int level)
{
  nu_spline* bs = as<nu_spline>(ob);
  if (level == 0) return 0;
  nu_printf("dimension: %d\n", bs->dim);
  nu_printf("degree %d  spans %d\n", bs->m, bs->n);
  nu_printf("->rat %d (%s", bs->rat, nu__rat_name(bs->rat));
  nu_printf("B-spline type: %d (%s)\n", bs->ctype, typeName(bs->ctype));
  nu_printf("->form %d  (%s", bs->form, nu__form_name(bs->form));
  nu_printf("->prev 0x%" PRIxPTR "  ->next 0x%" PRIxPTR "\n", reinterpret_cast<std::uintptr_t>(bs->prev),
            reinterpret_cast<std::uintptr_t>(bs->next));
  if (level == 1) return 0;

  if (bs->box) nu_box_print(bs->box, bs->dim);
  if (!bs->node0) return 0;
  const nu_cnode* c = bs->node0;
  // Goes back exactly m - 1 nodes instead of searching for the chain's start, so a cycle cannot
  // trap it.
  for (int i = 1; i < bs->m; ++i) {
    c = c->prev;
    if (!c) {
      nu_printf("This bspline data structure contains errors.\n");
      return -1;
    }
  }
  nu_printf("knot vector (multiplicity) value\n");
  // There are n spans and m - 1 extra knots on each side: a cubic with two spans has 2 + 6 - 1 =
  // 7.
  int total = bs->n + 2 * bs->m - 1, done = 0, entries = 0;
  while (done < total) {
    if (!c) {
      if (entries % 5 != 0) nu_printf("\n");
      nu_printf("Not enough knots\n");
      return -1;
    }
    int run = 1;
    const nu_cnode* end = c;
    // The bound on done + run keeps a run from going past the claimed number of knots, even if the
    // chain is longer or loops.
    while (end->next && end->next->t == c->t && done + run < total) {
      end = end->next;
      ++run;
    }
    nu_printf("(%d) %g", run, c->t ? *c->t : 0.0);
    ++entries;
    // Five entries go on a line; the test after the loop ends a line left unfinished.
    nu_printf(entries % 5 == 0 ? "\n" : "  ");
    done += run;
    c = end->next;
  }
  if (entries % 5 != 0) nu_printf("\n");

  int width = nu_bs_width(bs);
  int count = bs->n + bs->m;
  nu_printf("\nControl points:");
  if (level == 2) {
    nu_printf(" ");
    printPoint(bs->node0->Pw, width);
    nu_printf(", ");
    // The two end points are printed, so five control points give "3 control points" in between.
    if (count > 2) nu_printf("... ( %d control points ) ..., ", count - 2);
    const nu_cnode* last = nu_bs_node_at(bs, count - 1);
    printPoint(last ? last->Pw : nullptr, width);
    nu_printf("\n");
  } else {
    nu_printf("\n\n");
    const nu_cnode* p = bs->node0;
    // Also stops at the end of the chain, so a short chain prints fewer points.
    for (int i = 0; i < count && p; ++i, p = p->next) {
      nu_printf("%3d: ", i);
      printPoint(p->Pw, width);
      nu_printf("\n");
    }
  }
  return 0;
}

// Returns -1 for a spline that cannot be written or when the stream fails. A stream failure can
// leave part of the record behind.
int nu__spline_write(nu_ob* ob, void* stream)
{
  nu_spline* bs = as<nu_spline>(ob);
  if (bs->dim < 1 || bs->m < 1 || bs->n < 1 || bs->rat < -1 || bs->rat > 1 || !bs->node0 ||
      !bs->noden)
    return -1;
  // The form is asked for, not taken from the field, and one that is still invalid (-2) is
  // refused.
  int form = nu_get_form_bs(bs);
  if (form < -1 || form > 2) return -1;
  const int header[6] = {bs->dim, form, bs->ctype, bs->m, bs->n, bs->rat};

  // Validate the runs before the first byte goes out.
  int total = bs->n + 2 * bs->m - 1, covered = 0;
  const nu_cnode* first = nu_cnd_bs_left_of(bs);
  for (const nu_cnode* c = first; c && covered < total;) {
    if (!c->t) return -1;
    int run = 0;
    const nu_cnode* end = nu_bs_run_end(c, &run);
    // The reader refuses a multiplicity above the degree, so such a spline is turned down here.
    if (run > bs->m) return -1;
    covered += run;
    c = end->next;
  }
  if (covered != total) return -1;
  int width = nu_bs_width(bs);
  const nu_cnode* p = bs->node0;
  for (int i = 0; i < bs->n + bs->m; ++i, p = p->next)
    if (!p || !p->Pw) return -1;

  if (nu_fwrite_ints(header, 6, stream) != 6) return -1;
  for (const nu_cnode* c = first; c;) {
    int run = 0;
    const nu_cnode* end = nu_bs_run_end(c, &run);
    // A clamped cubic with one span over 0..1 goes out as (3, 0) and (3, 1), two pairs for six
    // nodes.
    if (nu_fwrite_ints(&run, 1, stream) != 1 || nu_fwrite_doubles(c->t, 1, stream) != 1) return -1;
    c = end->next;
  }
  p = bs->node0;
  for (int i = 0; i < bs->n + bs->m; ++i, p = p->next)
    if (nu_fwrite_doubles(p->Pw, width, stream) != width) return -1;
  return nu_box_write(bs->box, bs->dim, stream);
}

// Expects a newly created spline whose node0 is null, since the first node built is stored there
// only in that case. On -1 the object may be partly filled and is left for the caller to delete.
int nu__spline_read(void* stream, nu_ob* ob)
{
  nu_spline* bs = as<nu_spline>(ob);
  int header[6];
  if (nu_fread_ints(header, 6, stream) != 6) return -1;
  int dim = header[0], form = header[1], m = header[3], n = header[4], rat = header[5];
  if (dim < 1 || form < -2 || form > 2 || m < 1 || m > NU_FILE_MAX_DEGREE || n < 1 || rat < -1 ||
      rat > 1)
    return -1;
  // Summed in 64 bits because the counts come from the stream: n = 2147483647 with m = 3 gives
  // 2147483652, which would overflow an int and is refused.
  long long total = static_cast<long long>(n) + 2LL * m - 1;
  long long width = static_cast<long long>(dim) + (rat ? 1 : 0);
  if (total > INT_MAX || width > INT_MAX) return -1;
  // The sizes are stored before any node is built, because deletion derives the width of the
  // points from them.
  bs->dim = dim;
  bs->form = form;
  bs->ctype = header[2];
  bs->m = m;
  bs->n = n;
  bs->rat = rat;

  // Nodes are built run by run as the runs arrive; node0 holds the chain
  // meanwhile so that a failed read releases everything.
  nu_cnode* last = nullptr;
  long long built = 0;
  while (built < total) {
    int run = 0;
    double value = 0.0;
    if (nu_fread_ints(&run, 1, stream) != 1 || nu_fread_doubles(&value, 1, stream) != 1) return -1;
    // Keeping each run within the total means the loop ends with exactly total nodes, which the
    // unchecked pointer steps below rely on.
    if (run < 1 || run > m || built + run > total) return -1;
    // One knot is shared by all nodes of the run; separate knots of equal value would not count as
    // a multiple knot.
    double* knot = nu_bld_knot(value);
    for (int i = 0; i < run; ++i) {
      last = nu_bld_cnd(nullptr, last, nullptr, knot);
      if (!bs->node0) bs->node0 = last;
    }
    built += run;
  }
  nu_cnode* first = bs->node0;
  nu_cnode* node0 = first;
  // For m = 3 and n = 2 there are nodes 0 to 6: node0 is node 2 and noden is node 4, with two
  // nodes outside on each side.
  for (int i = 1; i < m; ++i) node0 = node0->next;
  nu_cnode* noden = node0;
  for (int i = 0; i < n; ++i) noden = noden->next;
  bs->node0 = node0;
  bs->noden = noden;
  bs->node = node0;

  std::vector<double> point;
  // From node0 to the end there are n + m nodes, one for each control point. The point is read
  // before its memory is allocated, so after a failed read Pw is never left with unset numbers.
  for (nu_cnode* c = node0; c; c = c->next) {
    if (!nu__fread_double_array(point, width, stream)) return -1;
    c->Pw = nu_al_dbl(static_cast<int>(width));
    nu_V_copy(point.data(), c->Pw, static_cast<int>(width));
  }
  int boxDim = 0;
  bs->box = nu_box_read(stream, &boxDim);
  // A negative dimension signals that the box could not be read.
  if (boxDim < 0) return -1;
  // A box of another dimension than the spline's cannot be used: dropped,
  // it is rebuilt on the next request.
  if (bs->box && boxDim != dim) nu_db_mmbox(&bs->box, boxDim);
  nu__box_rebuild_read(ob, &bs->box, dim);
  return 0;
}
