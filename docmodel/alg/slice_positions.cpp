/*
 * Turns an extent and either a count or a spacing into slice positions, and a count alone into
 * angles for radial slicing. The callers work out start, step and count; evenRow builds the row
 * and enforces the bound. Counts derived from a spacing stay double up to that check, so a tiny
 * spacing gives an empty list instead of overflowing an integer.
 */
#include "docmodel/alg/slice_positions.h"

#include "kerfwork/slicer/lattice.h"

#include <cmath>
#include <numbers>

namespace voDMA {

namespace {

// Positions start + step * i for i = 0 .. count - 1; none for a count
// outside 1 ... the bound.
std::vector<double> evenRow(double start, double step, double count)
{
  std::vector<double> positions;
  // Written as a negated test so that a NaN count is refused too.
  if (!(count > 0 && count <= kerfwork::slicer::max_slices_per_family)) return positions;
  positions.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) positions.push_back(start + step * i);
  return positions;
}

// The number of spacings that fit the extent, to nearest with an exact half
// rounded down.
double countByDistance(double extent, double spacing)
{
  // A quotient of 2.5 gives 2 and 2.6 gives 3; 0.5 gives 0, hence no positions.
  const double q = extent / spacing;
  const double n = std::floor(q);
  return q - n > 0.5 ? n + 1 : n;
}

}  // namespace

double linearCountByDistance(double min, double max, double spacing)
{
  return spacing > 0 ? countByDistance(max - min, spacing) : 1;
}

double splineCountByDistance(double length, double spacing)
{
  if (length < 0) return 0;
  return spacing > 0 ? std::floor(length / spacing) + 1 : 1;
}

std::vector<double> linearByCount(double min, double max, int count, double offset)
{
  if (count <= 0) return {};
  const double step = (max - min) / count;
  // Half a step in from the end: 0 to 10 with count 4 and no offset gives 1.25, 3.75, 6.25, 8.75.
  return evenRow(min + offset + 0.5 * step, step, count);
}

std::vector<double> linearByDistance(double min, double max, double spacing)
{
  const double extent = max - min;
  const double count = linearCountByDistance(min, max, spacing);
  const double step = spacing > 0 ? spacing : 0;
  // Centres the row: 0 to 10 at spacing 3 gives 2, 5, 8.
  return evenRow(min + (extent - step * (count - 1)) * 0.5, step, count);
}

std::vector<double> radialAngles(int count)
{
  constexpr double turn = 2 * std::numbers::pi;
  std::vector<double> angles = evenRow(0, count > 0 ? turn / count : 0, count);
  for (double& a : angles)
    if (a > turn) a -= turn;
  return angles;
}

std::vector<double> splineByCount(double length, int count, double offset)
{
  if (length < 0) return {};
  return linearByCount(0, length, count, offset);
}

std::vector<double> splineByDistance(double length, double spacing)
{
  if (length < 0) return {};
  if (spacing <= 0) return {length / 2};
  const double count = splineCountByDistance(length, spacing);
  // One more than the whole spacings that fit: length 10 at spacing 3 gives 0.5, 3.5, 6.5, 9.5.
  return evenRow((length - spacing * (count - 1)) * 0.5, spacing, count);
}

}  // namespace voDMA
