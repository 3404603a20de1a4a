// Printing and object-file fields of NU_SURFACE. The reader takes every
// field, knot run and control point from the stream before it builds the
// grid, so a count that the bytes do not back allocates nothing.

#include "nurbs/classes/spline_class.h"
#include "nurbs/classes/surface_class.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/surface_grid.h"
#include "nurbs/core/vectors.h"

#include <climits>
#include <vector>

namespace {

const char* typeName(int stype)
{
  switch (stype) {
  case 0: return "nothing special";
  case 1: return "PLANE";
  case 2: return "CYLINDER";
  case 3: return "CONE";
  case 4: return "SPHERE";
  case 5: return "TORUS";
  case 6: return "SRF_REV";
  case 7: return "SRF_TAB_CYL";
  case 8: return "SRF_RULED";
  case 9: return "SRF_GEN_QUAD";
  case 10: return "SRF_C2_CUBIC";
  case 21: return "PLNQUAD";
  case 30: return "TRISRF";
  case 101: return "POWER";
  case 102: return "POWER01";
  case 103: return "BEZIER";
  case 104: return "BEZIER01";
  case 105: return "POWER_STD";
  default: return "?UNKNOWN?";
  }
}

// Every string carries the closing bracket and the line end, since the caller's format opens the
// bracket and stops at the name.
const char* poleName(int pole, bool u)
{
  switch (pole) {
  case 0: return u ? "umin and umax edges nonsingular)\n" : "vmin and vmax edges nonsingular)\n";
  case 1: return u ? "umin edge singular)\n" : "vmin edge singular)\n";
  case 2: return u ? "umax edge singular)\n" : "vmax edge singular)\n";
  case 3: return u ? "umin and umax edges singular)\n" : "vmin and vmax edges singular)\n";
  default: return "Illegal value)\n";
  }
}

// Prints the runs of `total` nodes from first along the direction; false
// when the line is short.
bool printRuns(const nu_snode* first, int total, bool u)
{
  int done = 0, entries = 0;
  const nu_snode* c = first;
  while (done < total) {
    if (!c) {
      if (entries % 5 != 0) nu_printf("\n");
      nu_printf(u ? "Not enough u knots\n" : "Not enough v knots\n");
      return false;
    }
    int run = 1;
    const nu_snode* end = c;
    // Nodes of one multiple knot share a single double, so a run is found by comparing pointers,
    // not values; two separate doubles of equal value print as two entries. The last test cuts the
    // run at total.
    while (nu_snode_next(end, u) && nu_snode_knot(nu_snode_next(end, u), u) == nu_snode_knot(c, u) &&
           done + run < total) {
      end = nu_snode_next(end, u);
      ++run;
    }
    const double* k = nu_snode_knot(c, u);
    nu_printf("(%d) %g", run, k ? *k : 0.0);
    ++entries;
    nu_printf(entries % 5 == 0 ? "\n" : "   ");
    done += run;
    c = nu_snode_next(end, u);
  }
  if (entries % 5 != 0) nu_printf("\n");
  return true;
}

// The knot runs of one direction from its first node: (multiplicity,
// value) pairs covering exactly `total` nodes, none longer than the degree.
bool collectRuns(const nu_snode* first, int total, int degree, bool u, std::vector<int>& counts,
                 std::vector<double>& values)
{
  int covered = 0;
  for (const nu_snode* c = first; c && covered < total;) {
    if (!nu_snode_knot(c, u)) return false;
    int run = 1;
    const nu_snode* end = c;
    // A run is not cut at total here, so one that reaches past it leaves covered above total and
    // the final comparison fails.
    while (nu_snode_next(end, u) && nu_snode_knot(nu_snode_next(end, u), u) == nu_snode_knot(c, u)) {
      end = nu_snode_next(end, u);
      ++run;
    }
    if (run > degree) return false;
    counts.push_back(run);
    values.push_back(*nu_snode_knot(c, u));
    covered += run;
    c = nu_snode_next(end, u);
  }
  return covered == total;
}

// Reads knot runs covering exactly total lines; false on a short read or a
// run outside 1 .. degree or past the total.
bool readRuns(void* stream, long long total, int degree, std::vector<int>& counts,
              std::vector<double>& values)
{
  long long covered = 0;
  while (covered < total) {
    int run = 0;
    double value = 0.0;
    if (nu_fread_ints(&run, 1, stream) != 1 || nu_fread_doubles(&value, 1, stream) != 1) return false;
    // A run of at least 1 moves covered forward, so the loop ends; covered is a long long, so
    // adding a run cannot wrap.
    if (run < 1 || run > degree || covered + run > total) return false;
    counts.push_back(run);
    values.push_back(value);
    covered += run;
  }
  return true;
}

}  // namespace

// Level 0 prints nothing, 1 the scalar fields, 2 adds the box and the knot runs, and any other
// level the control points as well.
int nu__surface_print(nu_ob* ob, int level)
{
  nu_surface* s = as<nu_surface>(ob);
  if (level == 0) return 0;
  nu_printf("dimension: %d\n", s->dim);
  nu_printf("u degree %d  u spans %d\n", s->mu, s->nu);
  nu_printf("v degree %d  v spans %d\n", s->mv, s->nv);
  nu_printf("->ratu  %d  (%s", s->ratu, nu__rat_name(s->ratu));
  nu_printf("->ratv  %d  (%s", s->ratv, nu__rat_name(s->ratv));
  nu_printf("surface type: %d (%s)\n", s->stype, typeName(s->stype));
  // A form of -2 borrows the name of form 3, while the number printed stays -2.
  nu_printf("->formu %d  (%s", s->formu, nu__form_name(s->formu == -2 ? 3 : s->formu));
  nu_printf("->formv %d  (%s", s->formv, nu__form_name(s->formv == -2 ? 3 : s->formv));
  nu_printf("->poleu %d  (%s", s->poleu, poleName(s->poleu, true));
  nu_printf("->polev %d  (%s", s->polev, poleName(s->polev, false));
  if (level == 1) return 0;

  if (s->box) nu_box_print(s->box, s->dim);
  if (!s->node0) return 0;
  nu_snode* first = nu_srf_first_node(s);
  if (!first) {
    nu_printf("This surface data structure contains errors.\n");
    return -1;
  }
  nu_printf("u knot vector (multiplicity) value\n");
  // A direction with n spans of degree m has n + 2m - 1 knots: degree 3 with 2 spans gives 7,
  // which print as runs of 3, 1 and 3 when the end knots have full multiplicity.
  if (!printRuns(first, s->nu + 2 * s->mu - 1, true)) return -1;
  nu_printf("v knot vector (multiplicity) value\n");
  if (!printRuns(first, s->nv + 2 * s->mv - 1, false)) return -1;
  if (level == 2) return 0;

  nu_printf("\nControl points\n\n");
  const int width = nu_srf_width(s), columns = s->nu + s->mu;
  for (int j = s->nv + s->mv - 1; j >= 0; --j) {
    nu_snode* row = nu_snode_step(s->node0, 0, j);
    if (!row) continue;
    for (int i = 0; i < columns; ++i) nu_printf("(%3d,%3d )  ", i, j);
    nu_printf("\n");
    for (int x = 0; x < width; ++x) {
      nu_snode* n = row;
      for (int i = 0; i < columns && n; ++i, n = n->unext) nu_printf("%10g  ", n->Pw ? n->Pw[x] : 0.0);
      nu_printf("\n");
    }
    nu_printf("\n");
  }
  return 0;
}

// Checks the fields and gathers every run and point before the first byte goes out, so a surface
// refused for its contents leaves the stream as it was.
int nu__surface_write(nu_ob* ob, void* stream)
{
  nu_surface* s = as<nu_surface>(ob);
  // Forms outside 0 .. 2 are refused: the reader could not take them back.
  if (s->dim < 1 || s->formu < 0 || s->formu > 2 || s->formv < 0 || s->formv > 2 || s->mu < 1 ||
      s->mv < 1 || s->nu < 1 || s->nv < 1 || s->ratu < -1 || s->ratu > 1 || s->ratv < -1 ||
      s->ratv > 1 || s->poleu < 0 || s->poleu > 3 || s->polev < 0 || s->polev > 3 || !s->node0 ||
      !s->noden)
    return -1;
  std::vector<int> uCounts, vCounts;
  std::vector<double> uValues, vValues;
  // The knots start mu - 1 nodes before node0; for degree 3 that is a step of -2.
  const nu_snode* uFirst = nu_snode_step(s->node0, 1 - s->mu, 0);
  const nu_snode* vFirst = nu_snode_step(s->node0, 0, 1 - s->mv);
  if (!uFirst || !vFirst || !collectRuns(uFirst, s->nu + 2 * s->mu - 1, s->mu, true, uCounts, uValues) ||
      !collectRuns(vFirst, s->nv + 2 * s->mv - 1, s->mv, false, vCounts, vValues))
    return -1;
  const int width = nu_srf_width(s);
  std::vector<const double*> points;
  const nu_snode* row = s->node0;
  // A row or node that runs out turns into null and is caught by the test below, so a short grid
  // is refused instead of being read past its end.
  for (int j = 0; j < s->nv + s->mv; ++j, row = row ? row->vnext : nullptr) {
    const nu_snode* n = row;
    for (int i = 0; i < s->nu + s->mu; ++i, n = n ? n->unext : nullptr) {
      if (!n || !n->Pw) return -1;
      points.push_back(n->Pw);
    }
  }
  // The reader picks these up by position, so the order here and the indices there must change
  // together.
  const int header[12] = {s->dim, s->formu, s->formv, s->stype, s->mu,    s->mv,
                          s->nu,  s->nv,    s->ratu,  s->ratv,  s->poleu, s->polev};
  if (nu_fwrite_ints(header, 12, stream) != 12) return -1;
  // The u runs go first, then the v runs. No run count is stored: the reader stops when the runs
  // add up to the knot total it derives from the header.
  for (int d = 0; d < 2; ++d) {
    const std::vector<int>& counts = d == 0 ? uCounts : vCounts;
    const std::vector<double>& values = d == 0 ? uValues : vValues;
    for (std::size_t k = 0; k < counts.size(); ++k)
      if (nu_fwrite_ints(&counts[k], 1, stream) != 1 || nu_fwrite_doubles(&values[k], 1, stream) != 1)
        return -1;
  }
  for (const double* p : points)
    if (nu_fwrite_doubles(p, width, stream) != width) return -1;
  return nu_box_write(s->box, s->dim, stream);
}

// All reading and checking comes before the first store into s, so a failed read leaves the
// surface's fields untouched.
int nu__surface_read(void* stream, nu_ob* ob)
{
  nu_surface* s = as<nu_surface>(ob);
  int h[12];
  if (nu_fread_ints(h, 12, stream) != 12) return -1;
  const int dim = h[0], formu = h[1], formv = h[2], mu = h[4], mv = h[5], nu = h[6], nv = h[7];
  const int ratu = h[8], ratv = h[9], poleu = h[10], polev = h[11];
  if (dim < 1 || formu < 0 || formu > 2 || formv < 0 || formv > 2 || mu < 1 || mv < 1 ||
      mu > NU_FILE_MAX_DEGREE || mv > NU_FILE_MAX_DEGREE || nu < 1 || nv < 1 || ratu < -1 || ratu > 1 ||
      ratv < -1 || ratv > 1 || poleu < 0 || poleu > 3 || polev < 0 || polev > 3)
    return -1;
  // Counted in long long, as ints near INT_MAX would overflow in the sum before the limit test
  // sees them.
  const long long columns = static_cast<long long>(nu) + 2LL * mu - 1;
  const long long rows = static_cast<long long>(nv) + 2LL * mv - 1;
  const long long width = static_cast<long long>(dim) + (ratu || ratv ? 1 : 0);
  const long long points = (static_cast<long long>(nu) + mu) * (static_cast<long long>(nv) + mv);
  // Dividing INT_MAX by width, which is at least 1, avoids the product. A bicubic rational patch
  // in space has 16 points of width 4, so 64 doubles.
  if (columns > INT_MAX || rows > INT_MAX || width > INT_MAX || points > INT_MAX / width) return -1;

  std::vector<int> uCounts, vCounts;
  std::vector<double> uValues, vValues, coordinates;
  if (!readRuns(stream, columns, mu, uCounts, uValues) || !readRuns(stream, rows, mv, vCounts, vValues))
    return -1;
  if (!nu__fread_double_array(coordinates, points * width, stream)) return -1;
  int boxDim = 0;
  nu_mmbox* box = nu_box_read(stream, &boxDim);
  // A negative boxDim is the sign of a failed box read; a null box alone is not an error.
  if (boxDim < 0) return -1;
  // A box of another dimension than the surface's cannot be used: dropped,
  // it is rebuilt on the next request.
  if (box && boxDim != dim) nu_db_mmbox(&box, boxDim);

  s->dim = dim;
  s->formu = formu;
  s->formv = formv;
  s->stype = h[3];
  s->mu = mu;
  s->mv = mv;
  s->nu = nu;
  s->nv = nv;
  s->ratu = ratu;
  s->ratv = ratv;
  s->poleu = poleu;
  s->polev = polev;
  s->box = box;
  // The grid is built from the degrees and span counts just stored, so it has to follow them; the
  // knots and points are filled in below.
  nu__srf_build_grid(s, false);
  nu_snode* first = nu_srf_first_node(s);
  for (int d = 0; d < 2; ++d) {
    const bool u = d == 0;
    const std::vector<int>& counts = u ? uCounts : vCounts;
    const std::vector<double>& values = u ? uValues : vValues;
    nu_snode* line = first;
    for (std::size_t k = 0; k < counts.size(); ++k) {
      // One double per run, shared by every node on all of the run's lines. The pointer
      // comparisons in collectRuns and printRuns depend on this sharing: with a double per node,
      // one triple knot would read as three single ones.
      double* knot = nu_al_dbl(1);
      *knot = values[k];
      for (int m = 0; m < counts[k]; ++m, line = nu_snode_next(line, u))
        for (nu_snode* n = line; n; n = nu_snode_next(n, !u)) (u ? n->u : n->v) = knot;
    }
  }
  // Same order as the writer: u along a row, rows upward from node0. Of the nu + 2mu - 1 lines,
  // the mu - 1 before node0 get no points from the stream, which leaves nu + mu per row.
  const double* p = coordinates.data();
  for (nu_snode* row = s->node0; row; row = row->vnext)
    for (nu_snode* n = row; n; n = n->unext, p += width) nu_V_copy(p, n->Pw, static_cast<int>(width));
  s->node = s->node0;
  nu__box_rebuild_read(ob, &s->box, dim);
  return 0;
}
