/*
 * Stores the outcome of a panelling run and answers questions about it by panel number, engine
 * pointer or sub-object. reset replaces everything at once: the engine's results go into immutable
 * holders, while the tessellation lists and generators are rebuilt to one per panel. Tessellations
 * are therefore filled in after reset, through resetPanelTessellation. A sub-object carries the
 * address of a generator, and the reads search the current generators for that address to find the
 * panel number.
 */
#include "docmodel/fab/fab_panels.h"

#include "corekit/debug.h"
#include "docmodel/core/object.h"
#include "docmodel/fab/result_members.h"
#include "txnkit/reference_member.h"

#include <cassert>

namespace voDMD {

using namespace resultMembers;

FabPanels::Generator::~Generator() = default;

void FabPanels::Generator::setIndex(int index)
{
  transact();
  index_ = index;
}

void FabPanels::Generator::onTransact(voTXN::Serializer& s)
{
  s.beginObject(this, nullptr);
  voTXN::RefCountedObject::onTransact(s);
  s.member(&index_, plainOps<int>);
  s.endObject(this);
}

FabPanels* FabPanels::create(Creator& creator, voDMD::Object* owner) { return new FabPanels(creator, owner); }

FabPanels::~FabPanels() = default;

void FabPanels::onTransact(voTXN::Serializer& s)
{
  s.beginObject(this, nullptr);
  Attribute::onTransact(s);
  // Undo restores which parameters are referred to, not their contents; FabPanelParams records its
  // own changes.
  s.member(&params_, plainOps<FabPanelParams*>);
  s.member(&visible_, plainOps<bool>);
  // The five holders are recorded as references, so undo exchanges whole results without copying
  // lists or maps. This relies on never changing a holder's contents in place: new results need a
  // new holder, as in reset.
  s.member(&panels_, voTXN::referenceOps<Holder<PanelList>>);
  s.member(&panelSet_, voTXN::referenceOps<Holder<PanelSetPtr>>);
  s.member(&allParts_, voTXN::referenceOps<Holder<PartList>>);
  s.member(&partToPanel_, voTXN::referenceOps<Holder<PartToPanel>>);
  s.member(&panelToPart_, voTXN::referenceOps<Holder<PanelToPart>>);
  s.member(&tessellations_, listOps<std::vector<Tessellations>>);
  s.member(&generators_, listOps<std::vector<ze::Reference<Generator>>>);
  s.endObject(this);
}

Attribute* FabPanels::onClone(Creator& creator, CloneInfo& info) const { return new FabPanels(creator, info); }

void FabPanels::initialize(FabPanelParams* params)
{
  transact();
  params_ = params;
}

void FabPanels::setVisible(bool visible)
{
  assert(assertModCount());
  transact();
  visible_ = visible;
}

void FabPanels::reset(PanelList& panels, PanelSetPtr& panelSet, PartList& parts, PartToPanel& partToPanel,
                      PanelToPart& panelToPart)
{
  voSupport::DebugPrint print("voDMD::FabPanels::reset", voSupport::DebugCode::Fabrication);
  print("FabPanels: reset");
  assert(assertModCount());
  transact();
  // Taken before the list is moved into its holder below, because the loop that makes the
  // generators still needs the number.
  const std::size_t count = panels.size();
  tessellations_.assign(count, Tessellations());
  voTXN::Manager& manager = getTxnManager();
  panels_ = new Holder<PanelList>(manager, std::make_unique<PanelList>(std::move(panels)), 0);
  panelSet_ = new Holder<PanelSetPtr>(manager, std::make_unique<PanelSetPtr>(panelSet), 0);
  allParts_ = new Holder<PartList>(manager, std::make_unique<PartList>(std::move(parts)), 0);
  partToPanel_ = new Holder<PartToPanel>(manager, std::make_unique<PartToPanel>(partToPanel), 0);
  panelToPart_ = new Holder<PanelToPart>(manager, std::make_unique<PanelToPart>(panelToPart), 0);
  panels.clear();
  parts.clear();
  generators_.clear();
  // New generators are made rather than old ones renumbered. Sub-objects are matched by generator
  // address, so one taken for the earlier panel 2 is not mistaken for the new panel 2.
  for (std::size_t i = 0; i < count; ++i) generators_.emplace_back(new Generator(manager, static_cast<int>(i)));
}

// Before the first reset there is no holder, and the count is that of an empty list, 0.
int FabPanels::getNumPanels() const noexcept { return static_cast<int>(contentsOr(panels_).size()); }

FabPanels::PanelPtr FabPanels::getPanel(int i) const { return elementOr(contentsOr(panels_), i); }

FabPanels::PanelSetPtr FabPanels::getPanelSet() const { return contentsOr(panelSet_); }

const FabPanels::PartList& FabPanels::allParts() const { return contentsOr(allParts_); }

FabPanels::PanelPtr FabPanels::getPanel(const PartPtr& part) const
{
  return mappedOr(contentsOr(partToPanel_), part);
}

FabPanels::PartPtr FabPanels::getPart(const PanelPtr& panel) const
{
  return mappedOr(contentsOr(panelToPart_), panel);
}

const FabPanels::Tessellations& FabPanels::panelTessellation(int i) const { return elementOr(tessellations_, i); }

void FabPanels::resetPanelTessellation(int i, Tessellations& list)
{
  assert(assertModCount());
  // Leaves before transact(), so a wrong index records nothing and the caller's list stays as it
  // was.
  if (i < 0 || i >= static_cast<int>(tessellations_.size())) return;
  transact();
  // The caller receives the panel's previous list in exchange.
  tessellations_[static_cast<std::size_t>(i)].swap(list);
}

SubObject FabPanels::subObject(int i) const
{
  if (i < 0 || i >= static_cast<int>(generators_.size())) return SubObject();
  // The generator's address is the identity of the sub-object, not the number i. The cast is
  // needed because owner() is const in a const method.
  return SubObject(const_cast<voDMD::Object*>(owner()),
                   SubObject::Data::fromPointers(generators_[static_cast<std::size_t>(i)].get()));
}

const FabPanels::Generator* FabPanels::generator(const SubObject& sub) const
{
  if (!sub || sub.owner() != owner()) return nullptr;
  // The address in the sub-object is only compared, never followed; the result comes from the
  // current list, so a generator from before a reset gives null.
  for (const ze::Reference<Generator>& g : generators_)
    if (g.get() == sub.data1Ptr()) return g.get();
  return nullptr;
}

int FabPanels::getPanelNum(const SubObject& sub) const
{
  const Generator* g = generator(sub);
  // The number is the generator's own index and not its place in the list, so after clearIndex() a
  // generator that is still listed answers -1.
  return g ? g->index() : -1;
}

bool FabPanels::hasPanel(const SubObject& sub) const
{
  const Generator* g = generator(sub);
  return g && g->hasPanel();
}

}  // namespace voDMD
