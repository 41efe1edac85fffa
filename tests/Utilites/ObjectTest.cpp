/*
 * Tests the Poolable allocator, the ring of live Objects linked around the root, and the link
 * records that HardPointer and WeakPointer share. Pool tests read a size's free-list head through
 * Heads()[size] and rely on last-released-first-reused order; PoolTest skips them when
 * GAME_NO_POOL bypasses the pools. Most tests clear the log first and judge results by the
 * failed-check reports left in it.
 */
#include "ReportedChecks.h"
#include "TestEnvironment.h"

#include "Utilites/Assert.h"
#include "Utilites/Object.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Poolable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using checks::CountOf;
using checks::LoggedFailedCheck;
using testing_support::ClearLog;
using testing_support::NoObjectsLeftCheck;
using testing_support::ReadLog;

namespace {

// True when every byte in [from, to) equals byte; an empty range is true.
bool IsFilledWith(const void* block, size_t from, size_t to, unsigned char byte)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(block);
    for (size_t i = from; i < to; ++i) {
        if (bytes[i] != byte) {
            return false;
        }
    }
    return true;
}

struct Thing : public Interface {
    int value = 7;
};

struct First : public Interface {
    int first = 1;
};
struct Second : public Interface {
    int second = 2;
};
// The tests expect a Both to count as one Object with one link record, despite its two Interface
// bases.
struct Both : public First, public Second {
};

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef GAME_NO_POOL
        GTEST_SKIP() << "the pools are bypassed in this build";
#endif
    }
};

} // namespace

TEST_F(PoolTest, PooledAndHeapSizesReturnZeroedMemory)
{
    // Each size is dirtied, released and taken again. The new block must read all zero whether it
    // is pooled or served by the heap, and only sizes below POOL_SIZE_LIMIT must return the same
    // cell.
    for (size_t size : {sizeof(void*), size_t(1023), size_t(1024), size_t(5000)}) {
        SCOPED_TRACE(size);
        void* block = Poolable::operator new(size);
        std::memset(block, 0x5A, size);
        Poolable::operator delete(block, size);
        void* again = Poolable::operator new(size);
        EXPECT_TRUE(IsFilledWith(again, 0, size, 0));
        if (size < POOL_SIZE_LIMIT) {
            // Last released, first reused.
            EXPECT_EQ(again, block);
        }
        Poolable::operator delete(again, size);
    }
}

TEST_F(PoolTest, ReleasedCellReadsFEBehindTheFreeListLink)
{
    const size_t size = 40;
    // After release, the first sizeof(void*) bytes hold the free-list link and the rest must read
    // 0xFE. The last line takes the cell and returns it, leaving the list as it was.
    void* cell = Poolable::operator new(size);
    Poolable::operator delete(cell, size);
    // Read the released cell through the free list that now holds it.
    const void* released = Heads()[size];
    EXPECT_EQ(released, cell);
    EXPECT_TRUE(IsFilledWith(released, sizeof(void*), size, 0xFE));
    Poolable::operator delete(Poolable::operator new(size), size);
}

TEST_F(PoolTest, SixtyFifthAllocationTakesASecondBlock)
{
    // Draining the list first makes the next POOL_BLOCK_CELLS cells come from one refilled block
    // at descending addresses: with size 1000, block[3] is block[0] - 3000.
    const size_t size = 1000;
    std::vector<void*> cells;
    // Empty the list first, so that the next allocation refills it.
    while (Heads()[size] != nullptr) {
        cells.push_back(Poolable::operator new(size));
    }
    std::vector<char*> block;
    for (size_t i = 0; i < POOL_BLOCK_CELLS; ++i) {
        block.push_back(static_cast<char*>(Poolable::operator new(size)));
    }
    // One block, handed out from its last cell down to its first.
    for (size_t i = 1; i < block.size(); ++i) {
        EXPECT_EQ(block[i], block[0] - i * size);
    }
    EXPECT_EQ(Heads()[size], nullptr);
    char* next = static_cast<char*>(Poolable::operator new(size));
    EXPECT_NE(Heads()[size], nullptr);
    // block.front() is the block's highest cell and block.back() its lowest, so next must lie
    // outside that span.
    EXPECT_TRUE(next < block.back() || next > block.front());
    cells.push_back(next);
    cells.insert(cells.end(), block.begin(), block.end());
    for (void* cell : cells) {
        Poolable::operator delete(cell, size);
    }
}

TEST(Pool, SizeBelowACellIsReportedAndServedByTheHeap)
{
    // These sizes are below the sizeof(void*) minimum. Unguarded, each allocation and each release
    // logs a failed check, yet the block is still served and zeroed: 3 sizes × 2 = 6 reports,
    // HTML-escaped in the log as &gt;.
    ClearLog();
    for (size_t size : {size_t(0), size_t(1), sizeof(void*) - 1}) {
        void* block = Poolable::operator new(size);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(IsFilledWith(block, 0, size, 0));
        Poolable::operator delete(block, size);
    }
    // One report for each allocation and each release.
    EXPECT_EQ(CountOf(ReadLog(), "Assertion failed: size &gt;= sizeof(void*)\n"), 6u);

    // Under an AssertThrowGuard the same check throws instead of logging.
    AssertThrowGuard guard;
    EXPECT_THROW(Poolable::operator new(4), AssertionFailedException);
}

TEST(Object, RingKeepsConstructionOrderAndRelinksOnDestruction)
{
    NoObjectsLeftCheck noLeaks;
    // New objects are linked just before the root, so last, read before a and b exist, is the
    // newest object at that moment.
    const Object& root = Object::Root();
    const Object* last = root.GetPreviousObject();
    Thing* a = new Thing;
    Thing* b = new Thing;
    const Object* objectA = a;
    const Object* objectB = b;
    EXPECT_EQ(last->GetNextObject(), objectA);
    EXPECT_EQ(objectA->GetPreviousObject(), last);
    EXPECT_EQ(objectA->GetNextObject(), objectB);
    EXPECT_EQ(objectB->GetPreviousObject(), objectA);
    EXPECT_EQ(objectB->GetNextObject(), &root);
    EXPECT_EQ(root.GetPreviousObject(), objectB);

    delete a;
    EXPECT_EQ(last->GetNextObject(), objectB);
    EXPECT_EQ(objectB->GetPreviousObject(), last);
    delete b;
    EXPECT_EQ(root.GetPreviousObject(), last);
}

TEST(Object, CopyIsANewInstanceWithItsOwnRecord)
{
    NoObjectsLeftCheck noLeaks;
    Thing original;
    // The copy gets a fresh link record: the stack original keeps hard count 0, and the heap copy
    // has one hard link, from owner.
    HardPointer<Thing> owner(new Thing(original));
    EXPECT_EQ(owner->value, 7);
    EXPECT_NE(static_cast<const Object&>(*owner).GetLinkInfo(), original.GetLinkInfo());
    EXPECT_EQ(original.GetLinkInfo()->_hardLinkCount, 0);
    EXPECT_EQ(owner.GetLinkInfo()->_hardLinkCount, 1);
}

TEST(Object, SeveralInterfacesShareOneObjectPart)
{
    NoObjectsLeftCheck noLeaks;
    // The two bases add a single object, and pointers typed to different bases find one record
    // holding one hard link and one weak link.
    size_t before = Object::CountObjects();
    Both* both = new Both;
    EXPECT_EQ(Object::CountObjects(), before + 1);
    HardPointer<First> first(both);
    WeakPointer<Second> second(both);
    EXPECT_EQ(first.GetLinkInfo(), second.GetLinkInfo());
    EXPECT_EQ(second.GetLinkInfo()->_hardLinkCount, 1);
    EXPECT_EQ(second.GetLinkInfo()->_weakLinkCount, 1);
    EXPECT_TRUE(first.IsKindOf<Second>());
    EXPECT_EQ(first.DynamicCast<Second>()->second, 2);
    first = nullptr;
    EXPECT_EQ(Object::CountObjects(), before);
}

TEST(Object, RecordOutlivesTheInstanceOnlyWhileWeakPointersRemain)
{
    NoObjectsLeftCheck noLeaks;
    ClearLog();
    // A live weak pointer keeps the record past the delete, marked with hard count -1. Clearing it
    // frees the record, which under the pool then heads its size's list; so does the record of an
    // object deleted with no pointers.
    Thing* watched = new Thing;
    WeakPointer<Thing> weak(watched);
    const LinkInfo* info = weak.GetLinkInfo();
    delete watched;
    ASSERT_EQ(weak.GetLinkInfo(), info);
    EXPECT_EQ(info->_hardLinkCount, -1);
    EXPECT_EQ(info->_weakLinkCount, 1);
    weak = nullptr;
#ifndef GAME_NO_POOL
    // The last weak pointer gave the record back to the pool.
    EXPECT_EQ(Heads()[sizeof(LinkInfo)], info);
    Thing* alone = new Thing;
    const LinkInfo* aloneInfo = alone->GetLinkInfo();
    delete alone;
    EXPECT_EQ(Heads()[sizeof(LinkInfo)], aloneInfo);
#endif
    EXPECT_EQ(ReadLog(), "");
}

TEST(Object, CheckNoObjectsLeftReportsBothChecksWhileAnInstanceLives)
{
    ClearLog();
    // The leak check is run by hand here, so no NoObjectsLeftCheck guard is declared. With an
    // object alive, both ring checks fail.
    Thing* alive = new Thing;
    EXPECT_FALSE(Object::CheckNoObjectsLeft());
    EXPECT_TRUE(LoggedFailedCheck("Root()._nextObject == &Root()"));
    EXPECT_TRUE(LoggedFailedCheck("Root()._prevObject == &Root()"));
    delete alive;
    ClearLog();
    EXPECT_EQ(Object::CountObjects(), 0u);
    EXPECT_TRUE(Object::CheckNoObjectsLeft());
    EXPECT_EQ(ReadLog(), "");
}

TEST(Object, DeletingAnOwnedInstanceByHandIsReportedAndItsOwnerRefusesToDeleteAgain)
{
    NoObjectsLeftCheck noLeaks;
    ClearLog();
    // Deleting an owned instance logs the destructor's check and marks the record -1. The owner
    // then answers nullptr with its own report, and resetting it reports again instead of deleting
    // a second time.
    Thing* raw = new Thing;
    HardPointer<Thing> owner(raw);
    const LinkInfo* info = owner.GetLinkInfo();
    delete raw;
    EXPECT_TRUE(LoggedFailedCheck("_linkInfo->_hardLinkCount == 0"));
    EXPECT_EQ(info->_hardLinkCount, -1);
    EXPECT_EQ(owner.Get(), nullptr);
    EXPECT_TRUE(LoggedFailedCheck("_info->_hardLinkCount >= 0"));
    owner = nullptr;
    EXPECT_TRUE(LoggedFailedCheck("_info->_hardLinkCount > 0"));
    // The record stays marked destroyed for good; hand it back here so that
    // the leak checker of the sanitizer build stays quiet.
    delete const_cast<LinkInfo*>(info);
}

TEST(Object, DestructorCheckInsideAGuardOnlyLogs)
{
    ClearLog();
    Thing* raw = new Thing;
    HardPointer<Thing> owner(raw);
    const LinkInfo* info = owner.GetLinkInfo();
    {
        // Even with a throwing guard active, the destructor only logs, so delete must not throw.
        AssertThrowGuard guard;
        EXPECT_NO_THROW(delete raw);
    }
    EXPECT_TRUE(LoggedFailedCheck("_linkInfo->_hardLinkCount == 0"));
    owner = nullptr;
    delete const_cast<LinkInfo*>(info);
}

// A program that ends with an object alive names it in the log at exit and
// ends as it would without it: the record of failed checks that the leak
// check writes through is still there after every other static has ended.
TEST(Object, AProgramEndingWithAnObjectAliveNamesItAndExitsCleanly)
{
    const std::string folder = testing_support::MakeTempFolder("alive-at-exit");
    // The child runs the helper program on a fresh folder. If execl fails, it exits with 127,
    // which fails the status check.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(GAME_OBJECT_ALIVE_AT_EXIT, GAME_OBJECT_ALIVE_AT_EXIT, folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const std::string log = testing_support::ReadFile(folder + "log.htm");
    // Each report must appear exactly once: the helper's own check and the root's two ring checks.
    EXPECT_EQ(checks::CountOf(log, "Assertion failed: forgotten == nullptr"), 1u) << log;
    // The root's own check, with the object still in the ring after it.
    EXPECT_EQ(checks::CountOf(log, "Assertion failed: _nextObject == this"), 1u) << log;
    EXPECT_EQ(checks::CountOf(log, "Assertion failed: _prevObject == this"), 1u) << log;
}
