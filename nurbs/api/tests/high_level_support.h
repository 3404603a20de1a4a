#pragma once
// Support of the high-level interface tests: a kernel test that puts every
// setting of the interface and the kernel tolerances it writes back as
// they were, and small helpers over the objects the functions hand back.

#include "nurbs/api/high_level_frame.h"
#include "nurbs/api/tolerances.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/lines.h"
#include "testing/kernel_test_support.h"

#include <array>
#include <cmath>
#include <vector>

namespace nurbs_test {

class HighLevelTest : public KernelTest {
protected:
  void SetUp() override
  {
    KernelTest::SetUp();
    kernel_ = {NU_tol_dist, NU_tol_dist2, NU_tol_dist10, NU_tol_parall, NU_tol_ortho, NU_tol_ortho2};
    Nu_get_fitting_tolerance(&fitting_);
    Nu_get_object_tolerance(&object_);
    Nu_get_angle_tolerance(&angle_);
    NUI_getFittingTolerance(&nuiFitting_);
    NUI_getObjectTolerance(&nuiObject_);
  }
  void TearDown() override
  {
    // The widest fitting tolerance first, so that any object tolerance is
    // accepted again.
    Nu_set_fitting_tolerance(1e9);
    Nu_set_object_tolerance(object_);
    Nu_set_fitting_tolerance(fitting_);
    Nu_set_angle_tolerance(angle_);
    NUI_setObjectTolerance(nuiObject_, 1);
    NUI_setFittingTolerance(nuiFitting_, 1);
    NU_tol_dist = kernel_[0];
    NU_tol_dist2 = kernel_[1];
    NU_tol_dist10 = kernel_[2];
    NU_tol_parall = kernel_[3];
    NU_tol_ortho = kernel_[4];
    NU_tol_ortho2 = kernel_[5];
    KernelTest::TearDown();
  }

private:
  std::array<double, 6> kernel_{};
  double fitting_ = 0, object_ = 0, angle_ = 0, nuiFitting_ = 0, nuiObject_ = 0;
};

// Deletes the object and clears the pointer.
inline void drop(nu_ob*& ob) { nu_delete(&ob); }

inline nu_list* newList() { return reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID)); }

// A list owning the objects in order.
inline nu_ob* listOf(const std::vector<nu_ob*>& objects, int owned = 1)
{
  nu_list* list = newList();
  for (nu_ob* ob : objects) nu_add_link(list, ob, owned);
  return O(list);
}

inline std::vector<nu_ob*> membersOf(nu_ob* ob)
{
  nu_list* list = reinterpret_cast<nu_list*>(ob);
  std::vector<nu_ob*> out;
  nu_link* k = list->link0;
  for (int i = 0; i < list->length; ++i, k = k->next) out.push_back(k->object);
  return out;
}

using Point3 = std::array<double, 3>;

// The point of a one-parameter object at t (coordinates past its dimension
// 0).
inline Point3 at(nu_ob* crv, double t)
{
  double P[8] = {};
  nu_eval1_0(t, crv, P);
  return {P[0], P[1], P[2]};
}

// The point of a two-parameter object at (u, v).
inline Point3 surfaceAt(nu_ob* srf, double u, double v)
{
  double P[8] = {};
  nu_eval2_0(u, v, srf, P);
  return {P[0], P[1], P[2]};
}

// The domain of a two-parameter object: umin, vmin, umax, vmax.
inline std::array<double, 4> domain2Of(nu_ob* srf)
{
  std::array<double, 4> d{};
  nu_domain(srf, d.data());
  return d;
}

inline std::array<double, 2> domainOf(nu_ob* ob)
{
  double d[2] = {0, 0};
  nu_domain(ob, d);
  return {d[0], d[1]};
}

// The straight line from a to b on [0, 1].
inline nu_ob* line3(Point3 a, Point3 b) { return O(nu_crv_line_t2pt(0, 1, a.data(), b.data(), 3)); }
// The same as a lone spline.
inline nu_spline* lineSpline(Point3 a, Point3 b) { return nu_bs_line_t2pt(0, 1, a.data(), b.data(), 3); }

// While alive, the check of class id finds a flaw in every object.
class FailingCheck {
public:
  explicit FailingCheck(int id) : record_(nu_get_class_record(id)), saved_(record_->check)
  {
    record_->check = [](nu_ob*) { return 5; };
  }
  ~FailingCheck() { record_->check = saved_; }
  FailingCheck(const FailingCheck&) = delete;
  FailingCheck& operator=(const FailingCheck&) = delete;

private:
  nu_class_record* record_;
  int (*saved_)(nu_ob*);
};

inline double distance(const Point3& a, const Point3& b)
{
  double s = 0;
  for (int k = 0; k < 3; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return std::sqrt(s);
}

}  // namespace nurbs_test
