#pragma once
// A session whose documents carry a real History on their history object.

#include "docmodel/core/history.h"
#include "testing/document_test_support.h"

namespace dmtest {

using HistoryMod = voDMD::TypedMod<voDMD::History>;

class HistorySessionTest : public SessionTest {
public:
  HistorySessionTest()
  {
    session.classRegistry().add(
        std::make_unique<TestClass>(voDMD::classNames::history, std::vector<voDMD::Class::AttrFactory>{&voDMD::History::create}));
    session.newDocument();
    events().clear();
  }

  voDMD::History& history(voDMD::Document* d = nullptr) { return *(d ? d : &doc())->getHistory(); }

  // Runs f(history) inside one transaction and one modification of it.
  template <class F>
  void change(F&& f, voDMD::Document* d = nullptr)
  {
    session.transaction([&] {
      HistoryMod mod(&history(d));
      f(history(d));
      mod.send();
    });
  }

  static voDMD::SubObject sub(voDMD::Object* owner, std::intptr_t a, std::intptr_t b = 0)
  {
    return voDMD::SubObject(owner, voDMD::SubObject::Data::fromInts(a, b));
  }
};

}  // namespace dmtest
