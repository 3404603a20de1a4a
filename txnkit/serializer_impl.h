#pragma once
// The manager's own serializers (private to txnkit).
//
// SerializerImpl records one capture: begin/member/end records, member bytes
// written through each member's write function; finish() turns them into a
// Serialization through the factory. Clearer hands every declared member to
// its clear function. RestorerImpl replays one Serialization into the object
// it was captured from, level by level, calling each level's restore
// function (or the default replay) and each member's read function in the
// order of capture.

#include "txnkit/serialization.h"

#include <cstddef>
#include <memory>

namespace voTXN {

class SerializerImpl final : public Serializer {
public:
  void beginObject(Object* object, RestoreFunction restore) override;
  void member(void* address, const MemberOps& ops) override;
  void endObject(Object* object) override;

  std::unique_ptr<Serialization> finish(SerializationFactory& factory, SerializationSet& set);

private:
  ze::vector<Record> records_;
  Writer writer_;
};

class Clearer final : public Serializer {
public:
  void beginObject(Object*, RestoreFunction) override {}
  void member(void* address, const MemberOps& ops) override
  {
    if (ops.clear) ops.clear(clear_, address);
  }
  void endObject(Object*) override {}

private:
  Clear clear_;
};

class RestorerImpl final : public Restorer {
public:
  explicit RestorerImpl(const Serialization& serialization);

  // Replays the outermost level (the serialization's first record).
  void restoreObject();
  void restoreMembers(Object& object) override;

private:
  const Record* records_;
  std::size_t count_;
  std::size_t index_ = 0;
  Reader reader_;
};

}  // namespace voTXN
