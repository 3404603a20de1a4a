/*
 * Stores linear types in the document file as plain runs of doubles: 2 for a Point2, 3 for a
 * vector or normal, 6 for a line or plane, 12 for an affine matrix. Each read takes its whole run
 * into a local array or value first, so a failed read returns false and leaves the target as it
 * was.
 */
#include "docmodel/core/linear_packets.h"

#include <cmath>

namespace voDMD {

namespace {

// An origin and a unit direction, as Line and Plane store them.
bool writeFrame(ioWriteContext& w, const zeLinear::Point& origin, const zeLinear::Normal& direction)
{
  const zeLinear::Vector& d = direction.vector();
  const double values[6] = {origin.x, origin.y, origin.z, d.x, d.y, d.z};
  return w.writeDoubles(values, 6);
}

// Picks the constructor by squared length, which spares a root. (0.6, 0.8, 0) gives 1 within
// rounding and goes through unit; (0, 0, 2) gives 4 and goes through the general constructor, as
// do a zero vector and NaN, for which the comparison is false.
zeLinear::Normal toNormal(double x, double y, double z)
{
  const double length2 = x * x + y * y + z * z;
  if (std::abs(length2 - 1.0) <= 1e-12) return zeLinear::Normal::unit(x, y, z);
  return zeLinear::Normal(x, y, z);
}

bool readFrame(ioReadContext& r, zeLinear::Point& origin, zeLinear::Normal& direction)
{
  double v[6];
  if (!r.readDoubles(v, 6)) return false;
  origin = zeLinear::Point(v[0], v[1], v[2]);
  direction = toNormal(v[3], v[4], v[5]);
  return true;
}

}  // namespace

bool writeLinear(ioWriteContext& w, const zeLinear::Point2& p)
{
  const double values[2] = {p.x, p.y};
  return w.writeDoubles(values, 2);
}

bool readLinear(ioReadContext& r, zeLinear::Point2& p)
{
  double v[2];
  if (!r.readDoubles(v, 2)) return false;
  p = zeLinear::Point2(v[0], v[1]);
  return true;
}

bool writeLinear(ioWriteContext& w, const zeLinear::Vector& v)
{
  const double values[3] = {v.x, v.y, v.z};
  return w.writeDoubles(values, 3);
}

bool writeLinear(ioWriteContext& w, const zeLinear::Normal& n) { return writeLinear(w, n.vector()); }
bool writeLinear(ioWriteContext& w, const zeLinear::Line& line) { return writeFrame(w, line.origin, line.direction); }
bool writeLinear(ioWriteContext& w, const zeLinear::Plane& plane) { return writeFrame(w, plane.origin, plane.normal); }
bool writeLinear(ioWriteContext& w, const zeLinear::AffineMatrix& m) { return w.writeDoubles(m.data(), 12); }

bool readLinear(ioReadContext& r, zeLinear::Vector& v)
{
  double values[3];
  if (!r.readDoubles(values, 3)) return false;
  v = zeLinear::Vector(values[0], values[1], values[2]);
  return true;
}

bool readLinear(ioReadContext& r, zeLinear::Normal& n)
{
  zeLinear::Vector v;
  if (!readLinear(r, v)) return false;
  n = toNormal(v.x, v.y, v.z);
  return true;
}

bool readLinear(ioReadContext& r, zeLinear::Line& line) { return readFrame(r, line.origin, line.direction); }
bool readLinear(ioReadContext& r, zeLinear::Plane& plane) { return readFrame(r, plane.origin, plane.normal); }

bool readLinear(ioReadContext& r, zeLinear::AffineMatrix& m)
{
  double values[12];
  if (!r.readDoubles(values, 12)) return false;
  // The elements must be taken in the order in which data() lays them out, since the file holds
  // that array unchanged.
  m = zeLinear::AffineMatrix::fromElements(values);
  return true;
}

}  // namespace voDMD
