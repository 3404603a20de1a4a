// Classes and the class registry: creation order, clone, compare, census.

#include "docmodel/core/document_stats.h"
#include "testing/document_test_support.h"

#include <gtest/gtest.h>

namespace dmtest {
namespace {

// Exercises classes through the session's registry: how create and clone fill an object with
// attributes, how compare orders two objects, how the registry treats names, and what the census
// prints. Most tests use probe attributes, whose names, keys and comparable flags make the result
// of each operation visible. Attribute names are read with an unchecked cast to Probe, so only
// objects made up entirely of probes may be passed to that helper. Changes to objects run inside
// session transactions, and objects kept outside the document are destroyed by the test that made
// them.
std::vector<std::string> names(const voDMD::Object* object)
{
  std::vector<std::string> result;
  for (const voDMD::Attribute* a : object->getAttributes()) result.push_back(static_cast<const Probe*>(a)->name());
  return result;
}

using ClassTest = SessionTest;

TEST_F(ClassTest, CreatePlacesStandardAttributesFirstThenFactoriesInRegistrationOrder)
{
  voDMD::Class& probes = cls(probeClassName);
  probes.registerAttrFactory(factory<Probe>("f1"));
  probes.registerAttrFactory(factory<DerivedProbe>("f2"));
  voDMD::Object* object = make(probeClassName);

  EXPECT_EQ(names(object), (std::vector<std::string>{"a", "b", "c", "f1", "f2"}));
  EXPECT_EQ(object->getClass(), &probes);
  for (const voDMD::Attribute* a : object->getAttributes()) EXPECT_EQ(a->owner(), object);
}

TEST_F(ClassTest, CloneCopiesEveryAttributeInOrderAndRunsNoFactory)
{
  voDMD::Class& probes = cls(probeClassName);
  voDMD::Object* source = make(probeClassName);
  session.transaction([&] { probe(source, 1)->number.set(7); });
  // Registered after the source was made, so a "late" attribute in the copy would show that clone
  // had run the factories instead of copying.
  probes.registerAttrFactory(factory<Probe>("late"));

  voDMD::Object* copy = nullptr;
  session.transaction([&] { copy = probes.clone(*source); });

  EXPECT_EQ(names(copy), names(source));
  EXPECT_EQ(copy->getDocument(), nullptr);
  EXPECT_EQ(probe(copy, 1)->number.get(), 7);
  for (const voDMD::Attribute* a : copy->getAttributes()) EXPECT_EQ(a->owner(), copy);
  // The copy belongs to no document, so the test has to end it itself.
  session.transaction([&] { copy->destroy(); });
}

TEST_F(ClassTest, CompareOrdersByTheFirstComparableAttributeOrByIdentity)
{
  // Three probe attributes; each case says which can compare and their keys.
  struct Case {
    const char* what;
    // One flag per attribute position, used for both objects unless rhsComparable is filled.
    std::vector<bool> comparable;
    std::vector<int> lhsKeys, rhsKeys;
    int expected;  // sign; 2 = by address
    std::vector<bool> rhsComparable = {};  // empty: as lhs
  };
  // In the second row the keys 1 and 1 tie, then 5 against 2 gives a positive result, and the last
  // pair, 0 against 9, no longer counts. A single attribute that cannot compare, on either side,
  // turns the whole result into an order by address, even where the keys are equal.
  const Case cases[] = {
      {"all equal", {true, true, true}, {1, 2, 3}, {1, 2, 3}, 0},
      {"first differing decides", {true, true, true}, {1, 5, 0}, {1, 2, 9}, 1},
      {"first differing decides (less)", {true, true, true}, {0, 5, 9}, {1, 2, 0}, -1},
      {"one cannot compare: identity", {true, false, true}, {1, 2, 3}, {1, 2, 3}, 2},
      {"none can compare: identity", {false, false, false}, {1, 2, 3}, {1, 2, 3}, 2},
      {"only rhs cannot compare: identity", {true, true, true}, {1, 2, 3}, {1, 2, 3}, 2, {true, false, true}},
  };
  voDMD::Class& probes = cls(probeClassName);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    voDMD::Object* lhs = make(probeClassName, false);
    voDMD::Object* rhs = make(probeClassName, false);
    session.transaction([&] {
      for (std::size_t i = 0; i < 3; ++i) {
        // The pairs hold pointers to the key lists, so the lists are not copied. Both objects get
        // their flag and key for position i before the next position.
        for (auto [object, keys] : {std::pair{lhs, &c.lhsKeys}, std::pair{rhs, &c.rhsKeys}}) {
          Probe* p = probe(object, i);
          // The object check keeps the separate flags away from lhs. In the last row lhs stays
          // fully comparable and only the middle probe of rhs is not.
          const bool rhsDiffers = object == rhs && !c.rhsComparable.empty();
          p->setComparable(rhsDiffers ? c.rhsComparable[i] : c.comparable[i]);
          ProbeMod mod(p);
          p->setKey((*keys)[i]);
          mod.send();
        }
      }
    });
    const int order = probes.compare(*lhs, *rhs);
    if (c.expected == 2) {
      // std::less gives a total order over pointers to unrelated objects, which the built-in <
      // does not promise. It has to agree with the order that compare falls back on.
      EXPECT_EQ(order < 0, std::less<const voDMD::Object*>{}(lhs, rhs));
      EXPECT_NE(order, 0);
      // Swapping the arguments must flip the sign, or sorting with this order would not work. An
      // object still equals itself, although its attributes cannot all compare.
      EXPECT_EQ(probes.compare(*rhs, *lhs) < 0, order > 0);
      EXPECT_EQ(probes.compare(*lhs, *lhs), 0);
    } else {
      // Only the sign of the result matters, so it is reduced to -1, 0 or 1 first; a result of 5
      // becomes 1.
      EXPECT_EQ((order > 0) - (order < 0), c.expected);
    }
    session.transaction([&] {
      lhs->destroy();
      rhs->destroy();
    });
  }
}

TEST_F(ClassTest, ObjectsWithoutAttributesAreComparableAndEqual)
{
  session.classRegistry().add(std::make_unique<TestClass>("test.empty", std::vector<voDMD::Class::AttrFactory>{}));
  voDMD::Object* a = make("test.empty", false);
  voDMD::Object* b = make("test.empty", false);
  // With no attributes there is none that cannot compare, so two distinct objects come out equal
  // and the order by address is not used.
  EXPECT_EQ(cls("test.empty").compare(*a, *b), 0);
  session.transaction([&] {
    a->destroy();
    b->destroy();
  });
}

TEST_F(ClassTest, RegistryAddUnderAnExistingNameReplacesTheClass)
{
  voDMD::ClassRegistry& registry = session.classRegistry();
  voDMD::Class* first = registry.find(probeClassName);
  // Made before the name is taken over, so this object must keep pointing at the first class.
  voDMD::Object* madeByFirst = make(probeClassName);
  voDMD::Class& second = registry.add(std::make_unique<TestClass>(probeClassName, std::vector{factory<Probe>("x")}));

  EXPECT_NE(&second, first);
  EXPECT_EQ(registry.find(probeClassName), &second);
  EXPECT_EQ(registry.find("no.such.class"), nullptr);
  // The replaced class lives on for the objects it made.
  EXPECT_EQ(madeByFirst->getClass(), first);
  EXPECT_EQ(first->name(), zeString::CString(probeClassName));
}

TEST_F(ClassTest, RegistryIteratesInNameOrder)
{
  std::vector<std::string> order;
  for (const auto& [name, c] : session.classRegistry().getClasses()) order.push_back(name.asChar());
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  // The seven core classes (two replaced), the four fabrication classes and two test classes.
  EXPECT_EQ(order.size(), 13u);
}

TEST_F(ClassTest, CensusPrintsOneLinePerClassInNameOrder)
{
  make(pairClassName);
  make(pairClassName);
  make(probeClassName);
  voDMD::DocumentStats stats;
  // Two pairs and one probe made here, plus the camera and history objects the document already
  // has.
  EXPECT_EQ(stats.numObjects(), 5);

  testing::internal::CaptureStdout();
  stats.print();
  const std::string text = testing::internal::GetCapturedStdout();

  char head[64];
  // The heading contains the document's address, which differs from run to run, so it is formatted
  // here with the same %p.
  std::snprintf(head, sizeof head, "Document(%p):\n", static_cast<const void*>(&doc()));
  // The first block lists only classes that have objects, while the image and mesh totals in the
  // second block appear even at 0.
  EXPECT_EQ(text, std::string(head) +
                      "  numObjects: 5\n"
                      "  objects by type:\n"
                      "    krvn.vo.dmd.cameraClass: 1 objects\n"
                      "    krvn.vo.dmd.historyClass: 1 objects\n"
                      "    test.pairClass: 2 objects\n"
                      "    test.probeClass: 1 objects\n"
                      "    counted(krvn.vo.dmd.cameraClass): 1\n"
                      "    counted(krvn.vo.dmd.historyClass): 1\n"
                      "    numImageKBytes: 0\n"
                      "    numMeshTriangles: 0\n"
                      "    counted(test.pairClass): 2\n"
                      "    counted(test.probeClass): 1\n");
}

TEST(CloneInfo, RecordsTheOriginalAndOwnsItsRecords)
{
  // The destructor logs the id, which shows both that a record was deleted and in which order.
  struct Record : voDMD::AttrCloneInfo {
    explicit Record(std::vector<int>* log, int id) : log(log), id(id) {}
    ~Record() override { log->push_back(id); }
    std::vector<int>* log;
    int id;
  };
  // Declared outside the inner scope because the records write to it while info is being
  // destroyed. The check after the scope expects them to go in the order they were added.
  std::vector<int> deleted;
  {
    voDMD::CloneInfo info(nullptr);
    info.add(std::make_unique<Record>(&deleted, 1));
    info.add(std::make_unique<Record>(&deleted, 2));
    EXPECT_EQ(info.getOriginal(), nullptr);
  }
  EXPECT_EQ(deleted, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace dmtest
