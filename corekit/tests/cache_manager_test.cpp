/*
 * Exercises the resource cache as a whole: sharing of keys, eviction under a memory limit, writing
 * to and reading from the page file, dependencies, locks and debug messages. A key leads to a
 * shim, the shim holds the resource, and asking the key for its resource builds it, reads it back
 * or returns the one present. The fixture supplies a manager with its own temporary folder, a
 * journal that counts what the test keys and resources go through, and a memory stream that
 * catches the channel's text. Most checks compare the journal and the manager's memory figures
 * after a short series of requests.
 */
#include "corekit/cache_debug_channel.h"
#include "corekit/cache_key.h"
#include "corekit/cache_manager.h"
#include "platform/basekit/ostream.h"
#include "testing/cache_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using cachetest::Journal;
using cachetest::OtherKey;
using cachetest::TestKey;
using cachetest::TestResource;
using zeKRCache::Key;
using zeKRCache::KeyData;
using zeKRCache::Manager;
using zeKRCache::Shim;

constexpr std::uint32_t KiB = 1024;
constexpr std::uint32_t MiB = 1048576;

// Keys made in a test body are destroyed before the fixture, so by then the manager has no outside
// handles. It is held by pointer because some tests replace it or destroy it early.
class CacheTest : public ::testing::Test {
protected:
  CacheTest()
  {
    output.openForWrite();
    zeOS::appOutput().attach(&output);
  }
  ~CacheTest() override
  {
    // Destroying the manager removes its remaining keys, which report to the journal, so this
    // happens while the other members still exist.
    manager.reset();
    zeKRCache::debugChannel().disable();
    // The application output was attached to a member of this fixture and must be pointed
    // elsewhere before that member is gone.
    zeOS::appOutput().open("-", false);
  }

  // The text printed on the cache's channel since the last call.
  std::string printed()
  {
    std::string text;
    for (const auto& block : output.blocks()) text.append(block.begin(), block.end());
    // Reopening empties the stream, which is what limits each result to the text since the
    // previous call. Tests also call printed() and ignore the result to discard earlier messages.
    output.openForWrite();
    return text;
  }

  // Takes a raw pointer and wraps it in a reference, so the result of data() can be passed
  // straight in.
  Key<KeyData> key(TestKey* data, Shim::KeyType type = Shim::Cached)
  {
    return Key<KeyData>(*manager, ze::Reference<KeyData>(data), type);
  }
  // The object is allocated here and owned by whichever reference receives it. The default size of
  // 100 is behind figures such as 200 bytes used for two resources.
  TestKey* data(int id, std::uint32_t size = 100) { return new TestKey(journal, id, size); }
  // Calling this is not passive: it requests the resource, so it may build it, read it back and
  // push others out. The returned pointer does not own the object.
  static const TestResource* resourceOf(const Key<KeyData>& k)
  {
    return static_cast<const TestResource*>(k.resource().get());
  }

  zeOS::MemoryIOStream output;
  cachetest::TempFolder folder;
  Journal journal;
  std::unique_ptr<Manager> manager = std::make_unique<Manager>(folder.path().string().c_str());
};

// ---- identity ----------------------------------------------------------

TEST_F(CacheTest, EqualKeysShareOneShimAndResourceAcrossTypesNever)
{
  // The first two keys come from separate but equal data objects. The third has the same id and
  // size but another class, so it gets its own shim and the count is 2.
  Key<KeyData> a = key(data(1));
  Key<KeyData> b = key(data(1));
  Key<KeyData> other = key(new OtherKey(journal, 1, 100));
  EXPECT_EQ(a.shim(), b.shim());
  EXPECT_NE(a.shim(), other.shim());
  EXPECT_EQ(manager->numKeys(), 2);
  EXPECT_EQ(a.resource(), b.resource());
  EXPECT_EQ(journal.created, 1);
  // The lookup compares by value, so freshly made data finds the shared shim, and an unknown id
  // gives a null reference.
  EXPECT_EQ(manager->findShim(ze::Reference<KeyData>(data(1))), a.shim());
  EXPECT_TRUE(manager->findShim(ze::Reference<KeyData>(data(2))).isNull());
}

TEST_F(CacheTest, TypedKeyGivesItsKeyData)
{
  Key<TestKey> typed(*manager, ze::Reference<TestKey>(data(7)), Shim::Referenced);
  // Converting to the general key type keeps the same shim and so creates no second entry.
  Key<KeyData> plain = typed;
  EXPECT_EQ(typed.keyData()->id(), 7);
  EXPECT_EQ(plain.shim(), typed.shim());
  EXPECT_EQ(typed.shim()->keyType(), Shim::Referenced);
}

// ---- the limit and the page file ----------------------------------------

TEST_F(CacheTest, LeastRecentlyUsedIsDroppedFirst)
{
  Key<KeyData> a = key(data(1)), b = key(data(2)), c = key(data(3));
  // Each resource takes 100, so two fit within 250 and the third brings the total to 300. Dropping
  // b alone returns it to 200.
  manager->setMemoryLimit(250);
  a.resource();
  b.resource();
  a.resource();  // b is now the oldest
  c.resource();
  EXPECT_TRUE(a.shim()->isResourceAllocated());
  EXPECT_FALSE(b.shim()->isResourceAllocated());
  EXPECT_TRUE(c.shim()->isResourceAllocated());
  EXPECT_EQ(manager->getMemoryUsed(), 200u);
  EXPECT_EQ(journal.cleared, 1);
}

TEST_F(CacheTest, SerializableResourceIsWrittenOutAndReadBackIntoTheSameObject)
{
  Key<KeyData> a = key(data(1, 600)), b = key(data(2, 600));
  manager->setSerializable(a.shim());
  manager->setMemoryLimit(1000);
  // The shim keeps this object when its bytes go to disk, so the raw pointer stays valid and can
  // be compared after the read back.
  const TestResource* original = resourceOf(a);
  b.resource();  // a, the oldest, goes to the page file
  EXPECT_TRUE(a.shim()->isResourceSerialized());
  EXPECT_FALSE(a.shim()->isResourceAllocated());
  EXPECT_TRUE(original->bytes().empty());
  EXPECT_EQ(manager->getMemoryUsed(), 600u);
  // The page file grew by more than the 600 bytes needed, and the remainder forms the one free
  // entry.
  EXPECT_EQ(manager->pageFile().numFreeEntries(), 1u);

  EXPECT_EQ(resourceOf(a), original);
  EXPECT_EQ(original->bytes(), std::vector<unsigned char>(600, 1));
  EXPECT_TRUE(a.shim()->isResourceAllocated());
  EXPECT_FALSE(a.shim()->isResourceSerialized());
  EXPECT_EQ(journal.created, 2);
  // Three initializations come from two creations: a and b were each built once, and a was
  // initialized again when read back.
  EXPECT_EQ(journal.initialized, 3);
  // Reading a back pushed b out; a's region is free again.
  EXPECT_EQ(manager->getMemoryUsed(), 600u);
  const auto& head = manager->pageFile().entries();
  ASSERT_TRUE(head.isLinked());
  // Equal neighbours mean a single entry. An empty list would satisfy this as well, hence the
  // isLinked() check first.
  EXPECT_EQ(head.next(), head.prev());
  EXPECT_FALSE(head.next()->object()->inUse());
}

// Two ways for a write to the page file to fail: its folder does not exist, or the resource writes
// overrun bytes more than the size it declared.
struct WriteOutFault {
  const char* name;
  bool missingFolder;
  std::uint32_t overrun;
};

class CacheWriteOutFault : public CacheTest, public ::testing::WithParamInterface<WriteOutFault> {};

TEST_P(CacheWriteOutFault, FailedWriteOutFreesTheResourceForRebuilding)
{
  // The manager is replaced before any key is made, because a key belongs to the manager it was
  // created with.
  if (GetParam().missingFolder) manager = std::make_unique<Manager>((folder.path() / "absent").string().c_str());
  Key<KeyData> a = key(data(1, 600)->overrun(GetParam().overrun)), b = key(data(2, 600));
  manager->setSerializable(a.shim());
  manager->setMemoryLimit(1000);
  a.resource();
  b.resource();
  EXPECT_FALSE(a.shim()->isResourceSerialized());
  EXPECT_FALSE(a.shim()->isResourceAllocated());
  EXPECT_EQ(manager->getMemoryUsed(), 600u);
  // The resource is cleared even though saving it failed, so memory still falls to the limit and
  // the cost is a rebuild: a, b and a again make 3 creations.
  EXPECT_EQ(journal.cleared, 1);
  EXPECT_EQ(resourceOf(a)->bytes(), std::vector<unsigned char>(600, 1));
  EXPECT_EQ(journal.created, 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, CacheWriteOutFault,
                         ::testing::Values(WriteOutFault{"NoPageFile", true, 0},
                                           WriteOutFault{"WritesPastItsSize", false, 1}),
                         [](const auto& info) { return info.param.name; });

TEST_F(CacheTest, FailedReadBackRebuildsTheResource)
{
  Key<KeyData> a = key(data(1, 600)), b = key(data(2, 600));
  manager->setSerializable(a.shim());
  manager->setMemoryLimit(1000);
  a.resource();
  b.resource();
  ASSERT_TRUE(a.shim()->isResourceSerialized());
  // Emptying the file behind the manager's back makes the read of 600 bytes fail, and the cache
  // then builds the resource anew instead of returning none.
  std::filesystem::resize_file(manager->pageFile().path().asUTF8(), 0);
  EXPECT_EQ(resourceOf(a)->bytes(), std::vector<unsigned char>(600, 1));
  EXPECT_EQ(journal.created, 3);
  EXPECT_FALSE(a.shim()->isResourceSerialized());
}

TEST_F(CacheTest, ResourceLargerThanTheLimitStillReachesItsCaller)
{
  Key<KeyData> a = key(data(1, 300)), b = key(data(2, 50));
  manager->setMemoryLimit(200);
  b.resource();
  // At 300 bytes a exceeds the limit of 200 by itself. Everything else is evicted, but the
  // resource just requested is kept, so the second request finds it and created stays at 2.
  ASSERT_NE(resourceOf(a), nullptr);
  EXPECT_EQ(resourceOf(a)->bytes().size(), 300u);
  EXPECT_FALSE(b.shim()->isResourceAllocated());
  EXPECT_EQ(journal.created, 2);
  b.resource();  // now a is the oldest, and goes
  EXPECT_FALSE(a.shim()->isResourceAllocated());
}

TEST_F(CacheTest, PredeterminedSizeMakesRoomBeforeBuilding)
{
  // The prediction tells the manager b's size beforehand, so 600 + 600 against a limit of 1000
  // already calls for dropping a.
  Key<KeyData> a = key(data(1, 600)), b = key(data(2, 600)->predict(600));
  manager->setMemoryLimit(1000);
  a.resource();
  journal.cleared = 0;
  b.resource();
  EXPECT_FALSE(a.shim()->isResourceAllocated());
  EXPECT_EQ(journal.cleared, 1);
}

TEST_F(CacheTest, ExternalResourcesLowerTheLimitWithoutWrapping)
{
  // A limit of 0 means unlimited, so a reduction must not end there: 1000 less 5000 gives 1, and
  // an unlimited cache stays at 0.
  struct Case {
    std::uint32_t limit, external, lowered;
  } cases[] = {{1000, 300, 700}, {1000, 5000, 1}, {0, 5000, 0}, {UINT32_MAX, 10, UINT32_MAX - 10}};
  for (const Case& c : cases) {
    Key<KeyData> a = key(data(1, 100));
    manager->setMemoryLimit(c.limit);
    a.resource();
    manager->allocatingExternalResource(c.external);
    EXPECT_EQ(manager->getMemoryLimit(), c.lowered) << c.limit << " " << c.external;
    // The resource takes 100 bytes, so of these cases only the lowered limit of 1 evicts it.
    EXPECT_EQ(a.shim()->isResourceAllocated(), c.lowered == 0 || c.lowered >= 100);
    manager->deletedExternalResource(c.external);
    // The full limit comes back even where the reduction was cut short: after 1000 became 1,
    // adding 5000 would have given 5001.
    EXPECT_EQ(manager->getMemoryLimit(), c.limit);
    // The next pass uses an equal key, which would otherwise find this pass's resource still
    // cached.
    manager->clear();
  }
}

// ---- keeping and removing keys ------------------------------------------

TEST_F(CacheTest, RemovingAReferencedKeyRemovesItsDependentsTransitively)
{
  Key<KeyData> a = key(data(1), Shim::Referenced);
  Key<KeyData> b = key(data(2)->dependOn(a), Shim::Referenced);
  Key<KeyData> c = key(data(3)->dependOn(b), Shim::Cached);
  Key<KeyData> unrelated = key(data(4));
  c.resource();
  // A dependency counts as a weak reference on the key depended upon. Only the direct one counts,
  // so c, which reaches a through b, adds nothing.
  EXPECT_EQ(a.shim()->weakCount(), 1);
  EXPECT_EQ(c.shim()->subKeys(), std::vector<Shim*>{b.shim().get()});
  manager->removeResource(a.shim());
  // Handles may outlive the removal: their shims remain but have no manager, and key data and
  // resource come back null.
  for (const auto* k : {&a, &b, &c}) {
    EXPECT_EQ(k->shim()->manager(), nullptr);
    EXPECT_TRUE(k->keyData().isNull());
    EXPECT_TRUE(k->resource().isNull());
  }
  EXPECT_EQ(manager->numKeys(), 1);
  EXPECT_EQ(manager->getMemoryUsed(), 0u);
  // Dependents are removed before what they depend on, so no key is left pointing at one already
  // gone.
  EXPECT_EQ(journal.removed, (std::vector<int>{3, 2, 1}));
}

TEST_F(CacheTest, ReferencedKeyHeldOnlyByItsDependentsLeaves)
{
  Key<KeyData> a = key(data(1), Shim::Referenced);
  Key<KeyData> b = key(data(2)->dependOn(a), Shim::Cached);
  b.resource();
  // After this, a is held only through b's dependency, which is not enough to keep a Referenced
  // key. Its removal takes b along although b still has a handle.
  a.reset();
  EXPECT_EQ(manager->numKeys(), 0);
  EXPECT_EQ(b.shim()->manager(), nullptr);
  EXPECT_EQ(journal.removed, (std::vector<int>{2, 1}));
}

TEST_F(CacheTest, CachedKeyWithoutHandlesKeepsItsResourceUntilClear)
{
  Key<KeyData> kept = key(data(1));
  kept.resource();
  kept.reset();
  EXPECT_EQ(manager->numKeys(), 1);
  EXPECT_EQ(manager->getMemoryUsed(), 100u);

  Key<KeyData> again = key(data(1));
  again.resource();
  // The cached key survived the loss of its handle because it has a resource, so the equal key
  // finds that resource and nothing new is built.
  EXPECT_EQ(journal.created, 1);
  again.reset();

  Key<KeyData> serializable = key(data(2));
  serializable.resource();
  manager->setSerializable(serializable.shim());
  serializable.reset();
  Key<KeyData> never = key(data(3));  // no resource: goes with its handle
  never.reset();
  // Keys 1 and 2 remain, each with a resource but no handle.
  EXPECT_EQ(manager->numKeys(), 2);

  // Clearing frees the resource of key 1, which leaves nothing to keep that key. The resource of
  // key 2 moves to the page file, so its key has to stay for it to be found again.
  manager->clear();
  EXPECT_EQ(manager->numKeys(), 1);  // the written-out one stays
  EXPECT_EQ(manager->getMemoryUsed(), 0u);
  EXPECT_EQ(journal.removed, (std::vector<int>{3, 1}));
}

TEST_F(CacheTest, LockedResourceSurvivesClearAndLimitUntilRemoved)
{
  Key<KeyData> a = key(data(1, 500)), b = key(data(2, 500));
  a.resource();
  manager->lockResource(a.shim());
  // Locks are counted, so two locks need two unlocks.
  manager->lockResource(a.shim());
  manager->unlockResource(a.shim());  // still locked once
  b.resource();
  manager->clear();
  EXPECT_TRUE(a.shim()->isResourceAllocated());
  EXPECT_FALSE(b.shim()->isResourceAllocated());
  manager->setMemoryLimit(100);
  EXPECT_TRUE(a.shim()->isResourceAllocated());
  EXPECT_EQ(manager->getMemoryUsed(), 500u);
  // Explicit removal overrides a lock, unlike clear() and the memory limit, which both pass over
  // locked resources.
  manager->removeResource(a.shim());
  EXPECT_EQ(manager->getMemoryUsed(), 0u);
  EXPECT_EQ(manager->numKeys(), 1);
  EXPECT_TRUE(a.resource().isNull());
}

TEST_F(CacheTest, UnlockReturnsTheResourceToTheLimit)
{
  Key<KeyData> a = key(data(1, 500));
  // A lock belongs to the key's shim and so can be taken before there is a resource; it then
  // covers the one built later.
  manager->lockResource(a.shim());  // locked before it is built
  a.resource();
  manager->setMemoryLimit(100);
  EXPECT_TRUE(a.shim()->isResourceAllocated());
  // Unlocking applies the limit at once: 500 bytes against 100 means the resource goes without
  // waiting for another request.
  manager->unlockResource(a.shim());
  EXPECT_FALSE(a.shim()->isResourceAllocated());
  EXPECT_EQ(manager->accountant().lockedSize(), 0u);
}

TEST_F(CacheTest, ShutdownRemovesDependentsFirstAndDeletesThePageFile)
{
  Key<KeyData> a = key(data(1), Shim::Referenced);
  Key<KeyData> b = key(data(2)->dependOn(a));
  Key<KeyData> c = key(data(3)->dependOn(b)->dependOn(a));
  Key<KeyData> d = key(data(4)->dependOn(b));
  c.resource();
  d.resource();
  manager->setSerializable(d.shim());
  // Clearing writes d out, which makes sure the page file exists before its deletion is tested.
  manager->clear();
  std::string pageFile = manager->pageFile().path().asUTF8();
  ASSERT_TRUE(std::filesystem::exists(pageFile));
  b.reset();
  c.reset();
  manager.reset();
  ASSERT_EQ(journal.removed.size(), 4u);
  auto position = [&](int id) { return std::find(journal.removed.begin(), journal.removed.end(), id); };
  // Keys 3 and 4 do not depend on each other, so the test fixes only their place before 2, and
  // that of 2 before 1.
  EXPECT_LT(position(3), position(2));
  EXPECT_LT(position(4), position(2));
  EXPECT_LT(position(2), position(1));
  EXPECT_FALSE(std::filesystem::exists(pageFile));
  EXPECT_TRUE(folder.files().empty());
  // The handle to a outlives the manager and must then give a null resource.
  EXPECT_TRUE(a.resource().isNull());
}

// ---- messages ----------------------------------------------------------

TEST_F(CacheTest, LockWarningPrintsWithLimitZero)
{
  zeKRCache::debugChannel().enable();
  Key<KeyData> a = key(data(1, 2 * MiB));
  a.resource();
  // Discards the message about the unpredicted 2 MB resource, so that the next comparison sees the
  // lock messages alone.
  printed();
  manager->lockResource(a.shim());
  // The text of a type name depends on the compiler, so the expected line is put together from
  // typeid and not written out.
  std::string usage = "\nTotal resource memory: 2.00 MB\nResource type " +
                      std::string(typeid(TestKey).name()) + ": 2.00 MB\n";
  EXPECT_EQ(printed(), "Maximum locked size is 2.00MB (0.00 external)\n"
                       "Locked resources too large for size limit!\n" + usage);
  manager->setMemoryLimit(MiB);
  // The excess is the locked 2 MB less the new limit of 1 MB.
  EXPECT_EQ(printed(), "Memory limit set to 1.00MB\nLocked resources exceed memory limit by (1.00MB)\n" + usage);
}

TEST_F(CacheTest, MessagesOnTheChannel)
{
  zeKRCache::debugChannel().enable();
  Key<KeyData> a = key(data(1, 600 * KiB));
  a.resource();
  // 600 KiB is 600 / 1024 = 0.586 MB, printed as 0.59.
  EXPECT_EQ(printed(), "Unanticipated 0.59MB resource!\n");
  manager->clear();
  EXPECT_EQ(printed(), "Resources cleared.\n");
  manager->setMemoryLimit(100 * MiB);
  manager->allocatingExternalResource(MiB);
  manager->deletedExternalResource(MiB);
  // The external megabyte lowers the limit from 100 to 99 before its creation is reported, and it
  // counts towards the locked size. On deletion the report comes first and the limit is restored
  // after it.
  EXPECT_EQ(printed(), "Memory limit set to 100.00MB\n"
                       "Memory limit set to 99.00MB\n"
                       "Creating a 1.00MB external resource.\n"
                       "Maximum locked size is 1.00MB (1.00 external)\n"
                       "Destroyed a 1.00MB external resource.\n"
                       "Memory limit set to 100.00MB\n");
  manager->setMemoryLimit(MiB);
  printed();
  manager->startInteraction();
  a.resource();  // rebuilt: its size is known by now
  manager->endInteraction();
  // The warning appears at 0.59 MB under a limit of 1 MB, so the working set is judged too large
  // before it reaches the limit itself.
  EXPECT_EQ(printed(), "Maximum working set is 0.59MB (0.00 external)\n"
                       "Working set too large for size limit!\n"
                       "\nTotal resource memory: 0.59 MB\nResource type " +
                           std::string(typeid(TestKey).name()) + ": 0.59 MB\n");
}

TEST_F(CacheTest, SizeMispredictionReportedOnlyWhenLargeAndOff)
{
  // A report needs both conditions: a size above 512 KiB and a prediction at least 1024 bytes off.
  // An error of 1023 passes in either direction, and exactly 512 KiB stays quiet even without a
  // prediction.
  struct Case {
    std::uint32_t size;
    bool predicted;
    std::uint32_t prediction;
    bool reported;
  } cases[] = {
      {MiB, true, MiB + 1023, false}, {MiB, true, MiB - 1023, false}, {MiB, true, MiB + 1024, true},
      {MiB, false, 0, true},          {512 * KiB, false, 0, false},   {512 * KiB + 1, false, 0, true},
  };
  zeKRCache::debugChannel().enable();
  int id = 0;
  for (const Case& c : cases) {
    // Each case takes a new id, since an equal key would reuse a resource already built and report
    // nothing.
    TestKey* d = data(++id, c.size);
    if (c.predicted) d->predict(c.prediction);
    key(d).resource();
    EXPECT_EQ(printed().find("Unanticipated") != std::string::npos, c.reported) << id;
  }
}

TEST_F(CacheTest, SilentWhileTheChannelIsOff)
{
  Key<KeyData> a = key(data(1, 2 * MiB));
  a.resource();
  manager->lockResource(a.shim());
  manager->setMemoryLimit(MiB);
  manager->clear();
  // The output is still attached, so an empty result shows that the channel itself held back
  // messages which these steps print when it is enabled.
  EXPECT_EQ(printed(), "");
}

}  // namespace
