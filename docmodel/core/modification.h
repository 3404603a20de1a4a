#pragma once
// voDMD::Modification: every change of an attribute's content. It names the
// attribute and the value members that changed; send() records undo,
// notifies the attribute, its later siblings, the object's and the
// document's observers (voDMD::Attribute), and then runs the deferred
// actions (responses) queued on it meanwhile.

#include "platform/basekit/containers.h"

#include <memory>
#include <utility>

namespace voDMD {

class Attribute;
class ValueBase;

// The attribute's live-modification count goes up when a modification is
// made and down when it has been sent, or when it is destroyed unsent (for
// example when an exception leaves the scope between construction and send),
// so the count is above zero exactly while a modification exists unfinished.
// Single-threaded.
class Modification {
public:
  class ResponseBase {
  public:
    virtual ~ResponseBase() = default;
    virtual void call(const Modification& modification) = 0;
  };

  // Calls target->method(modification).
  template <class T>
  class Response : public ResponseBase {
  public:
    using Method = void (T::*)(const Modification&);
    Response(T* target, Method method) : target_(target), method_(method) {}
    void call(const Modification& modification) override { (target_->*method_)(modification); }

  private:
    T* target_;
    Method method_;
  };

  Modification(const Modification&) = delete;
  Modification& operator=(const Modification&) = delete;
  virtual ~Modification();

  // A modification that reports true is not delivered (its responses and
  // hooks still run).
  virtual bool empty() const;

  Attribute* getAttribute() const noexcept { return attribute_; }
  // Another modification of the same attribute was live when this one was made.
  bool isNested() const noexcept { return nested_; }
  bool isSent() const noexcept { return sent_; }

  void addValue(const ValueBase* value) { values_.insert(value); }
  bool hasValue(const ValueBase* value) const { return values_.count(value) != 0; }

  // Responses may be queued through a const reference (observers receive the
  // modification as const): they are deferred work, not part of the change.
  void addResponse(std::unique_ptr<ResponseBase> response) const { responses_.push_back(std::move(response)); }
  void addLateResponse(std::unique_ptr<ResponseBase> response) const
  {
    lateResponses_.push_back(std::move(response));
  }
  template <class T>
  void addResponse(T* target, typename Response<T>::Method method) const
  {
    addResponse(std::make_unique<Response<T>>(target, method));
  }
  template <class T>
  void addLateResponse(T* target, typename Response<T>::Method method) const
  {
    addLateResponse(std::make_unique<Response<T>>(target, method));
  }

  // At most once:
  //   1. onPreSend();
  //   2. deliver to the attribute, unless empty();
  //   3. run the first response list from the front, reading its length afresh
  //      before every step, so responses queued while it runs run in the same
  //      pass; each response is deleted right after its call;
  //   4. the same for the late list;
  //   5. onPostSend();
  //   6. the attribute's live-modification count goes down.
  // A response or observer may build and send further modifications; each such
  // send completes, its own responses included, before the outer one goes on.
  // A response queued after send() returned is never run.
  void send();

protected:
  // Counts as a live modification of `attribute` from here on.
  explicit Modification(Attribute* attribute);

  virtual void onPreSend();
  virtual void onPostSend();

private:
  using ResponseList = ze::vector<std::unique_ptr<ResponseBase>>;

  void runResponses(ResponseList& list);
  void finish();

  Attribute* attribute_;
  ze::set<const ValueBase*> values_;
  mutable ResponseList responses_;
  mutable ResponseList lateResponses_;
  bool nested_;
  bool sent_ = false;
  bool finished_ = false;
};

// A modification of an attribute of type T; get() returns it as a T.
template <class T>
class TypedMod : public Modification {
public:
  explicit TypedMod(T* attribute) : Modification(attribute) {}
  T* get() const noexcept { return static_cast<T*>(getAttribute()); }
};

}  // namespace voDMD
