#pragma once
// Stacks of slices built part by part for the joinery tests.

#include "kerfwork/geom/part.h"
#include "kerfwork/slicer/slice.h"

#include <memory>
#include <vector>

namespace kerfwork::slicer::test {

// A part with the given outlines (blue, gap 0) named `name`.
inline std::shared_ptr<part_t> part_with(const polys_t& outlines, const std::string& name = "")
{
  auto part = std::make_shared<part_t>(4.0, 0.002);
  for (const poly_t& p : outlines)
    part->install_polygon(p, {0, 0, 1}, 0);
  part->name = name;
  return part;
}

// Slices with the identity frame, indices 1, 2, ..., depths 0.25 i, one
// part per polygon given; part names are the slices' own.
inline std::vector<std::shared_ptr<slice_t>> stack_of(const std::vector<polys_t>& layers)
{
  std::vector<std::shared_ptr<slice_t>> slices;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    std::vector<std::shared_ptr<part_t>> parts;
    for (const poly_t& p : layers[i])
      parts.push_back(part_with({p}));
    slices.push_back(std::make_shared<slice_t>("", mat_t<3>::id(), static_cast<int>(i + 1), 0.25 * i, parts));
  }
  return slices;
}

}  // namespace kerfwork::slicer::test
