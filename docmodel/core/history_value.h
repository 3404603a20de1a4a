#pragma once
// voDMD::HistoryValue: one value that a history item key names: a tag and
// the payload of that tag.
//
//   tag 0 none (cleared), 1 bool, 2 32-bit int, 3 double, 4 zeLinear::Normal,
//   5 zeLinear::Vector, 6 zeLinear::Line, 7 zeLinear::Plane,
//   8 zeLinear::AffineMatrix.
//
// set<T>(v) gives the value T's tag, whatever it held before. get<T>() reads
// the payload as T without consulting the tag; when the value holds another
// kind it answers T's default (callers check what they stored). Copies carry
// the tag and that tag's payload only.
//
// Undo form (valueOps): 32-bit tag, then by tag 1 byte, 4 bytes, 8 bytes or
// the transaction form of the linear type; tag 0 writes nothing. Reading a
// tag outside 1 to 8 leaves the value cleared and reads nothing more.
// readPayload(tag, read) is the reading step shared with the file form.

#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/line.h"
#include "platform/basekit/linear/normal.h"
#include "platform/basekit/linear/plane.h"
#include "platform/basekit/linear/vector.h"
#include "txnkit/serialization.h"

#include <cstdint>
#include <utility>
#include <variant>

namespace voDMD {

class HistoryValue {
public:
  // Alternative i carries tag i.
  using Payload = std::variant<std::monostate, bool, std::int32_t, double, zeLinear::Normal, zeLinear::Vector,
                               zeLinear::Line, zeLinear::Plane, zeLinear::AffineMatrix>;

  enum Tag : std::int32_t { None, Bool, Int, Double, Normal, Vector, Line, Plane, Matrix };

  HistoryValue() = default;
  template <class T>
  static HistoryValue of(const T& value)
  {
    HistoryValue v;
    v.set(value);
    return v;
  }

  std::int32_t tag() const noexcept { return static_cast<std::int32_t>(payload_.index()); }
  const Payload& payload() const noexcept { return payload_; }

  template <class T>
  T get() const
  {
    const T* held = std::get_if<T>(&payload_);
    return held ? *held : T{};
  }
  template <class T>
  void set(const T& value)
  {
    payload_.template emplace<T>(value);
  }
  void clear() noexcept { payload_ = std::monostate{}; }

  // For a tag of 1 to 8: makes the payload that tag's default and hands it to
  // read(payload&); true. Any other tag clears the value; false.
  template <class F>
  bool readPayload(std::int32_t tag, F&& read)
  {
    return readAlternative<1>(tag, read);
  }

  bool operator==(const HistoryValue&) const = default;

private:
  template <std::size_t I, class F>
  bool readAlternative(std::int32_t tag, F& read)
  {
    if constexpr (I < std::variant_size_v<Payload>) {
      if (tag != static_cast<std::int32_t>(I)) return readAlternative<I + 1>(tag, read);
      read(payload_.template emplace<I>());
      return true;
    } else {
      clear();
      return false;
    }
  }

  Payload payload_;
};

void write(voTXN::Writer& writer, const HistoryValue& value);
void read(voTXN::Reader& reader, HistoryValue& value);

}  // namespace voDMD
