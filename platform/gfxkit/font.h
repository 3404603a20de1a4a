#pragma once
// voGR::Font and voGR::TextLayout: plain values naming how text is set. A
// font is a family name and a size; making one touches no draw system, so
// fonts may be made while a library loads. The library draws no glyphs: text
// items carry the font for whoever renders them.

#include "platform/basekit/cstring.h"

namespace voGR {

class Font {
public:
  Font() = default;
  Font(const zeString::CString& name, double size) : name_(name), size_(size) {}

  const zeString::CString& getName() const noexcept { return name_; }
  double getSize() const noexcept { return size_; }

  friend bool operator==(const Font& a, const Font& b) { return a.name_ == b.name_ && a.size_ == b.size_; }

private:
  zeString::CString name_;
  double size_ = 0;
};

// How a text sits on its anchor; 0 is the plain layout.
struct TextLayout {
  int value = 0;

  TextLayout(int v = 0) : value(v) {}
  friend bool operator==(const TextLayout&, const TextLayout&) = default;
};

}  // namespace voGR
