#pragma once
// A point list (NU_CP_LIST) built from plain coordinates for the kernel
// tests, destroyed with the fixture.

#include "nurbs/core/point_records.h"

#include <initializer_list>
#include <vector>

namespace nurbs_test {

class PointList {
public:
  PointList(int dim, const std::vector<std::vector<double>>& points)
  {
    list_ = nu_bld_cpl(nullptr, nullptr, static_cast<int>(points.size()), dim);
    nu_cpoint* p = list_->cp1;
    for (const auto& point : points) {
      for (int k = 0; k < dim; ++k) p->P[k] = point[static_cast<std::size_t>(k)];
      p = p->next;
    }
  }
  ~PointList() { nu_db_cpl(&list_); }
  PointList(const PointList&) = delete;
  PointList& operator=(const PointList&) = delete;
  nu_cp_list* get() const { return list_; }

private:
  nu_cp_list* list_ = nullptr;
};

}  // namespace nurbs_test
