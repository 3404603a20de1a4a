/*
 * Arithmetic on bounding boxes given by a min and a max corner: joins, intersections, containment
 * and distance tests, moves, printing, stream input and output, and checks. The caller supplies
 * the dimension, and the loops treat each axis independently. Distances are returned or compared
 * squared, which avoids square roots. In a stream a box is its dimension followed by both corners,
 * with 0 alone for no box, and nu_box_read relies on exactly that layout.
 */
#include "nurbs/core/boxes.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/vectors.h"

#include <algorithm>

// Only the first coordinate is compared, as that is where an empty box is marked.
int nu_q_box_valid(const nu_mmbox* box)
{
  return box && box->min && box->max && box->max[0] >= box->min[0] ? 1 : 0;
}

void nu_box_copy(const nu_mmbox* src, nu_mmbox* dst, int dim)
{
  if (!src || !dst) return;
  nu_V_copy(src->min, dst->min, dim);
  nu_V_copy(src->max, dst->max, dim);
}

// A null box means nothing gathered yet, so the point becomes both corners. A newly built box is
// not treated that way: joining 5 to min 1, max -1 gives 1 to 5. The output may be the input box,
// which lets a caller grow one in place.
void nu_box_V_join(const nu_mmbox* box, const double* point, nu_mmbox* out, int dim)
{
  if (!out || (!box && !point)) return;
  if (!box) {
    nu_V_copy(point, out->min, dim);
    nu_V_copy(point, out->max, dim);
    return;
  }
  if (!point) {
    nu_box_copy(box, out, dim);
    return;
  }
  for (int i = 0; i < dim; ++i) {
    out->min[i] = std::min(point[i], box->min[i]);
    out->max[i] = std::max(point[i], box->max[i]);
  }
}

int nu_box_pt_eps2(const nu_mmbox* box, const double* point, double eps2, int dim)
{
  double sum = 0.0;
  for (int i = 0; i < dim; ++i) {
    double d = 0.0;
    if (point[i] < box->min[i])
      d = box->min[i] - point[i];
    else if (point[i] > box->max[i])
      d = point[i] - box->max[i];
    sum += d * d;
    // The sum can only grow, so the test may stop early. For the box 0 to 1 in two dimensions and
    // the point (4, 5) the gaps are 3 and 4: an eps2 of 25 passes, 24 fails.
    if (sum > eps2) return 0;
  }
  return 1;
}

int nu_tr_box_trn(nu_mmbox* box, const double* vector, int dim)
{
  if (!box || !vector || !box->min || !box->max || dim <= 0) return -1;
  nu_V_ApB(box->min, vector, box->min, dim);
  nu_V_ApB(box->max, vector, box->max, dim);
  return 0;
}

// Each corner x becomes s x + (1 - s) centre, which leaves the centre fixed: with s = 2 and centre
// 1, a corner at 3 moves to 5.
int nu_tr_box_scl(nu_mmbox* box, const double* centre, double s, int dim)
{
  if (!box || !centre || !box->min || !box->max || dim <= 0) return -1;
  nu_V_aApbB(s, box->min, 1.0 - s, centre, box->min, dim);
  nu_V_aApbB(s, box->max, 1.0 - s, centre, box->max, dim);
  return 0;
}

int nu_box_size(const nu_mmbox* box, int dim)
{
  if (!box) return 0;
  int size = static_cast<int>(sizeof(nu_mmbox));
  if (box->min) size += 8 * dim;
  if (box->max) size += 8 * dim;
  return size;
}

namespace {

void printCorner(const char* label, const double* corner, int dim)
{
  nu_printf("%s", label);
  if (!corner)
    nu_printf(" is NULL");
  else
    for (int i = 0; i < dim; ++i) nu_printf(" %10g", corner[i]);
  nu_printf("\n");
}

}  // namespace

int nu_box_print(const nu_mmbox* box, int dim)
{
  if (!box) {
    nu_printf("bounding box is NULL\n");
    return 0;
  }
  printCorner("bounding box min", box->min, dim);
  printCorner("             max", box->max, dim);
  return 0;
}

int nu_box_write(const nu_mmbox* box, int dim, void* stream)
{
  if (!stream) return -1;
  // A null or incomplete box is written as dimension 0 with no corners, and that counts as
  // success.
  int d = (!box || !box->min || !box->max || dim < 0) ? 0 : dim;
  if (nu_fwrite_ints(&d, 1, stream) != 1) return -1;
  if (d == 0) return 0;
  if (nu_fwrite_doubles(box->min, d, stream) != d) return -1;
  if (nu_fwrite_doubles(box->max, d, stream) != d) return -1;
  return 0;
}

// A null result has two meanings, told apart by *dim: -1 for a failed read, 0 for a stream that
// holds no box.
nu_mmbox* nu_box_read(void* stream, int* dim)
{
  int d = 0;
  if (dim) *dim = -1;
  if (nu_fread_ints(&d, 1, stream) != 1) return nullptr;
  if (dim) *dim = 0;
  if (d <= 0) return nullptr;
  std::vector<double> corners;
  // Both corners are read into a temporary first, so a short stream leaves no box to free. The
  // count is formed in 64 bits because 2 * d can exceed an int.
  if (!nu__fread_double_array(corners, 2LL * d, stream)) {
    if (dim) *dim = -1;
    return nullptr;
  }
  nu_mmbox* box = nu_bld_mmbox(d);
  nu_V_copy(corners.data(), box->min, d);
  nu_V_copy(corners.data() + d, box->max, d);
  if (dim) *dim = d;
  return box;
}

void nu__box_rebuild_read(nu_ob* ob, nu_mmbox** box, int dim)
{
  if (!*box) return;
  // The object gets the box its class makes for it, as one built in memory
  // would: an object with nothing to box keeps the empty box its class
  // leaves, so that writing it again gives the box it was read with.
  nu_db_mmbox(box, dim);
  nu_box(ob);
}

#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"

#include <cmath>

void nu_box_box_join(const nu_mmbox* a, const nu_mmbox* b, nu_mmbox* out, int dim)
{
  if (!out || (!a && !b)) return;
  if (!a || !b) {
    nu_box_copy(a ? a : b, out, dim);
    return;
  }
  for (int i = 0; i < dim; ++i) {
    out->min[i] = std::min(a->min[i], b->min[i]);
    out->max[i] = std::max(a->max[i], b->max[i]);
  }
}

// Touching counts as meeting: 0 to 2 and 2 to 5 give 2 to 2. The output is filled axis by axis, so
// after a 0 result its earlier axes may already be overwritten.
int nu_box_box_meet(const nu_mmbox* a, const nu_mmbox* b, nu_mmbox* out, int dim)
{
  if (!a || !b) return 0;
  for (int i = 0; i < dim; ++i) {
    double lo = std::max(b->min[i], a->min[i]), hi = std::min(b->max[i], a->max[i]);
    if (hi < lo) return 0;
    if (out) {
      out->min[i] = lo;
      out->max[i] = hi;
    }
  }
  return 1;
}

// Faces count as inside. The test is written as a negated condition so that a NaN coordinate gives
// 0.
int nu_box_Vin(const double* point, const nu_mmbox* box, int dim)
{
  for (int i = 0; i < dim; ++i)
    if (!(box->min[i] <= point[i] && point[i] <= box->max[i])) return 0;
  return 1;
}

int nu_box_Xin(const nu_mmbox* inner, const nu_mmbox* outer, int dim)
{
  for (int i = 0; i < dim; ++i)
    if (!(outer->min[i] <= inner->min[i] && inner->max[i] <= outer->max[i])) return 0;
  return 1;
}

// On each axis the gap may be at most tol: 0 to 1 and 1.5 to 2 overlap for tol 0.5 but not for
// 0.4.
int nu_box_Xover(const nu_mmbox* a, const nu_mmbox* b, double tol, int dim)
{
  for (int i = 0; i < dim; ++i)
    if (!(b->min[i] - a->max[i] <= tol && a->min[i] - b->max[i] <= tol)) return 0;
  return 1;
}

int nu_box_Xeq(const nu_mmbox* a, const nu_mmbox* b, double tol, int dim)
{
  return nu_q_dist1(a->min, b->min, tol, dim) && nu_q_dist1(a->max, b->max, tol, dim) ? 1 : 0;
}

void nu_pt_mid_box(const nu_mmbox* box, double* out, int dim)
{
  for (int i = 0; i < dim; ++i) out[i] = (box->min[i] + box->max[i]) * 0.5;
}

// Tries every corner and keeps the farthest; on a tie the first one stays. Outside dimensions 2
// and 3, or when all corners coincide with the point, out is left unchanged.
void nu_box_vtx_pt_max(const nu_mmbox* box, const double* point, double* out, int dim)
{
  if (dim < 2 || dim > 3) return;
  double best = 0.0;
  int corners = 1 << dim;
  for (int k = 0; k < corners; ++k) {
    double corner[3], d2 = 0.0;
    for (int i = 0; i < dim; ++i) {
      // The highest bit of k belongs to axis 0 and a set bit picks min: in two dimensions k = 2
      // takes min on the first axis and max on the second.
      bool useMin = (k >> (dim - 1 - i)) & 1;
      corner[i] = useMin ? box->min[i] : box->max[i];
      d2 += (corner[i] - point[i]) * (corner[i] - point[i]);
    }
    if (d2 > best) {
      best = d2;
      nu_V_copy(corner, out, dim);
    }
  }
}

double nu_box_Vld2(const nu_mmbox* box, const double* point, int dim)
{
  double sum = 0.0;
  for (int i = 0; i < dim; ++i) {
    double gap = 0.0;
    if (box->min[i] > point[i])
      gap = box->min[i] - point[i];
    else if (point[i] > box->max[i])
      gap = point[i] - box->max[i];
    sum += gap * gap;
  }
  return sum;
}

// Squared distance between the nearest points, 0 when the boxes touch or overlap. For 0 to 1 and 3
// to 5 the gap is 2, giving 4.
double nu_box_Xld2(const nu_mmbox* a, const nu_mmbox* b, int dim)
{
  double sum = 0.0;
  for (int i = 0; i < dim; ++i) {
    double gap = 0.0;
    if (b->min[i] > a->max[i])
      gap = b->min[i] - a->max[i];
    else if (a->min[i] > b->max[i])
      gap = a->min[i] - b->max[i];
    sum += gap * gap;
  }
  return sum;
}

// Squared distance between the farthest points, from the longer of the two opposed spans on each
// axis: 0 to 1 and 3 to 5 give max(-2, 5) = 5, hence 25.
double nu_box_Xgd2(const nu_mmbox* a, const nu_mmbox* b, int dim)
{
  double sum = 0.0;
  for (int i = 0; i < dim; ++i) {
    double d = std::max(a->max[i] - b->min[i], b->max[i] - a->min[i]);
    sum += d * d;
  }
  return sum;
}

int nu_q_box_x_pln(const double* point, const double* normal, const nu_mmbox* box, double tol)
{
  double c[3], h[3];
  for (int i = 0; i < 3; ++i) {
    c[i] = 0.5 * (box->min[i] + box->max[i]);
    h[i] = box->max[i] - c[i];
  }
  double d = nu_v_difdot(point, c, normal, 3);
  // The half extents projected on the normal give the box's reach from its centre along it. Both
  // this and d scale with the normal's length, so tol is a true distance only for a unit normal.
  double r = std::fabs(normal[0]) * h[0] + std::fabs(normal[1]) * h[1] + std::fabs(normal[2]) * h[2] + tol;
  return -r <= d && d <= r ? 1 : 0;
}

// Clips the segment's parameter range 0 to 1 against the grown box one axis at a time; an empty
// range means a miss. A segment lying exactly in a grown face counts as outside.
int nu_q_box_line(const nu_mmbox* box, const double* p0, const double* p1, int dim, double tol)
{
  double tmin = 0.0, tmax = 1.0;
  for (int i = 0; i < dim; ++i) {
    double lo = box->min[i] - tol, hi = box->max[i] + tol;
    if (p0[i] <= lo && p1[i] <= lo) return 0;
    if (p0[i] >= hi && p1[i] >= hi) return 0;
    double d = p1[i] - p0[i];
    // Nearly parallel to this axis's faces: dividing by d would be unstable, and the tests above
    // have already ruled out a segment wholly to one side.
    if (std::fabs(d) < NU_tol_machsqrt) continue;
    double t1 = (lo - p0[i]) / d, t2 = (hi - p0[i]) / d;
    // A falling coordinate meets hi first: from 3 to -1 against 0 to 1, t1 is 0.75 and t2 is 0.5,
    // so it enters at 0.5.
    double enter = d >= 0.0 ? t1 : t2, leave = d >= 0.0 ? t2 : t1;
    if (enter > tmax || leave < tmin) return 0;
    tmin = std::max(tmin, enter);
    tmax = std::min(tmax, leave);
  }
  return 1;
}

// A null box passes. At dimension 0 the arrays must be absent, otherwise both must be present. A
// newly built box gives 6, since its corners are reversed.
int nu_box_check(const nu_mmbox* box, int dim)
{
  if (!box) return 0;
  if (dim < 0) return 1;
  if (dim == 0) return box->min ? 2 : (box->max ? 3 : 0);
  if (!box->min) return 4;
  if (!box->max) return 5;
  for (int i = dim - 1; i >= 0; --i)
    if (box->max[i] < box->min[i]) return 6;
  return 0;
}

int nu_box_compare(const nu_mmbox* a, const nu_mmbox* b, int dim)
{
  if (!a || !b || dim == 0) return 0;
  if (dim < 0) return 3;
  // The tolerance is 1% of the first box's diagonal, squared: a diagonal of 100 gives 0.0001 *
  // 10000 = 1. Swapping the arguments can therefore change the answer.
  double tol2 = 0.0001 * nu_v_dist2(a->max, a->min, dim);
  if (!nu_q_dist2(a->min, b->min, tol2, dim)) return 4;
  if (!nu_q_dist2(a->max, b->max, tol2, dim)) return 5;
  return 0;
}
