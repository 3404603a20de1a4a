#pragma once
// voDMD::FabPanels: the result of panelling (first attribute of a panels
// object): the engine's panels, their panel set, the parts cut from them, the
// maps between panels and parts, one display tessellation list per panel,
// and one generator per panel through which a voDMD::SubObject names it.
//
// - reset(panels, panelSet, parts, partToPanel, panelToPart), inside a live
//   voDMD::TypedMod<FabPanels> (asserted): prints "FabPanels: reset" on
//   debug channel 0, replaces every result by new immutable holders (undo
//   swaps them back whole), gives every panel an empty tessellation list and
//   a new generator (index = panel number). The caller's panel and part
//   vectors end empty; its set pointer and maps are left as they were.
//   Sub-objects taken before a reset name nothing after it.
// - The maps are ordered by the shared pointers' ownership
//   (std::owner_less): any copy of the engine's pointer finds its entry.
// - getNumParts() is getNumPanels(), whatever allParts() holds.
// - Out of range, the reads give empty results: getPanel(i) an empty
//   pointer, panelTessellation(i) an empty list, getPanel(part) and
//   getPart(panel) an empty pointer for a pointer that is no key; a
//   sub-object that names none of the current generators answers "no panel"
//   (getPanelNum -1, hasPanel and hasParts false, generator null).
// - The panels and panel sets are kept by shared pointer and never read.
// New, cloned and read attributes start empty, visible, without parameters.
// Costs: reset O(panels + map sizes); sub-object reads O(panels).

#include "docmodel/fab/fab_packets.h"
#include "docmodel/core/attribute.h"
#include "docmodel/fab/fab_panel_tessellation.h"
#include "platform/basekit/reference.h"
#include "txnkit/immutable.h"

#include <map>
#include <memory>
#include <vector>

namespace kerfwork {
class panel_t;
class panel_set_t;
class part_t;
}  // namespace kerfwork

namespace voDMD {

class FabPanelParams;

class FabPanels : public Attribute {
public:
  using PanelPtr = std::shared_ptr<kerfwork::panel_t>;
  using PanelSetPtr = std::shared_ptr<kerfwork::panel_set_t>;
  using PartPtr = std::shared_ptr<kerfwork::part_t>;
  using PanelList = std::vector<PanelPtr>;
  using PartList = std::vector<PartPtr>;
  using PartToPanel = std::map<PartPtr, PanelPtr, std::owner_less<PartPtr>>;
  using PanelToPart = std::map<PanelPtr, PartPtr, std::owner_less<PanelPtr>>;
  using Tessellations = ze::vector<ze::Reference<FabPanelTessellation>>;

  // The handle of one panel: its number, or -1 for none.
  class Generator : public voTXN::RefCountedObject {
  public:
    int index() const noexcept { return index_; }
    bool hasPanel() const noexcept { return index_ >= 0; }
    void setIndex(int index);
    void clearIndex() { setIndex(-1); }

  private:
    friend class FabPanels;
    Generator(voTXN::Manager& manager, int index) : voTXN::RefCountedObject(manager), index_(index) {}
    ~Generator() override;
    void onTransact(voTXN::Serializer& serializer) override;

    int index_;
  };

  static FabPanels* create(Creator& creator, voDMD::Object* owner);
  // Packet form (fab_packets.h).
  explicit FabPanels(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi, int chunks = allChunks) const;
  void readPF(voPF::ReadInterface& ri);

  void initialize(FabPanelParams* params);
  FabPanelParams* getParams() const noexcept { return params_; }
  bool visible() const noexcept { return visible_; }
  void setVisible(bool visible);

  void reset(PanelList& panels, PanelSetPtr& panelSet, PartList& parts, PartToPanel& partToPanel,
             PanelToPart& panelToPart);
  // Does nothing (the generators need no map besides their list).
  void updatePanelMap() {}

  int getNumPanels() const noexcept;
  int getNumParts() const noexcept { return getNumPanels(); }
  PanelPtr getPanel(int i) const;
  PanelSetPtr getPanelSet() const;
  const PartList& allParts() const;
  PanelPtr getPanel(const PartPtr& part) const;
  PartPtr getPart(const PanelPtr& panel) const;

  const Tessellations& panelTessellation(int i) const;
  // Inside a live modification: exchanges panel i's list with `list`.
  void resetPanelTessellation(int i, Tessellations& list);

  SubObject subObject(int i) const;
  const Generator* generator(const SubObject& sub) const;
  int getPanelNum(const SubObject& sub) const;
  bool hasPanel(const SubObject& sub) const;
  bool hasParts(const SubObject& sub) const { return hasPanel(sub); }

protected:
  FabPanels(Creator& creator, voDMD::Object* owner) : Attribute(creator, owner) {}
  FabPanels(Creator& creator, CloneInfo& info) : Attribute(creator, info) {}
  ~FabPanels() override;

  void onTransact(voTXN::Serializer& serializer) override;
  Attribute* onClone(Creator& creator, CloneInfo& info) const override;
  // After a file read: references to attributes the read ends become null.
  void onSettleReferences(const Document* document) override;

private:
  template <class T>
  using Holder = voTXN::ImmutableObject<T>;

  FabPanelParams* params_ = nullptr;
  bool visible_ = true;
  ze::Reference<Holder<PanelList>> panels_;
  ze::Reference<Holder<PanelSetPtr>> panelSet_;
  ze::Reference<Holder<PartList>> allParts_;
  ze::Reference<Holder<PartToPanel>> partToPanel_;
  ze::Reference<Holder<PanelToPart>> panelToPart_;
  std::vector<Tessellations> tessellations_;
  // One per panel, in panel order.
  std::vector<ze::Reference<Generator>> generators_;
};

}  // namespace voDMD
