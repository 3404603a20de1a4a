#pragma once
// Member operations of the base types, from which transacted classes build
// their voTXN::MemberOps tables, e.g.
//   voTXN::memberOps<zeLinear::Point, voTXN::write, voTXN::read, voTXN::clear>
//
// Byte forms (raw, within one process; pointers as pointer values):
//   plain values (arithmetic, enum)  their bytes
//   pointers                         the pointer value
//   arrays of n elements (1, 4 or 8 bytes each): n × element size bytes
//   ze::TypeInfo                     the type record pointer
//   Point, Vector / Point2           3 / 2 doubles; PointFlt / Point2Flt 3 / 2 floats
//   Normal                           3 doubles; read back marked unit length
//   Line, Plane                      point, normal;  ParamLine: point, vector
//   ParamPlane                       point, normal, u, v
//   AffineMatrix                     12 doubles
//   Range3d                          minimum point, maximum point
//   Quaternion                       x, y, z, w
//   zeUtil::Color                    r, g, b, a floats
//   zeString::IString                32-bit n = UTF-8 size with its NUL, n bytes
//   zeString::CString                32-bit length, the characters (no NUL)
//   zeOS::Uuid                       its four 32-bit words
// clear: the geometric types and TypeInfo export one that does nothing;
// the other types export none.

#include "platform/basekit/color.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/hasher.h"
#include "platform/basekit/istring.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/line.h"
#include "platform/basekit/linear/normal.h"
#include "platform/basekit/linear/plane.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/quaternion.h"
#include "platform/basekit/linear/range.h"
#include "platform/basekit/linear/vector.h"
#include "platform/basekit/uuid.h"
#include "txnkit/serialization.h"

#include <cstddef>
#include <type_traits>

namespace voTXN {

template <class T>
concept PlainValue = std::is_arithmetic_v<T> || std::is_enum_v<T>;

template <PlainValue T>
void write(Writer& writer, const T& value)
{
  writer.writeData(&value, sizeof value);
}
template <PlainValue T>
void read(Reader& reader, T& value)
{
  reader.readData(&value, sizeof value);
}

template <class T>
void write(Writer& writer, T* const& pointer)
{
  writer.writePtr(pointer);
}
template <class T>
void read(Reader& reader, T*& pointer)
{
  pointer = static_cast<T*>(reader.readPtr());
}

template <PlainValue T>
void write(Writer& writer, const T* elements, std::size_t n)
{
  static_assert(sizeof(T) == 1 || sizeof(T) == 4 || sizeof(T) == 8);
  writer.writeData(elements, n * sizeof(T));
}
template <PlainValue T>
void read(Reader& reader, T* elements, std::size_t n)
{
  static_assert(sizeof(T) == 1 || sizeof(T) == 4 || sizeof(T) == 8);
  reader.readData(elements, n * sizeof(T));
}

#define VOTXN_MEMBER_FUNCTIONS(Type)        \
  void write(Writer& writer, const Type& value); \
  void read(Reader& reader, Type& value)

#define VOTXN_MEMBER_FUNCTIONS_WITH_CLEAR(Type) \
  VOTXN_MEMBER_FUNCTIONS(Type);                 \
  void clear(const Clear&, Type& value)

VOTXN_MEMBER_FUNCTIONS_WITH_CLEAR(ze::TypeInfo);
VOTXN_MEMBER_FUNCTIONS_WITH_CLEAR(zeLinear::Point);
VOTXN_MEMBER_FUNCTIONS_WITH_CLEAR(zeLinear::Point2);
VOTXN_MEMBER_FUNCTIONS_WITH_CLEAR(zeLinear::PointFlt);
VOTXN_MEMBER_FUNCTIONS_WITH_CLEAR(zeLinear::Point2Flt);
VOTXN_MEMBER_FUNCTIONS_WITH_CLEAR(zeLinear::Vector);
VOTXN_MEMBER_FUNCTIONS_WITH_CLEAR(zeLinear::Normal);
VOTXN_MEMBER_FUNCTIONS_WITH_CLEAR(zeLinear::Line);
VOTXN_MEMBER_FUNCTIONS_WITH_CLEAR(zeLinear::ParamLine);
VOTXN_MEMBER_FUNCTIONS_WITH_CLEAR(zeLinear::Plane);
VOTXN_MEMBER_FUNCTIONS_WITH_CLEAR(zeLinear::ParamPlane);
VOTXN_MEMBER_FUNCTIONS_WITH_CLEAR(zeLinear::AffineMatrix);
VOTXN_MEMBER_FUNCTIONS_WITH_CLEAR(zeLinear::Range3d);
VOTXN_MEMBER_FUNCTIONS_WITH_CLEAR(zeLinear::Quaternion);
VOTXN_MEMBER_FUNCTIONS(zeUtil::Color);
VOTXN_MEMBER_FUNCTIONS(zeString::IString);
VOTXN_MEMBER_FUNCTIONS(zeString::CString);
VOTXN_MEMBER_FUNCTIONS(zeOS::Uuid);

#undef VOTXN_MEMBER_FUNCTIONS_WITH_CLEAR
#undef VOTXN_MEMBER_FUNCTIONS

}  // namespace voTXN
