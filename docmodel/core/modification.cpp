#include "docmodel/core/modification.h"

#include "docmodel/core/attribute.h"

namespace voDMD {

Modification::Modification(Attribute* attribute)
    : attribute_(attribute), nested_(attribute->activeModCount() > 0)
{
  attribute_->modCreated(*this);
}

Modification::~Modification()
{
  // Never sent, or left by an exception: the attribute must not believe a
  // modification is still live.
  finish();
}

bool Modification::empty() const { return false; }
void Modification::onPreSend() {}
void Modification::onPostSend() {}

void Modification::send()
{
  if (sent_) return;
  sent_ = true;
  onPreSend();
  attribute_->modified(*this);
  runResponses(responses_);
  runResponses(lateResponses_);
  onPostSend();
  finish();
}

void Modification::runResponses(ResponseList& list)
{
  // A response may queue more on this list (growing the vector), so each one
  // leaves the list before it runs.
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::unique_ptr<ResponseBase> response = std::move(list[i]);
    response->call(*this);
  }
  list.clear();
}

void Modification::finish()
{
  if (finished_) return;
  finished_ = true;
  attribute_->modDestroyed(*this);
}

}  // namespace voDMD
