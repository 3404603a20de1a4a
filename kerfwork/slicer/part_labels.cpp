#include "kerfwork/slicer/part_labels.h"

#include "kerfwork/base/stroke_font.h"
#include "kerfwork/geom/fits_map.h"

#include <algorithm>

namespace kerfwork {

void label_part(part_t& part)
{
  if (part.name.empty())
    return;
  const double w = text_width(part.name, 0.3);
  const vec_t<2> size = part.box.dims();
  const double larger = std::max(size.x(), size.y());

  // Coarse first: finer maps only when nothing fits.
  if (larger > 0)
    for (int n = 32; n <= 1024; n *= 2) {
      const fits_map_t map(larger * 1.0001 / n, part.box, part.polygons);
      const double e = map.grid.spacing / 10;
      vec_t<2> at;
      double scale = 0;
      map.largest_fit(e * w, e, at, scale);
      if (scale != 0) {
        part.add_label(part.name, at.x(), at.y(), scale * 2 * e * 0.9, 1, 0);
        return;
      }
    }
  const vec_t<2> centre = part.box.empty() ? vec_t<2>() : part.box.center();
  const double fallback = std::min(size.x() / std::max(w, 0.8), size.y());
  part.add_label(part.name, centre.x(), centre.y(), fallback * 0.9, 1, 0);
}

namespace slicer {

void label_slice(slice_t& slice)
{
  for (const auto& part : slice.parts)
    label_part(*part);
}

}  // namespace slicer

}  // namespace kerfwork
