/*
 * Capture appends records and member bytes in one pass; replay walks the records with one index
 * and the bytes with one reader. Only their order ties a record to its bytes, so a read function
 * must consume exactly what its write function produced. A RestorerImpl serves a single replay,
 * since neither position is reset.
 */
#include "txnkit/serializer_impl.h"

#include "txnkit/object.h"

#include <cassert>

namespace voTXN {

void SerializerImpl::beginObject(Object* object, RestoreFunction restore)
{
  Record r{Record::Begin, object, {}};
  r.extra.restore = restore;
  records_.push_back(r);
}

void SerializerImpl::member(void* address, const MemberOps& ops)
{
  Record r{Record::Member, address, {}};
  r.extra.ops = &ops;
  records_.push_back(r);
  ops.write(writer_, address);
}

void SerializerImpl::endObject(Object* object)
{
  Record r{Record::End, object, {}};
  r.extra.none = nullptr;
  records_.push_back(r);
}

std::unique_ptr<Serialization> SerializerImpl::finish(SerializationFactory& factory, SerializationSet& set)
{
  std::unique_ptr<unsigned char[]> data;
  std::size_t length = 0;
  writer_.stealBuffer(data, length);
  return factory.create(set, records_, std::move(data), length);
}

RestorerImpl::RestorerImpl(const Serialization& serialization)
    : records_(serialization.getRecords().data()), count_(serialization.getRecords().size()),
      reader_(serialization.getMemberData(), serialization.getMemberDataLength())
{
}

void RestorerImpl::restoreObject()
{
  if (index_ >= count_) return;
  const Record& begin = records_[index_];
  assert(begin.kind == Record::Begin);
  if (begin.kind != Record::Begin) return;
  // Step past Begin first, so that restoreMembers starts at the first nested level or member.
  ++index_;
  Object& object = *static_cast<Object*>(begin.target);
  if (begin.extra.restore) {
    // An empty level leaves the index unchanged even after a restoreMembers call; the second call
    // then meets End and reads nothing.
    const std::size_t before = index_;
    begin.extra.restore(object, *this);
    // A restore function that forgot restoreMembers must not leave the
    // members unread (the next level would read the wrong bytes).
    if (index_ == before) restoreMembers(object);
  } else {
    restoreMembers(object);
  }
  assert(index_ < count_ && records_[index_].kind == Record::End);
  if (index_ < count_ && records_[index_].kind == Record::End) ++index_;
}

// Base levels must be recorded before the members: Begin D, Begin B, b, End B, d, End D reads b,
// then d. The End is left for restoreObject to consume.
void RestorerImpl::restoreMembers(Object&)
{
  while (index_ < count_ && records_[index_].kind == Record::Begin) restoreObject();
  while (index_ < count_ && records_[index_].kind == Record::Member) {
    const Record& m = records_[index_];
    m.extra.ops->read(reader_, m.target);
    ++index_;
  }
}

}  // namespace voTXN
