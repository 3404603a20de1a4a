#pragma once
// Generators whose key identity is their parameters:
// voRES::ImageGenerator1<A> holds one parameter, ImageGenerator3<A, B, C>
// three. onCompare compares the parameters in order (the first difference
// decides: -1 or 1); onHash feeds the type hash and then each parameter's
// hash. Parameters supported: zeUtil::Color (its compare and hashValue) and
// int (plain order, its value).

#include "platform/basekit/color.h"
#include "platform/basekit/hasher.h"
#include "platform/reskit/image_generator.h"

namespace voRES {

namespace detail {

inline int compareParam(const zeUtil::Color& a, const zeUtil::Color& b) { return a.compare(b); }
inline int compareParam(int a, int b) { return a < b ? -1 : (b < a ? 1 : 0); }
inline void hashParam(ze::Hasher& hasher, const zeUtil::Color& c) { hasher.add(zeUtil::hashValue(c)); }
inline void hashParam(ze::Hasher& hasher, int value) { hasher.add(static_cast<std::int32_t>(value)); }

}  // namespace detail

template <class A>
class ImageGenerator1 : public ImageGenerator {
public:
  explicit ImageGenerator1(const A& a) : a_(a) {}
  const A& getParam1() const noexcept { return a_; }

  int onCompare(const ImageGenerator& other) const override
  {
    return detail::compareParam(a_, static_cast<const ImageGenerator1&>(other).a_);
  }
  std::uint32_t onHash() const override
  {
    ze::Hasher hasher;
    hasher.add(getTypeHash());
    detail::hashParam(hasher, a_);
    return hasher.getHash();
  }

private:
  A a_;
};

template <class A, class B, class C>
class ImageGenerator3 : public ImageGenerator {
public:
  ImageGenerator3(const A& a, const B& b, const C& c) : a_(a), b_(b), c_(c) {}
  const A& getParam1() const noexcept { return a_; }
  const B& getParam2() const noexcept { return b_; }
  const C& getParam3() const noexcept { return c_; }

  int onCompare(const ImageGenerator& other) const override
  {
    const auto& o = static_cast<const ImageGenerator3&>(other);
    if (const int c = detail::compareParam(a_, o.a_)) return c;
    if (const int c = detail::compareParam(b_, o.b_)) return c;
    return detail::compareParam(c_, o.c_);
  }
  std::uint32_t onHash() const override
  {
    ze::Hasher hasher;
    hasher.add(getTypeHash());
    detail::hashParam(hasher, a_);
    detail::hashParam(hasher, b_);
    detail::hashParam(hasher, c_);
    return hasher.getHash();
  }

private:
  A a_;
  B b_;
  C c_;
};

}  // namespace voRES
