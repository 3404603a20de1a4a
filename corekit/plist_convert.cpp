#include "corekit/plist_convert.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace voPLST {

namespace {

// The leading n numbers of an array item, or false (nothing read) when the
// item is not an array of at least n numbers.
bool readNumbers(const ConstItemRef& item, double* numbers, int n)
{
  auto array = asArray(item);
  if (!array || array->size() < n) return false;
  for (int i = 0; i < n; ++i) {
    auto number = asDouble(ConstItemRef((*array)[i]));
    if (!number) return false;
    numbers[i] = number->value();
  }
  return true;
}

ItemRef makeArray(const double* numbers, int n)
{
  ze::Reference<Array> array(new Array);
  array->array().reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) array->insert(ItemRef(new Double(numbers[i])));
  return array;
}

ItemRef makeArray(std::initializer_list<double> numbers)
{
  return makeArray(numbers.begin(), static_cast<int>(numbers.size()));
}

// Toward zero, kept inside the int range (a cast of an out-of-range double
// is undefined).
int truncateToInt(double x)
{
  if (std::isnan(x)) return 0;
  if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(x);
}

// The low eight bits of the integer toward zero, for any magnitude.
std::uint8_t lowByte(double x)
{
  if (!std::isfinite(x)) return 0;
  double r = std::fmod(std::trunc(x), 256.0);
  if (r < 0) r += 256.0;
  return static_cast<std::uint8_t>(r);
}

}  // namespace

void convert(bool& target, ConstItemRef item)
{
  if (auto b = asBool(item))
    target = b->value();
  else if (auto d = asDouble(item))
    target = d->value() != 0.0;
}

void convert(int& target, ConstItemRef item)
{
  if (auto d = asDouble(item)) target = truncateToInt(d->value());
}

void convert(float& target, ConstItemRef item)
{
  if (auto d = asDouble(item)) target = static_cast<float>(d->value());
}

void convert(double& target, ConstItemRef item)
{
  if (auto d = asDouble(item)) target = d->value();
}

void convert(zeString::CString& target, ConstItemRef item)
{
  if (auto s = asString(item)) target = s->value();
}

void convert(zeString::IString& target, ConstItemRef item)
{
  if (auto s = asString(item)) target.assign(s->value(), zeString::Encoding::UTF8);
}

void convert(zeLinear::Point2& target, ConstItemRef item)
{
  double x[2];
  if (readNumbers(item, x, 2)) target = zeLinear::Point2(x[0], x[1]);
}

void convert(zeLinear::Vector& target, ConstItemRef item)
{
  double x[3];
  if (readNumbers(item, x, 3)) target = zeLinear::Vector(x[0], x[1], x[2]);
}

void convert(zeLinear::Quaternion& target, ConstItemRef item)
{
  double x[4];
  if (readNumbers(item, x, 4)) target = zeLinear::Quaternion(x[0], x[1], x[2], x[3]);
}

void convert(zeLinear::AffineMatrix& target, ConstItemRef item)
{
  double x[12];
  if (readNumbers(item, x, 12)) target = zeLinear::AffineMatrix::fromElements(x);
}

void convert(zeUtil::Color& target, ConstItemRef item)
{
  double x[4];
  if (readNumbers(item, x, 4))
    target = zeUtil::Color(static_cast<float>(x[0]), static_cast<float>(x[1]), static_cast<float>(x[2]),
                           static_cast<float>(x[3]));
}

void convert(zeUtil::Color8& target, ConstItemRef item)
{
  double x[4];
  if (readNumbers(item, x, 4)) target = zeUtil::Color8(lowByte(x[0]), lowByte(x[1]), lowByte(x[2]), lowByte(x[3]));
}

void convert(ItemRef& target, ConstItemRef item) { target = item ? item->clone() : nullptr; }
void convert(ConstItemRef& target, ConstItemRef item) { target = std::move(item); }
void convert(ze::Reference<Bool>& target, ConstItemRef item) { target = asBool(item ? item->clone() : nullptr); }
void convert(ze::Reference<const Bool>& target, ConstItemRef item) { target = asBool(item); }
void convert(ze::Reference<Double>& target, ConstItemRef item) { target = asDouble(item ? item->clone() : nullptr); }
void convert(ze::Reference<const Double>& target, ConstItemRef item) { target = asDouble(item); }
void convert(ze::Reference<String>& target, ConstItemRef item) { target = asString(item ? item->clone() : nullptr); }
void convert(ze::Reference<const String>& target, ConstItemRef item) { target = asString(item); }
void convert(ze::Reference<Array>& target, ConstItemRef item) { target = asArray(item ? item->clone() : nullptr); }
void convert(ze::Reference<const Array>& target, ConstItemRef item) { target = asArray(item); }
void convert(ze::Reference<Dictionary>& target, ConstItemRef item)
{
  target = asDictionary(item ? item->clone() : nullptr);
}
// A read-only dictionary target never shares its source: callers keep
// such dictionaries and must not see later changes made through the source.
void convert(ze::Reference<const Dictionary>& target, ConstItemRef item)
{
  target = asDictionary(item ? item->clone() : nullptr);
}

void convert(ItemRef& target, bool value) { target = new Bool(value); }
void convert(ItemRef& target, int value) { target = new Double(value); }
void convert(ItemRef& target, float value) { target = new Double(value); }
void convert(ItemRef& target, double value) { target = new Double(value); }
void convert(ItemRef& target, const zeString::CString& value) { target = new String(value); }
void convert(ItemRef& target, const zeString::IString& value) { target = new String(zeString::CString(value.asUTF8())); }
void convert(ItemRef& target, const char* value) { target = new String(zeString::CString(value)); }
void convert(ItemRef& target, const zeLinear::Point2& value) { target = makeArray({value.x, value.y}); }
void convert(ItemRef& target, const zeLinear::Vector& value) { target = makeArray({value.x, value.y, value.z}); }
void convert(ItemRef& target, const zeLinear::Quaternion& value)
{
  target = makeArray({value.x, value.y, value.z, value.w});
}
void convert(ItemRef& target, const zeLinear::AffineMatrix& value) { target = makeArray(value.data(), 12); }
void convert(ItemRef& target, const zeUtil::Color& value)
{
  target = makeArray({value.r, value.g, value.b, value.a});
}
void convert(ItemRef& target, const zeUtil::Color8& value)
{
  target = makeArray({double(value.r), double(value.g), double(value.b), double(value.a)});
}

}  // namespace voPLST
