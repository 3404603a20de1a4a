#include "nurbs/core/boxes.h"

#include "nurbs/core/object_file.h"
#include "nurbs/core/vectors.h"

#include <algorithm>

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
  int d = (!box || !box->min || !box->max || dim < 0) ? 0 : dim;
  if (nu_fwrite_ints(&d, 1, stream) != 1) return -1;
  if (d == 0) return 0;
  if (nu_fwrite_doubles(box->min, d, stream) != d) return -1;
  if (nu_fwrite_doubles(box->max, d, stream) != d) return -1;
  return 0;
}

nu_mmbox* nu_box_read(void* stream, int* dim)
{
  int d = 0;
  if (dim) *dim = -1;
  if (nu_fread_ints(&d, 1, stream) != 1) return nullptr;
  if (dim) *dim = 0;
  if (d <= 0) return nullptr;
  std::vector<double> corners;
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
