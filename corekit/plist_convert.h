#pragma once
// voPLST::convert: moves values between property-list items and the base
// library's types, in three families of overloads.
//
// Reading (target&, item): bool takes a Bool, or a Double (true unless 0.0),
// and stays unchanged for anything else. int (truncated toward zero,
// saturated at the int range, NaN gives 0), float and double take a Double;
// CString and IString (the bytes as UTF-8) take a String. Geometric values
// and colours take an array whose leading elements are numbers (longer
// arrays are fine): Point2 2, Vector 3, Quaternion 4 (x, y, z, w), AffineMatrix
// 12 (m0..m11), Color 4 (r, g, b, a rounded to float), Color8 4 (each
// truncated toward zero, the low eight bits kept: 255.9 -> 255, 256 -> 0,
// -1 -> 255). An item of another form (null, other kind, too short, a
// non-number element) leaves the target unchanged; callers check the form
// first with voPLST::Parser.
//
// Copying between references (target reference&, item): into a modifiable
// reference, a deep copy (cast to the target's kind, null for another kind);
// into a read-only reference, the source itself, shared (cast) -- except a
// read-only Dictionary target, which also gets a deep copy. A null source
// gives a null target.
//
// Making an item (ze::Reference<Item>&, value): bool -> Bool; int, float,
// double -> Double; CString, IString (UTF-8), char text -> String; geometric
// values and colours -> arrays of new Doubles in the orders above (Color8
// bytes as 0..255). The target's previous item is released.

#include "corekit/plist_item.h"
#include "platform/basekit/color.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/istring.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/quaternion.h"
#include "platform/basekit/linear/vector.h"

namespace voPLST {

using ItemRef = ze::Reference<Item>;
using ConstItemRef = ze::Reference<const Item>;

void convert(bool& target, ConstItemRef item);
void convert(int& target, ConstItemRef item);
void convert(float& target, ConstItemRef item);
void convert(double& target, ConstItemRef item);
void convert(zeString::CString& target, ConstItemRef item);
void convert(zeString::IString& target, ConstItemRef item);
void convert(zeLinear::Point2& target, ConstItemRef item);
void convert(zeLinear::Vector& target, ConstItemRef item);
void convert(zeLinear::Quaternion& target, ConstItemRef item);
void convert(zeLinear::AffineMatrix& target, ConstItemRef item);
void convert(zeUtil::Color& target, ConstItemRef item);
void convert(zeUtil::Color8& target, ConstItemRef item);

void convert(ItemRef& target, ConstItemRef item);
void convert(ConstItemRef& target, ConstItemRef item);
void convert(ze::Reference<Bool>& target, ConstItemRef item);
void convert(ze::Reference<const Bool>& target, ConstItemRef item);
void convert(ze::Reference<Double>& target, ConstItemRef item);
void convert(ze::Reference<const Double>& target, ConstItemRef item);
void convert(ze::Reference<String>& target, ConstItemRef item);
void convert(ze::Reference<const String>& target, ConstItemRef item);
void convert(ze::Reference<Array>& target, ConstItemRef item);
void convert(ze::Reference<const Array>& target, ConstItemRef item);
void convert(ze::Reference<Dictionary>& target, ConstItemRef item);
void convert(ze::Reference<const Dictionary>& target, ConstItemRef item);

void convert(ItemRef& target, bool value);
void convert(ItemRef& target, int value);
void convert(ItemRef& target, float value);
void convert(ItemRef& target, double value);
void convert(ItemRef& target, const zeString::CString& value);
void convert(ItemRef& target, const zeString::IString& value);
void convert(ItemRef& target, const char* value);
void convert(ItemRef& target, const zeLinear::Point2& value);
void convert(ItemRef& target, const zeLinear::Vector& value);
void convert(ItemRef& target, const zeLinear::Quaternion& value);
void convert(ItemRef& target, const zeLinear::AffineMatrix& value);
void convert(ItemRef& target, const zeUtil::Color& value);
void convert(ItemRef& target, const zeUtil::Color8& value);

}  // namespace voPLST
