/*
 * Orders sub-objects and carries them through undo records. The record is three bare pointers
 * without tags, so write and read must keep to the same order.
 */
#include "docmodel/core/sub_object.h"

#include <tuple>

namespace voDMD {

bool operator<(const SubObject& a, const SubObject& b) noexcept
{
  // The owner is compared as an integer, because the built-in < on unrelated pointers has no
  // specified result.
  const auto key = [](const SubObject& s) {
    return std::make_tuple(reinterpret_cast<std::uintptr_t>(s.owner_), s.data_.data1, s.data_.data2);
  };
  return key(a) < key(b);
}

void write(voTXN::Writer& writer, const SubObject& subObject)
{
  writer.writePtr(subObject.owner());
  writer.writePtr(subObject.data1Ptr());
  writer.writePtr(subObject.data2Ptr());
}

void read(voTXN::Reader& reader, SubObject& subObject)
{
  auto* owner = static_cast<Object*>(reader.readPtr());
  const void* data1 = reader.readPtr();
  const void* data2 = reader.readPtr();
  subObject = SubObject(owner, SubObject::Data::fromPointers(data1, data2));
}

void clear(const voTXN::Clear&, SubObject& subObject) { subObject.clear(); }

}  // namespace voDMD
