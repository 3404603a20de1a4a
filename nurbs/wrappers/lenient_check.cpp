#include "nurbs/wrappers/lenient_check.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/brep_navigation.h"
#include "nurbs/wrappers/check_report.h"

namespace zeNU {
namespace {

// The report the kernel's check callbacks feed, or null.
nuCheckInfo* collecting = nullptr;

void forwardPreCheck(nu_ob* ob)
{
  if (collecting) collecting->preCheck(ob);
}

void forwardPostCheck(nu_ob* ob, int code)
{
  if (collecting) collecting->postCheck(ob, code);
}

// Makes info the collecting report for the scope when none is collecting
// yet, so nested overloads add to the outer report.
class ReportScope {
public:
  explicit ReportScope(nuCheckInfo* info) : installed_(info && !collecting)
  {
    if (!installed_) return;
    collecting = info;
    nu_check_set_callbacks(forwardPreCheck, forwardPostCheck);
  }
  ~ReportScope()
  {
    if (!installed_) return;
    nu_check_set_callbacks(nullptr, nullptr);
    collecting = nullptr;
  }
  ReportScope(const ReportScope&) = delete;
  ReportScope& operator=(const ReportScope&) = delete;

private:
  bool installed_;
};

// Suspends the collecting report for the scope: the checks that decide
// whether a code is forgiven are not part of the report.
class WithoutReport {
public:
  WithoutReport() : saved_(collecting) { collecting = nullptr; }
  ~WithoutReport() { collecting = saved_; }
  WithoutReport(const WithoutReport&) = delete;
  WithoutReport& operator=(const WithoutReport&) = delete;

private:
  nuCheckInfo* saved_;
};

// The kernel's check under the allowances of the lenient check.
int kernelCheck(nu_ob* ob)
{
  int (*const allowances[])(int) = {nu_o_check_allow_srf_kinks, nu_o_check_allow_edge_kinks,
                                    nu_o_check_allow_pedge_kinks, nu_o_check_allow_empty_face_boundaries,
                                    nu_o_check_allow_bad_normals};
  for (auto allow : allowances) allow(1);
  // The counter stops at 0: raise it again only when lowering took one off.
  const bool lowered = nu_o_check_edge_srf_tolerance_allowed() > 0;
  nu_o_check_allow_edge_srf_tolerance(0);
  const int result = ::nu_check(ob);
  for (auto allow : allowances) allow(0);
  if (lowered) nu_o_check_allow_edge_srf_tolerance(1);
  return result;
}

// True when every member of the ring from first passes its lenient check.
template <class T>
bool allPass(T* first)
{
  WithoutReport quiet;
  for (T* m : nu_ring::members(first))
    if (nu_check(m) != 0) return false;
  return true;
}

// A 3-D edge made of degree-1 splines only.
bool polylineEdge(const nu_tedge* te)
{
  nu_ob* edge = nu_edge_of_te(te);
  if (!edge) return false;
  const std::vector<nu_spline*> splines = nu__splines_of(edge);
  if (splines.empty()) return false;
  for (const nu_spline* bs : splines)
    if (bs->m != 1) return false;
  return true;
}

}  // namespace

int nu_check(nu_spline* bs, nuCheckInfo* info)
{
  ReportScope scope(info);
  const int result = kernelCheck(O(bs));
  if (result == 31) return 0;
  if (result == 27) {
    if (bs->form == 0) return 0;
    const nu_mmbox* box = bs->form == 1 ? nu_box(O(bs)) : nullptr;
    if (box && nu_v_dist(box->min, box->max, bs->dim) < NU_tol_dist) return 0;
  }
  return result;
}

int nu_check(nu_curve* crv, nuCheckInfo* info)
{
  ReportScope scope(info);
  nu_o_check_bs_G1_off();
  const int result = kernelCheck(O(crv));
  nu_o_check_bs_G1_on();
  return result;
}

int nu_check(nu_surface* s, nuCheckInfo* info)
{
  ReportScope scope(info);
  const int result = kernelCheck(O(s));
  return result == 51 || result == 55 ? 0 : result;
}

int nu_check(nu_tedge* te, nuCheckInfo* info)
{
  ReportScope scope(info);
  const int result = kernelCheck(O(te));
  return result == 35 && polylineEdge(te) ? 0 : result;
}

int nu_check(nu_boundary* b, nuCheckInfo* info)
{
  ReportScope scope(info);
  const int result = kernelCheck(O(b));
  return result == 2 && allPass(b->te0) ? 0 : result;
}

int nu_check(nu_face* f, nuCheckInfo* info)
{
  ReportScope scope(info);
  const int result = kernelCheck(O(f));
  if (result == 14) return 0;
  if (result == 2 && allPass(f->ob)) return 0;
  if (result == 11 && f->srf) {
    WithoutReport quiet;
    if (nu_check(f->srf) == 0) return 0;
  }
  return result;
}

int nu_check(nu_shell* s, nuCheckInfo* info)
{
  ReportScope scope(info);
  const int result = kernelCheck(O(s));
  if (result == 12) return 0;
  if ((result == 2 || result == 16) && allPass(s->face)) return 0;
  return result;
}

}  // namespace zeNU
