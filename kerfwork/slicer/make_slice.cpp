#include "kerfwork/slicer/make_slice.h"

#include "kerfwork/base/parallel_for.h"
#include "kerfwork/geom/lines_to_polygons.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/split_polygons.h"

#include <vector>

namespace kerfwork::slicer {

bool cross_section(const triangle_tree_t& tree, const vec_t<3>& point, const vec_t<3>& normal,
                   const vec_t<3>& x_axis, const vec_t<3>& y_axis, polys_t& region)
{
  std::vector<segment3_t> cut;
  tree.intersect_plane(point, normal, cut);
  if (cut.empty())
    return false;
  std::vector<segment_t> flat;
  flat.reserve(cut.size());
  for (const segment3_t& s : cut)
    flat.push_back({{dot(s.p0, x_axis), dot(s.p0, y_axis)}, {dot(s.p1, x_axis), dot(s.p1, y_axis)}});
  region = polygon_union_parity(lines_to_polygons(flat));
  return true;
}

std::shared_ptr<slice_t> make_slice(const std::string& prefix, const mat_t<3>& frame, int index, double depth,
                                    const polys_t& polygons, const prop_manager& props)
{
  const double gap_spacing = props.get<double>("gap_spacing");
  const double gap_size = props.get<double>("gap_size");
  const double min_point_spacing = props.get<double>("min_point_spacing");
  return std::make_shared<slice_t>(prefix, frame, index, depth,
                                   polygons_to_parts(polygons, gap_spacing, gap_size, min_point_spacing));
}

std::vector<std::shared_ptr<slice_t>> make_family(std::size_t count,
                                                  const std::function<std::shared_ptr<slice_t>(std::size_t)>& make)
{
  std::vector<std::shared_ptr<slice_t>> planes(count);
  parallel_for(count, [&](std::size_t i) { planes[i] = make(i); });
  std::vector<std::shared_ptr<slice_t>> slices;
  for (auto& slice : planes) {
    if (!slice)
      continue;
    slice->index = static_cast<int>(slices.size()) + 1;
    slice->name_parts();
    slices.push_back(std::move(slice));
  }
  return slices;
}

}  // namespace kerfwork::slicer
