#include "corekit/txn_base_types.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <typeinfo>

namespace voTXN {

namespace {

void writeDoubles(Writer& w, std::initializer_list<double> values)
{
  for (double v : values) write(w, v);
}

double readDouble(Reader& r)
{
  double v = 0;
  read(r, v);
  return v;
}

float readFloat(Reader& r)
{
  float v = 0;
  read(r, v);
  return v;
}

std::uint32_t readLength(Reader& r)
{
  std::uint32_t n = 0;
  read(r, n);
  return n;
}

}  // namespace

// The geometric types own nothing that clearing would have to let go of.
#define VOTXN_CLEAR_NOTHING(Type) \
  void clear(const Clear&, Type&) {}

VOTXN_CLEAR_NOTHING(ze::TypeInfo)
VOTXN_CLEAR_NOTHING(zeLinear::Point)
VOTXN_CLEAR_NOTHING(zeLinear::Point2)
VOTXN_CLEAR_NOTHING(zeLinear::PointFlt)
VOTXN_CLEAR_NOTHING(zeLinear::Point2Flt)
VOTXN_CLEAR_NOTHING(zeLinear::Vector)
VOTXN_CLEAR_NOTHING(zeLinear::Normal)
VOTXN_CLEAR_NOTHING(zeLinear::Line)
VOTXN_CLEAR_NOTHING(zeLinear::ParamLine)
VOTXN_CLEAR_NOTHING(zeLinear::Plane)
VOTXN_CLEAR_NOTHING(zeLinear::ParamPlane)
VOTXN_CLEAR_NOTHING(zeLinear::AffineMatrix)
VOTXN_CLEAR_NOTHING(zeLinear::Range3d)
VOTXN_CLEAR_NOTHING(zeLinear::Quaternion)

#undef VOTXN_CLEAR_NOTHING

void write(Writer& w, const ze::TypeInfo& t) { w.writePtr(&t.get()); }
void read(Reader& r, ze::TypeInfo& t) { t = ze::TypeInfo(*static_cast<const std::type_info*>(r.readPtr())); }

void write(Writer& w, const zeLinear::Point& p) { writeDoubles(w, {p.x, p.y, p.z}); }
void read(Reader& r, zeLinear::Point& p)
{
  p.x = readDouble(r);
  p.y = readDouble(r);
  p.z = readDouble(r);
}

void write(Writer& w, const zeLinear::Point2& p) { writeDoubles(w, {p.x, p.y}); }
void read(Reader& r, zeLinear::Point2& p)
{
  p.x = readDouble(r);
  p.y = readDouble(r);
}

void write(Writer& w, const zeLinear::PointFlt& p)
{
  write(w, p.x);
  write(w, p.y);
  write(w, p.z);
}
void read(Reader& r, zeLinear::PointFlt& p)
{
  p.x = readFloat(r);
  p.y = readFloat(r);
  p.z = readFloat(r);
}

void write(Writer& w, const zeLinear::Point2Flt& p)
{
  write(w, p.x);
  write(w, p.y);
}
void read(Reader& r, zeLinear::Point2Flt& p)
{
  p.x = readFloat(r);
  p.y = readFloat(r);
}

void write(Writer& w, const zeLinear::Vector& v) { writeDoubles(w, {v.x, v.y, v.z}); }
void read(Reader& r, zeLinear::Vector& v)
{
  v.x = readDouble(r);
  v.y = readDouble(r);
  v.z = readDouble(r);
}

void write(Writer& w, const zeLinear::Normal& n) { write(w, n.vector()); }
// The components were unit length when written; they are trusted as such.
void read(Reader& r, zeLinear::Normal& n)
{
  zeLinear::Vector v;
  read(r, v);
  n = zeLinear::Normal::unit(v.x, v.y, v.z);
}

void write(Writer& w, const zeLinear::Line& l)
{
  write(w, l.origin);
  write(w, l.direction);
}
void read(Reader& r, zeLinear::Line& l)
{
  read(r, l.origin);
  read(r, l.direction);
}

void write(Writer& w, const zeLinear::ParamLine& l)
{
  write(w, l.origin);
  write(w, l.direction);
}
void read(Reader& r, zeLinear::ParamLine& l)
{
  read(r, l.origin);
  read(r, l.direction);
}

void write(Writer& w, const zeLinear::Plane& p)
{
  write(w, p.origin);
  write(w, p.normal);
}
void read(Reader& r, zeLinear::Plane& p)
{
  read(r, p.origin);
  read(r, p.normal);
}

void write(Writer& w, const zeLinear::ParamPlane& p)
{
  write(w, p.origin);
  write(w, p.normal);
  write(w, p.u);
  write(w, p.v);
}
void read(Reader& r, zeLinear::ParamPlane& p)
{
  read(r, p.origin);
  read(r, p.normal);
  read(r, p.u);
  read(r, p.v);
}

void write(Writer& w, const zeLinear::AffineMatrix& m) { write(w, m.data(), 12); }
void read(Reader& r, zeLinear::AffineMatrix& m)
{
  double elements[12];
  read(r, elements, 12);
  m = zeLinear::AffineMatrix::fromElements(elements);
}

void write(Writer& w, const zeLinear::Range3d& range)
{
  write(w, range.getMin());
  write(w, range.getMax());
}
void read(Reader& r, zeLinear::Range3d& range)
{
  zeLinear::Point lo, hi;
  read(r, lo);
  read(r, hi);
  range.set(lo, hi);
}

void write(Writer& w, const zeLinear::Quaternion& q) { writeDoubles(w, {q.x, q.y, q.z, q.w}); }
void read(Reader& r, zeLinear::Quaternion& q)
{
  q.x = readDouble(r);
  q.y = readDouble(r);
  q.z = readDouble(r);
  q.w = readDouble(r);
}

void write(Writer& w, const zeUtil::Color& c)
{
  write(w, c.r);
  write(w, c.g);
  write(w, c.b);
  write(w, c.a);
}
void read(Reader& r, zeUtil::Color& c)
{
  c.r = readFloat(r);
  c.g = readFloat(r);
  c.b = readFloat(r);
  c.a = readFloat(r);
}

void write(Writer& w, const zeString::IString& s)
{
  const auto n = static_cast<std::uint32_t>(s.asUTF8StoreSize());
  write(w, n);
  if (n) w.writeData(s.asUTF8(), n);
}
void read(Reader& r, zeString::IString& s)
{
  const std::uint32_t n = readLength(r);
  if (n == 0) {
    s.assign("");
    return;
  }
  std::string text(n, '\0');
  r.readData(text.data(), n);
  // The stored size counts the terminating NUL; assign up to it.
  s.assign(text.c_str());
}

void write(Writer& w, const zeString::CString& s)
{
  const auto n = static_cast<std::uint32_t>(s.length());
  write(w, n);
  if (n) w.writeData(s.asChar(), n);
}
void read(Reader& r, zeString::CString& s)
{
  const std::uint32_t n = readLength(r);
  if (n == 0) {
    s.assign("");
    return;
  }
  std::string text(n, '\0');
  r.readData(text.data(), n);
  s.assign(text.data(), n);
}

void write(Writer& w, const zeOS::Uuid& id)
{
  for (int i = 0; i < 4; ++i) write(w, id.word(i));
}
void read(Reader& r, zeOS::Uuid& id)
{
  std::uint32_t words[4];
  read(r, words, 4);
  id = zeOS::Uuid(words[0], words[1], words[2], words[3]);
}

}  // namespace voTXN
