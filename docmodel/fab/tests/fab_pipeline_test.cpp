// The pipeline attribute: references, display units and the collected
// engine errors with their iterator and predicates.

#include "docmodel/core/mesh.h"
#include "docmodel/fab/fab_errors.h"
#include "docmodel/fab/tests/fab_fixture.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/paneler/panel_joinery_errors.h"
#include "kerfwork/slicer/slicer_errors.h"

#include <functional>
#include <stdexcept>

namespace fabtest {
namespace {

using ErrorPtr = std::shared_ptr<kerfwork::error_t>;

// Checks how the pipeline attribute collects engine errors, reports them by class and keeps them,
// along with its references and values, under undo. Errors are built here, appended inside
// transactions and read back by index, through the iterator or through hasSlicingError. The
// predicates that sort errors by class are tried directly on error objects, without a pipeline.
// The remaining tests count undo steps exactly, so adding or merging a transaction shifts what
// each undo reaches.
ErrorPtr exceptional(const char* context)
{
  return std::make_shared<kerfwork::exceptional_error_t>(context, std::runtime_error("no plane"));
}

// An error of another kind whose text looks like a slicing error.
class LookAlike : public kerfwork::error_t {
public:
  // The text begins just as a real slicing error's would, so hasSlicingError has to look at the
  // error's class as well as its text.
  std::string message() const override { return "slicing error: not really"; }
};

// A driver stand-in: any transacted object.
class Driver : public voTXN::Object {
public:
  // Exposes construction from a manager, which is all the pipeline test needs: an object whose
  // existence the transactions track.
  explicit Driver(voTXN::Manager& manager) : voTXN::Object(manager) {}
};

TEST_F(FabTest, NewPipelineHasNoErrorsAndAppendsReplaceTheListWhole)
{
  EXPECT_EQ(pipeline->getNumErrors(), 0);
  EXPECT_FALSE(pipeline->hasSlicingError());
  EXPECT_TRUE(voDMD::FabPipelineErrorIterator(*pipeline).isEmpty());
  // An index past the end gives null, also on an empty list.
  EXPECT_EQ(pipeline->getError(0), nullptr);

  session.transaction([&] {
    // Appending nothing must leave the transaction empty; a stored but unchanged list would count
    // as a change.
    pipeline->appendErrors({});
    EXPECT_TRUE(session.txnManager().isTransactionOpenAndEmpty());
  });

  // These two lists hold the near misses: a message of the wrong class and a context that mentions
  // the phrase after another word. The last element of the second list is the one true slicing
  // error.
  const std::vector<ErrorPtr> first{exceptional("part error"), std::make_shared<LookAlike>()};
  const std::vector<ErrorPtr> second{exceptional("a slicing error"), exceptional("slicing error")};
  session.transaction([&] { pipeline->appendErrors(first); });
  session.transaction([&] { pipeline->appendErrors(second); });
  // Appending copies the pointers and leaves the caller's list whole, which is why first and
  // second can serve for comparison below.
  EXPECT_EQ(first.size(), 2u);
  ASSERT_EQ(pipeline->getNumErrors(), 4);
  EXPECT_EQ(pipeline->getError(0), first[0]);
  EXPECT_EQ(pipeline->getError(3), second[1]);
  EXPECT_EQ(pipeline->getError(4), nullptr);
  EXPECT_TRUE(pipeline->hasSlicingError());

  // Undo brings back the earlier lists; the first append alone holds no
  // slicing error: one that only mentions it later, or only looks like one.
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(pipeline->getNumErrors(), 2);
  EXPECT_EQ(pipeline->getError(1), first[1]);
  EXPECT_FALSE(pipeline->hasSlicingError());
  // Adds the near miss "a slicing error" to the two errors left by the undo, making three, none of
  // which counts.
  session.transaction([&] { pipeline->appendErrors({second[0]}); });
  EXPECT_FALSE(pipeline->hasSlicingError());

  // Clearing is undoable like appending: the undo that follows brings back all three errors in
  // their order.
  session.transaction([&] { pipeline->clearErrors(); });
  EXPECT_EQ(pipeline->getNumErrors(), 0);
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(pipeline->getNumErrors(), 3);
  EXPECT_EQ(pipeline->getError(0), first[0]);
}

TEST_F(FabTest, IteratorGivesTypeZeroOnlyForMultipleComponents)
{
  auto components = std::make_shared<kerfwork::slicer::multiple_components_error_t>();
  auto thin = std::make_shared<kerfwork::thin_part_error_t>(kerfwork::polys_t{});
  // Appended with the multiple-components error last, so that its type of 0 cannot be mistaken for
  // a position.
  session.transaction([&] { pipeline->appendErrors({thin, components}); });
  std::vector<std::pair<std::string, int>> seen;
  for (voDMD::FabPipelineErrorIterator it(*pipeline); !it.isEmpty(); it.next()) {
    zeString::IString text;
    // Starts at a value that neither error yields, so a call that failed to write the type would
    // show up.
    int type = -1;
    it.error(text, type);
    seen.emplace_back(text.asUTF8(), type);
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(thin->message(), 1));
  EXPECT_EQ(seen[1], std::make_pair(components->message(), 0));
}

// A class derived from each error class counts as that class.
template <class E>
struct Derived : E {
  using E::E;
};

// Pairs a predicate with a factory for its error class. The factory's flag chooses between the
// class itself and a class derived from it.
struct PredicateRow {
  const char* name;
  bool (*predicate)(voDMD::ErrorPtr);
  std::function<ErrorPtr(bool derived)> make;
};

template <class E, class... A>
std::function<ErrorPtr(bool)> maker(A... args)
{
  // The return type is spelled out because the two branches return different shared_ptr types,
  // which a lambda could not deduce as one. The arguments are captured by value, so the factory
  // can be called again after maker has returned.
  return [=](bool derived) -> ErrorPtr {
    if (derived) return std::make_shared<Derived<E>>(args...);
    return std::make_shared<E>(args...);
  };
}

TEST(FabErrors, EachPredicateAnswersForItsClassAndItsSubclassesOnly)
{
  namespace sl = kerfwork::slicer;
  namespace pj = kerfwork::panel_joinery;
  // Every class appears once, and the test below relies on that: a second row for the same class
  // would break the rule that a predicate matches its own row alone.
  const PredicateRow rows[] = {
      {"multiple notches", &voDMD::isMultipleNotchError, maker<sl::multiple_notches_error_t>()},
      {"notch hole", &voDMD::isNotchIntersectsHole, maker<sl::notch_intersects_hole_error_t>()},
      {"thin", &voDMD::isThinPartError, maker<kerfwork::thin_part_error_t>(kerfwork::polys_t{})},
      {"split", &voDMD::isSplitPart, maker<kerfwork::split_part_error_t>()},
      {"spline parts", &voDMD::isTwoSplinePartsIntersect, maker<sl::two_spline_parts_intersect_t>()},
      {"too small", &voDMD::isPartTooSmall, maker<sl::part_too_small_error_t>()},
      {"too large", &voDMD::isPartTooLarge, maker<voDMD::part_too_large_error_t>()},
      {"hole", &voDMD::isHoleIntersectsError, maker<pj::hole_intersects_something_error_t>()},
      {"fit", &voDMD::isJoineryFitError,
       maker<pj::joinery_didnt_fit_error_t>(kerfwork::vec_t<2>(0, 0), kerfwork::vec_t<2>(1, 0.5))},
      {"border", &voDMD::isBorderSelfIntersectsError, maker<pj::border_self_intersects_error_t>()},
      {"label", &voDMD::isCouldntPlaceLabelError, maker<pj::couldnt_place_label_error_t>()},
  };
  for (const PredicateRow& row : rows) {
    // Each predicate meets the errors of all eleven rows, plain and derived: 11 x 11 x 2 = 242
    // answers. The expected answer is true just where both loops stand on the same row, compared
    // by address.
    for (const PredicateRow& other : rows) {
      SCOPED_TRACE(std::string(row.name) + " of " + other.name);
      EXPECT_EQ(row.predicate(other.make(false)), &row == &other);
      EXPECT_EQ(row.predicate(other.make(true)), &row == &other);
    }
    // A null error belongs to no class, and the predicates accept it without dereferencing it.
    EXPECT_FALSE(row.predicate(nullptr));
  }
  EXPECT_EQ(voDMD::part_too_large_error_t().message(), "part is larger than the material stock.");
  EXPECT_EQ(pj::joinery_didnt_fit_error_t({0, 0}, {1, 0.5}).message(), "edge [[0,0],[1,0.5]] too small for joinery");

  auto plain = std::make_shared<kerfwork::part_t>(1.0, 0.0);
  auto large = std::make_shared<kerfwork::part_t>(1.0, 0.0);
  // A part that has an error, but of another kind, must not count as too large.
  large->errors.push_back(std::make_shared<kerfwork::split_part_error_t>());
  // Null parts may stand in the list and are passed over. In the second call the null comes before
  // the large part, so the search has to continue beyond it.
  EXPECT_FALSE(voDMD::hasPartTooLarge({plain, large, nullptr}));
  large->errors.push_back(std::make_shared<voDMD::part_too_large_error_t>());
  EXPECT_TRUE(voDMD::hasPartTooLarge({plain, nullptr, large}));
}

TEST_F(FabTest, ReferencesAndValuesAreUndoneTogetherAndNotCloned)
{
  voDMD::Object* meshObject = make(voDMD::classNames::mesh);
  auto* mesh = meshObject->findAttribute<voDMD::Mesh>();
  // All these changes form one undo step, although some setters take the modification and others
  // do not. The values differ from the initial ones, such as units of 4 and mode 0, so the undo
  // below is visible.
  modifyWith(pipeline, [&](voDMD::FabPipeline& p, voDMD::Modification& mod) {
    p.setOriginalMesh(mesh);
    p.setPreppedMesh(mesh);
    p.modelUnits().set(0, &mod);
    p.toolDiameterUnits().set(1, &mod);
    p.setParentAssetID("asset-7");
    p.setOriginalSize(1, 2, 3);
    p.setMode(2);
  });
  session.transaction([&] { pipeline->appendErrors({exceptional("slicing error")}); });
  EXPECT_EQ(pipeline->originalMesh(), mesh);
  EXPECT_EQ(pipeline->modelUnits().get(), 0);

  // A clone gets a pipeline in its initial state rather than a copy: no references, no errors,
  // units back at 4.
  const voDMD::Object* copy = cloneObject(object);
  const auto& cloned = *copy->findAttribute<voDMD::FabPipeline>();
  EXPECT_EQ(cloned.originalMesh(), nullptr);
  EXPECT_EQ(cloned.modelUnits().get(), 4);
  EXPECT_EQ(cloned.getNumErrors(), 0);
  EXPECT_EQ(cloned.mode(), 0);
  EXPECT_TRUE(cloned.parentAssetID().isEmpty());

  // Cloning is a transaction too, so it has to be undone before the two earlier steps can be
  // reached.
  ASSERT_TRUE(session.undo());  // the clone
  ASSERT_TRUE(session.undo());  // the errors
  ASSERT_TRUE(session.undo());  // references and values
  EXPECT_EQ(pipeline->originalMesh(), nullptr);
  EXPECT_EQ(pipeline->preppedMesh(), nullptr);
  EXPECT_EQ(pipeline->modelUnits().get(), 4);
  EXPECT_EQ(pipeline->toolDiameterUnits().get(), 4);
  EXPECT_TRUE(pipeline->parentAssetID().isEmpty());
  double x, y, z;
  pipeline->originalSize(x, y, z);
  EXPECT_EQ(x + y + z, 0.0);
  EXPECT_EQ(pipeline->mode(), 0);
  // One redo replays the first step alone, which brings back references and values together. The
  // errors and the clone stay undone.
  ASSERT_TRUE(session.redo());
  EXPECT_EQ(pipeline->preppedMesh(), mesh);
  EXPECT_EQ(pipeline->parentAssetID(), zeString::CString("asset-7"));
  EXPECT_EQ(pipeline->mode(), 2);
}

TEST_F(FabTest, DestroyingThePipelineDestroysItsDriverUndoably)
{
  Driver* driver = nullptr;
  modifyWith(pipeline, [&](voDMD::FabPipeline& p, voDMD::Modification&) {
    // Created in the same step that hands it to the pipeline, so the one undo after the
    // destruction goes no further back than the destroyed state.
    driver = new Driver(session.txnManager());
    p.setAlgorithm(driver);
  });
  session.transaction([&] { object->destroy(); });
  EXPECT_FALSE(object->isTxnExtant());
  // The pipeline's driver goes with it although nothing here destroys the driver by name. Both raw
  // pointers can still be asked for their state, and undo revives the same objects, not
  // replacements.
  EXPECT_FALSE(driver->isTxnExtant());
  ASSERT_TRUE(session.undo());
  EXPECT_TRUE(object->isTxnExtant());
  EXPECT_TRUE(driver->isTxnExtant());
  EXPECT_EQ(pipeline->algorithm(), driver);
}

}  // namespace
}  // namespace fabtest
