/*
 * Fits the 3-D image of a tedge's pcurve over its domain, then boxes, writes and frees it.
 */
#include "tessellator/pushed_forward_curves.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parametric.h"
#include "nurbs/project/pushforward.h"

namespace zeTess {
namespace {

constexpr double pushforwardTolerance = 0.01;
constexpr int pushforwardDepth = 5;

}  // namespace

void writePushedForward(nu_tedge* te, nu_surface* srf, std::FILE* file)
{
  double dom[2];
  // Starts null, so a fit that makes no curve is recognised by the pointer.
  nu_spline* image = nullptr;
  if (!te || !te->pedge || !srf || nu_domain(te->pedge, dom) != 0) return;
  jxw_pushforward(te->pedge, srf, dom[0], nullptr, nullptr, dom[1], nullptr, nullptr, pushforwardTolerance,
                  pushforwardDepth, &image);
  if (!image) return;
  nu_ob* ob = O(image);
  nu_box(ob);
  nu_write(ob, file);
  // The image belongs to this function, so it is freed once written.
  nu_delete(&ob);
}

}  // namespace zeTess
