/*
 * Turns geometric values, strings and identifiers into raw bytes for a Writer and rebuilds them
 * from a Reader. A composite passes each field to the overload for that field's type, so a Plane
 * goes through Point and Normal down to the header's plain-value templates, which copy bytes. No
 * type tags or field names are written, so a read must ask for the same types in the same order as
 * its write. Strings vary in length and therefore put a 32-bit count first, which the read uses to
 * size its buffer.
 */
#include "corekit/txn_base_types.h"

#include <cstdint>
#include <string>
#include <typeinfo>

namespace voTXN {

namespace {

// A composite is its fields one after another, each in its own byte form.
template <class... F>
void writeFields(Writer& w, const F&... fields)
{
  (write(w, fields), ...);
}
// The comma fold runs left to right, so fields are filled in argument order. Each call must list
// its fields exactly as the matching writeFields call does, or values land in the wrong members.
template <class... F>
void readFields(Reader& r, F&... fields)
{
  (read(r, fields), ...);
}

// Takes the 32-bit count that both string writes put ahead of their data. The width must match
// theirs, or everything read afterwards shifts.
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
// The stored pointer is dereferenced at once to build the TypeInfo, so it must be non-null and its
// type record must still be loaded.
void read(Reader& r, ze::TypeInfo& t) { t = ze::TypeInfo(*static_cast<const std::type_info*>(r.readPtr())); }

void write(Writer& w, const zeLinear::Point& p) { writeFields(w, p.x, p.y, p.z); }
void read(Reader& r, zeLinear::Point& p) { readFields(r, p.x, p.y, p.z); }
void write(Writer& w, const zeLinear::Point2& p) { writeFields(w, p.x, p.y); }
void read(Reader& r, zeLinear::Point2& p) { readFields(r, p.x, p.y); }
void write(Writer& w, const zeLinear::PointFlt& p) { writeFields(w, p.x, p.y, p.z); }
void read(Reader& r, zeLinear::PointFlt& p) { readFields(r, p.x, p.y, p.z); }
void write(Writer& w, const zeLinear::Point2Flt& p) { writeFields(w, p.x, p.y); }
void read(Reader& r, zeLinear::Point2Flt& p) { readFields(r, p.x, p.y); }
void write(Writer& w, const zeLinear::Vector& v) { writeFields(w, v.x, v.y, v.z); }
void read(Reader& r, zeLinear::Vector& v) { readFields(r, v.x, v.y, v.z); }

void write(Writer& w, const zeLinear::Normal& n) { write(w, n.vector()); }
// The components were unit length when written; they are trusted as such.
void read(Reader& r, zeLinear::Normal& n)
{
  // Read through a Vector because the write sent n.vector(); both sides therefore use the same
  // three components.
  zeLinear::Vector v;
  read(r, v);
  n = zeLinear::Normal::unit(v.x, v.y, v.z);
}

void write(Writer& w, const zeLinear::Line& l) { writeFields(w, l.origin, l.direction); }
void read(Reader& r, zeLinear::Line& l) { readFields(r, l.origin, l.direction); }
void write(Writer& w, const zeLinear::ParamLine& l) { writeFields(w, l.origin, l.direction); }
void read(Reader& r, zeLinear::ParamLine& l) { readFields(r, l.origin, l.direction); }
void write(Writer& w, const zeLinear::Plane& p) { writeFields(w, p.origin, p.normal); }
void read(Reader& r, zeLinear::Plane& p) { readFields(r, p.origin, p.normal); }
void write(Writer& w, const zeLinear::ParamPlane& p) { writeFields(w, p.origin, p.normal, p.u, p.v); }
void read(Reader& r, zeLinear::ParamPlane& p) { readFields(r, p.origin, p.normal, p.u, p.v); }

void write(Writer& w, const zeLinear::AffineMatrix& m) { write(w, m.data(), 12); }
void read(Reader& r, zeLinear::AffineMatrix& m)
{
  // The elements land in a local array and the matrix is then replaced as a whole. Twelve doubles
  // are 96 bytes, the same count the write passes.
  double elements[12];
  read(r, elements, 12);
  m = zeLinear::AffineMatrix::fromElements(elements);
}

void write(Writer& w, const zeLinear::Range3d& range) { writeFields(w, range.getMin(), range.getMax()); }
void read(Reader& r, zeLinear::Range3d& range)
{
  // The corners are reached through getMin, getMax and set, so two local points take the values
  // first. The minimum comes first, as in the write.
  zeLinear::Point lo, hi;
  readFields(r, lo, hi);
  range.set(lo, hi);
}

void write(Writer& w, const zeLinear::Quaternion& q) { writeFields(w, q.x, q.y, q.z, q.w); }
void read(Reader& r, zeLinear::Quaternion& q) { readFields(r, q.x, q.y, q.z, q.w); }
void write(Writer& w, const zeUtil::Color& c) { writeFields(w, c.r, c.g, c.b, c.a); }
void read(Reader& r, zeUtil::Color& c) { readFields(r, c.r, c.g, c.b, c.a); }

void write(Writer& w, const zeString::IString& s)
{
  // With the NUL counted, "abc" gives n = 4 and four bytes follow. When n is 0 the count stands
  // alone, and the read skips its data step in the same way.
  const auto n = static_cast<std::uint32_t>(s.asUTF8StoreSize());
  write(w, n);
  if (n) w.writeData(s.asUTF8(), n);
}
// The bytes of a string written as a length and its data ("" for length 0).
static std::string readStringBytes(Reader& r)
{
  // The string gets its full size before the read, so that readData can fill its storage directly.
  std::string text(readLength(r), '\0');
  if (!text.empty()) r.readData(text.data(), text.size());
  return text;
}

void read(Reader& r, zeString::IString& s)
{
  // The stored size counts the terminating NUL; assign up to it.
  s.assign(readStringBytes(r).c_str());
}

void write(Writer& w, const zeString::CString& s)
{
  // Here the count leaves out the NUL, so "abc" gives 3 and three bytes. The two string forms are
  // not interchangeable.
  const auto n = static_cast<std::uint32_t>(s.length());
  write(w, n);
  if (n) w.writeData(s.asChar(), n);
}
void read(Reader& r, zeString::CString& s)
{
  const std::string text = readStringBytes(r);
  // The size is passed explicitly because the stored bytes carry no NUL to mark their end.
  s.assign(text.data(), text.size());
}

void write(Writer& w, const zeOS::Uuid& id)
{
  // The words go out one at a time while the read takes them as an array of four. Neither form
  // adds a count, so both cover the same 16 bytes.
  for (int i = 0; i < 4; ++i) write(w, id.word(i));
}
void read(Reader& r, zeOS::Uuid& id)
{
  std::uint32_t words[4];
  read(r, words, 4);
  id = zeOS::Uuid(words[0], words[1], words[2], words[3]);
}

}  // namespace voTXN
