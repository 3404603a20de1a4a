// Iso-parameter lines of a face's surface clipped to the face: crossings
// of the line with the loops, then the surface's iso-spline trimmed to the
// inside pieces.

#include "nurbs/brep/face_iso_curves.h"

#include "nurbs/brep/boundary_rays.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/surfaces/iso_curves.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

// The values of a crossing or contact list in ascending order.
std::vector<double> valuesOf(const nu_cp_list* list)
{
  std::vector<double> out;
  if (!list) return out;
  const nu_cpoint* p = list->cp1;
  for (int i = 0; p && i < list->n; ++i, p = p->next) out.push_back(p->P[0]);
  return out;
}

// The line's crossings (and contacts) with the loops: false with the
// status set when a crossing could not be settled.
bool lineCrossings(int dir, double x, nu_boundary* bnd, std::vector<double>* cross, std::vector<double>* contact,
                   int* status)
{
  nu_cp_list* crossList = nullptr;
  nu_cp_list* contactList = nullptr;
  int flag = 0;
  if (dir == 0)
    nu_x_bnd_rayu(x, bnd, &crossList, &contactList, &flag);
  else
    nu_x_bnd_rayv(x, bnd, &crossList, &contactList, &flag);
  *cross = valuesOf(crossList);
  *contact = valuesOf(contactList);
  nu_db_cpl(&crossList);
  nu_db_cpl(&contactList);
  if (flag) *status = 1;
  return flag == 0;
}

// The surface's iso-spline along the line.
nu_spline* isoSpline(int dir, double x, nu_surface* srf)
{
  return dir == 0 ? nu_bs_srf_u(x, srf, nullptr) : nu_bs_srf_v(x, srf, nullptr);
}

void dropSpline(nu_spline* bs)
{
  nu_ob* ob = O(bs);
  nu_delete(&ob);
}

// x moved onto a knot of the spline lying within NU_tol_knot.
double snapToKnot(double x, const nu_spline* bs)
{
  for (const nu_cnode* c = bs->node0; c; c = c->next) {
    if (std::fabs(*c->t - x) < NU_tol_knot) return *c->t;
    if (c == bs->noden) break;
  }
  return x;
}

// The pieces [a, b] of the iso-spline, collected in order into a curve.
class PieceCollector {
public:
  explicit PieceCollector(nu_spline* iso) : iso_(iso) {}
  void add(double a, double b)
  {
    a = snapToKnot(a, iso_);
    b = snapToKnot(b, iso_);
    if (b - a < NU_tol_knot) return;
    nu_spline* piece = nu_bs_trim(a, b, iso_);
    if (!piece) return;
    nu_ring::appendToRing(first_, piece);
    ++count_;
  }
  // The curve of the pieces (null for none); the collector is emptied.
  nu_curve* take()
  {
    if (!first_) return nullptr;
    nu_curve* crv = nu_bld_crv(first_->dim);
    crv->bs0 = crv->bs = first_;
    crv->nbs = count_;
    crv->form = -2;
    first_ = nullptr;
    count_ = 0;
    return crv;
  }

private:
  nu_spline* iso_;
  nu_spline* first_ = nullptr;
  int count_ = 0;
};

bool surfaceHasLine(int dir, double x, nu_surface* srf)
{
  double d[4];
  if (nu_domain(O(srf), d) != 0) return false;
  return dir == 0 ? nu_find_snode(x, d[1], srf) != 0 : nu_find_snode(d[0], x, srf) != 0;
}

nu_curve* insideIsoCurve(int dir, double x, nu_surface* srf, nu_boundary* bnd, int* status)
{
  if (!srf || !bnd || !surfaceHasLine(dir, x, srf)) return nullptr;
  std::vector<double> cross, contact;
  if (!lineCrossings(dir, x, bnd, &cross, &contact, status)) return nullptr;
  if (cross.size() < 2) return nullptr;
  nu_spline* iso = isoSpline(dir, x, srf);
  if (!iso) return nullptr;
  PieceCollector pieces(iso);
  for (std::size_t k = 0; k + 1 < cross.size(); k += 2) pieces.add(cross[k], cross[k + 1]);
  dropSpline(iso);
  return pieces.take();
}

// ---- the line with its stretches along the loops --------------------------

// A value of the line with the state before and after it: -1 outside, 1
// inside, 0 on a loop, 2 past the end of the line's domain.
struct Mark {
  double value;
  int before, after;
};

std::vector<Mark> crossingMarks(const std::vector<double>& cross)
{
  std::vector<Mark> marks;
  for (std::size_t k = 0; k < cross.size(); ++k)
    marks.push_back(k % 2 == 0 ? Mark{cross[k], -1, 1} : Mark{cross[k], 1, -1});
  return marks;
}

// Enters a stretch [a, b] along a loop: marks within NU_tol_knot of its
// ends are reused, the states outside the stretch kept.
void mergeStretch(std::vector<Mark>& marks, double a, double b)
{
  auto find = [&](double x) {
    for (std::size_t k = 0; k < marks.size(); ++k)
      if (std::fabs(marks[k].value - x) < NU_tol_knot) return static_cast<int>(k);
    return -1;
  };
  auto insertAt = [&](double x, int before, int after) {
    std::size_t k = 0;
    while (k < marks.size() && marks[k].value < x) ++k;
    marks.insert(marks.begin() + static_cast<std::ptrdiff_t>(k), Mark{x, before, after});
  };
  auto stateBefore = [&](double x) {
    int state = -1;
    for (const Mark& m : marks)
      if (m.value < x) state = m.after;
    return state;
  };
  auto stateAfter = [&](double x) {
    for (const Mark& m : marks)
      if (m.value > x) return m.before;
    return -1;
  };
  if (int k = find(a); k >= 0)
    marks[static_cast<std::size_t>(k)].after = 0;
  else
    insertAt(a, stateBefore(a), 0);
  if (int k = find(b); k >= 0)
    marks[static_cast<std::size_t>(k)].before = 0;
  else
    insertAt(b, 0, stateAfter(b));
}

void closeEnds(std::vector<Mark>& marks, double s0, double s1)
{
  if (marks.empty() || marks.front().value > s0 + NU_tol_knot) {
    marks.insert(marks.begin(), Mark{s0, 2, -1});
  } else {
    marks.front().value = s0;
    marks.front().before = 2;
  }
  if (marks.back().value < s1 - NU_tol_knot) {
    marks.push_back(Mark{s1, -1, 2});
  } else {
    marks.back().value = s1;
    marks.back().after = 2;
  }
}

// Every run from a mark after which the line is inside or on a loop to the
// next mark after which it is outside or past the end.
void collectKept(const std::vector<Mark>& marks, PieceCollector& pieces)
{
  std::size_t k = 0;
  while (k < marks.size()) {
    if (marks[k].after != 0 && marks[k].after != 1) {
      ++k;
      continue;
    }
    std::size_t j = k + 1;
    while (j < marks.size() && marks[j].after != -1 && marks[j].after != 2) ++j;
    if (j == marks.size()) break;
    pieces.add(marks[k].value, marks[j].value);
    k = j;
  }
}

}  // namespace

nu_curve* nu_crv_uface(double u, nu_surface* srf, nu_boundary* bnd, int* status)
{
  return insideIsoCurve(0, u, srf, bnd, status);
}

nu_curve* nu_crv_vface(double v, nu_surface* srf, nu_boundary* bnd, int* status)
{
  return insideIsoCurve(1, v, srf, bnd, status);
}

nu_curve* nu_crv_u_v_face_all(double t, nu_surface* srf, nu_boundary* bnd, int direction, int* status)
{
  const int dir = direction == 0 ? 0 : 1;
  if (!srf || !bnd) return nullptr;
  nu_spline* iso = isoSpline(dir, t, srf);
  if (!iso) return nullptr;
  const double s0 = *iso->node0->t, s1 = *iso->noden->t;
  std::vector<double> cross, contact;
  nu_curve* result = nullptr;
  if (lineCrossings(dir, t, bnd, &cross, &contact, status)) {
    std::vector<Mark> marks = crossingMarks(cross);
    for (std::size_t k = 0; k + 1 < contact.size(); k += 2) mergeStretch(marks, contact[k], contact[k + 1]);
    closeEnds(marks, s0, s1);
    PieceCollector pieces(iso);
    collectKept(marks, pieces);
    result = pieces.take();
  }
  dropSpline(iso);
  return result;
}
