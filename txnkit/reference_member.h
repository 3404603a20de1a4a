#pragma once
// Member operations for a counted reference (ze::Reference<T>, T const or
// not): write the pointer; read it back taking a reference to the pointer
// read and releasing the one held before; clear releases the held object
// and leaves the reference empty. This is how a transacted holder declares
// its reference to an immutable wrapper or to any other counted object:
//
//   s.member(&holder_, voTXN::referenceOps<Wrapper>);
//
// The pointer is only meaningful within the process: undo keeps the object
// alive (not extant) for as long as a capture can bring the pointer back.

#include "platform/basekit/reference.h"
#include "txnkit/serialization.h"

namespace voTXN {

template <class T>
void write(Writer& writer, const ze::Reference<T>& reference)
{
  writer.writePtr(reference.get());
}

template <class T>
void read(Reader& reader, ze::Reference<T>& reference)
{
  reference = static_cast<T*>(reader.readPtr());
}

template <class T>
void clear(const Clear&, ze::Reference<T>& reference)
{
  reference.reset();
}

template <class T>
inline constexpr const MemberOps& referenceOps =
    memberOps<ze::Reference<T>, write<T>, read<T>, clear<T>>;

}  // namespace voTXN
