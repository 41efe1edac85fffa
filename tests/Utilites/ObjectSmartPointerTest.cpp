/*
 * Tests the reference-counted pointers. HardPointer owns an Interface instance, WeakPointer only
 * watches it, and both share a LinkInfo whose hard and weak counts the tests read directly. When
 * the last owner lets go, the instance is deleted and the hard count becomes -1; weak pointers
 * that remain become dead pointers that still copy and compare but fail on access. Misuse is
 * reported once in the log, or thrown under an AssertThrowGuard, and the program goes on. The
 * fixture clears the log and the destroyed counter and holds a NoObjectsLeftCheck, and
 * UsingPointer and the ring-based SimpleSmartPointer are tested last.
 */
#include "ReportedChecks.h"
#include "TestEnvironment.h"

#include "Utilites/Assert.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/SimpleSmartPointer.h"
#include "Utilites/UsingPointer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using checks::CountOf;
using checks::LoggedFailedCheck;
using testing_support::ClearLog;
using testing_support::NoObjectsLeftCheck;
using testing_support::ReadLog;

namespace {

// Counts Node destructions for every node type and is reset in SetUp.
int destroyed = 0;

struct Node : public Interface {
    ~Node() override { ++destroyed; }
    // Owning link to the next node, used to build chains in which each node keeps the next one
    // alive.
    HardPointer<Node> next;
    int value = 1;
};

struct Element : public Node {
    int extra = 2;
};

struct Text : public Node {
};

class PointerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearLog();
        destroyed = 0;
    }

    NoObjectsLeftCheck _noLeaks;
};

// These read the LinkInfo counts directly, so tests can check each link that is taken or released.
int HardCount(const LinkInfo* info) { return info->_hardLinkCount; }
int WeakCount(const LinkInfo* info) { return info->_weakLinkCount; }

// Taking the pointer by value holds one extra weak link for the length of the call.
int WeakCountInCall(WeakPointer<Node> node) { return WeakCount(node.GetLinkInfo()); }

} // namespace

TEST_F(PointerTest, SecondAdoptionIsReportedOnceAndTheProgramGoesOn)
{
    Node* raw = new Node;
    {
        HardPointer<Node> first(raw);
        // Adopting the same raw pointer again fails the hard count == 0 check. The program goes
        // on, and second still reaches the instance.
        HardPointer<Node> second(raw);
        std::string log = ReadLog();
        EXPECT_EQ(CountOf(log, "ERROR : "), 1u) << log;
        EXPECT_TRUE(LoggedFailedCheck("_info->_hardLinkCount == 0")) << log;
        EXPECT_EQ(second->value, 1);
    }
    // The two owners shared the count: the instance was deleted once.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(CountOf(ReadLog(), "ERROR : "), 1u);

    // Copying the first owner is the right way.
    HardPointer<Node> owner(new Node);
    // The copy shares the link info, which takes the hard count to 2.
    HardPointer<Node> copy = owner;
    EXPECT_EQ(HardCount(owner.GetLinkInfo()), 2);
    EXPECT_EQ(CountOf(ReadLog(), "ERROR : "), 1u);
}

TEST_F(PointerTest, SecondAdoptionUnderAGuardThrowsAndTakesNoLink)
{
    Node* raw = new Node;
    HardPointer<Node> first(raw);
    int before = AssertThrowDepth();
    std::string message;
    try {
        AssertThrowGuard guard;
        // With the guard, the failing check throws out of the constructor, so second never exists
        // and the hard count stays 1. The throw depth is back to its earlier value once the guard
        // is gone.
        HardPointer<Node> second(raw);
        ADD_FAILURE() << "no exception";
    } catch (const AssertionFailedException& e) {
        message = e.GetMessage();
    }
    EXPECT_EQ(AssertThrowDepth(), 0);
    EXPECT_EQ(AssertThrowDepth(), before);
    // The message starts with the failed check followed by a blank line.
    EXPECT_EQ(message.rfind("Assertion failed: _info->_hardLinkCount == 0\n\n", 0), 0u) << message;
    EXPECT_EQ(CountOf(ReadLog(), "ERROR : "), 1u);
    EXPECT_EQ(HardCount(first.GetLinkInfo()), 1);
    EXPECT_EQ(destroyed, 0);
    first = nullptr;
    EXPECT_EQ(destroyed, 1);
}

TEST_F(PointerTest, WeakPointerOutlivesItsInstanceAsADeadPointer)
{
    HardPointer<Node> owner(new Node);
    WeakPointer<Node> weak = owner;
    const LinkInfo* info = weak.GetLinkInfo();
    EXPECT_EQ(HardCount(info), 1);
    EXPECT_EQ(WeakCount(info), 1);
    owner = nullptr;
    EXPECT_EQ(destroyed, 1);
    // -1 in the hard count marks the instance as deleted, while the link info lives on for the
    // weak pointer.
    EXPECT_EQ(HardCount(info), -1);
    EXPECT_EQ(WeakCount(info), 1);

    // A dead pointer can be copied and compared; only access fails.
    WeakPointer<Node> copy = weak;
    EXPECT_EQ(WeakCount(info), 2);
    EXPECT_TRUE(weak != NULL);
    EXPECT_EQ(ReadLog(), "");
    EXPECT_EQ(weak.Get(), nullptr);
    // Get on a dead pointer reports the check and returns null. Type tests and casts on it give
    // false and empty results.
    EXPECT_TRUE(LoggedFailedCheck("_info->_hardLinkCount >= 0"));
    EXPECT_FALSE(weak.IsKindOf<Element>());
    EXPECT_TRUE(weak.DynamicCast<Element>() == NULL);
    EXPECT_TRUE(weak.Cast<Element>() == NULL);

    // It cannot be owned again.
    ClearLog();
    HardPointer<Node> revived = weak;
    EXPECT_TRUE(revived == NULL);
    EXPECT_TRUE(LoggedFailedCheck("copy._info->_hardLinkCount >= 0"));
    EXPECT_EQ(HardCount(info), -1);
    EXPECT_EQ(destroyed, 1);

    copy = nullptr;
    EXPECT_EQ(WeakCount(info), 1);
    weak = nullptr;
#ifndef GAME_NO_POOL
    // Once the last weak link goes, the LinkInfo is freed. With the pool in use, the freed block
    // is found at Heads()[sizeof(LinkInfo)].
    EXPECT_EQ(Heads()[sizeof(LinkInfo)], info);
#endif
}

TEST_F(PointerTest, GetOnAnEmptyPointerIsReportedBeforeAnyRead)
{
    WeakPointer<Node> empty;
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_TRUE(LoggedFailedCheck("_object != NULL"));
    AssertThrowGuard guard;
    // Under the guard, member access through an empty pointer throws before the object is read.
    EXPECT_THROW(empty->value = 2, AssertionFailedException);
}

TEST_F(PointerTest, TypeTestsAndConversions)
{
    HardPointer<Node> node(new Element);
    HardPointer<Node> text(new Text);
    HardPointer<Node> empty;
    // An empty pointer counts as any kind, and casting it gives an empty result without a report.
    EXPECT_TRUE(empty.IsKindOf<Element>());
    EXPECT_TRUE(node.IsKindOf<Element>());
    EXPECT_FALSE(text.IsKindOf<Element>());
    EXPECT_TRUE(empty.DynamicCast<Element>() == NULL);
    EXPECT_TRUE(empty.Cast<Element>() == NULL);
    EXPECT_EQ(ReadLog(), "");

    // DynamicCast yields a weak pointer: the hard count stays 1 and the weak count rises to 1.
    WeakPointer<Element> element = node.DynamicCast<Element>();
    EXPECT_EQ(element->extra, 2);
    EXPECT_EQ(HardCount(node.GetLinkInfo()), 1);
    EXPECT_EQ(WeakCount(node.GetLinkInfo()), 1);

    // Wrong kind: reported, empty result, no count changed.
    EXPECT_TRUE(text.DynamicCast<Element>() == NULL);
    EXPECT_TRUE(text.Cast<Element>() == NULL);
    // Each wrong-kind cast reports once, two in all, and takes no link.
    EXPECT_EQ(CountOf(ReadLog(), "Assertion failed: object != NULL\n"), 2u);
    EXPECT_EQ(HardCount(text.GetLinkInfo()), 1);
    EXPECT_EQ(WeakCount(text.GetLinkInfo()), 0);
}

TEST_F(PointerTest, CastAddsOneOwningLink)
{
    HardPointer<Node> owner(new Element);
    HardPointer<Node> second = owner;
    {
        // Cast yields an owning pointer. Together with owner and second that makes three hard
        // links, and it keeps the Element alive after both are cleared.
        HardPointer<Element> element = owner.Cast<Element>();
        EXPECT_EQ(HardCount(owner.GetLinkInfo()), 3);
        EXPECT_EQ(element->extra, 2);
        owner = nullptr;
        second = nullptr;
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(ReadLog(), "");

    // A source that owns nothing cannot be cast into an owner.
    Element unowned;
    // weak watches an Element on the stack that no HardPointer owns, so its hard count is 0. Cast
    // must refuse it, leaving the count at 0.
    WeakPointer<Node> weak(&unowned);
    EXPECT_TRUE(weak.Cast<Element>() == NULL);
    EXPECT_TRUE(LoggedFailedCheck("prevHardLinkCount > 0"));
    EXPECT_EQ(HardCount(weak.GetLinkInfo()), 0);
}

TEST_F(PointerTest, AssignmentCountsOnlyWhenThePointeeChanges)
{
    HardPointer<Node> a(new Node);
    HardPointer<Node> alias = a;
    WeakPointer<Node> weak = a;
    HardPointer<Node>& self = a;
    // Self-assignment and assigning a pointer to the same object change no count, for owners and
    // weak pointers alike.
    a = self;
    a = alias;
    WeakPointer<Node>& sameWeak = weak;
    weak = a;
    weak = sameWeak;
    EXPECT_EQ(HardCount(a.GetLinkInfo()), 2);
    EXPECT_EQ(WeakCount(a.GetLinkInfo()), 1);

    HardPointer<Node> b(new Node);
    alias = b;
    EXPECT_EQ(HardCount(a.GetLinkInfo()), 1);
    EXPECT_EQ(HardCount(b.GetLinkInfo()), 2);
    // a was the last owner of the first Node, so that Node is destroyed, and weak, still aimed at
    // it, becomes dead.
    a = b;
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(weak != NULL);
    EXPECT_EQ(weak.GetLinkInfo()->_hardLinkCount, -1);
    weak = b;
    EXPECT_EQ(WeakCount(b.GetLinkInfo()), 1);
    EXPECT_EQ(ReadLog(), "");
}

TEST_F(PointerTest, AssigningFromAMemberOfThePointeeKeepsTheSourceAlive)
{
    // The old pointee owns the source of the copy: the new link must be taken
    // before the old one is released.
    HardPointer<Node> cursor(new Node);
    cursor->next = HardPointer<Node>(new Node);
    cursor->next->next = HardPointer<Node>(new Node);
    cursor->next->next->value = 3;
    cursor = cursor->next;
    EXPECT_EQ(destroyed, 1);
    // Each step deletes exactly one node, the one just left behind, and leaves the third node with
    // a single owner.
    cursor = cursor->next;
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(cursor->value, 3);
    EXPECT_EQ(HardCount(cursor.GetLinkInfo()), 1);
    EXPECT_EQ(ReadLog(), "");
}

TEST_F(PointerTest, MoveHandsTheLinkOver)
{
    HardPointer<Node> owner(new Node);
    owner->next = HardPointer<Node>(new Node);
    WeakPointer<Node> weak = owner;
    // Moving hands the link over without changing the counts and leaves the source null.
    HardPointer<Node> moved = std::move(owner);
    WeakPointer<Node> movedWeak = std::move(weak);
    EXPECT_TRUE(owner == NULL);
    EXPECT_TRUE(weak == NULL);
    EXPECT_EQ(HardCount(moved.GetLinkInfo()), 1);
    EXPECT_EQ(WeakCount(moved.GetLinkInfo()), 1);

    HardPointer<Node>& same = moved;
    // A self-move keeps the link and the count.
    moved = std::move(same);
    EXPECT_EQ(HardCount(moved.GetLinkInfo()), 1);
    // Moving from a member of the current pointee destroys the old node only after next is taken.
    // movedWeak, which watched the old node, is left dead.
    moved = std::move(moved->next);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(HardCount(moved.GetLinkInfo()), 1);
    EXPECT_TRUE(movedWeak != NULL);
    EXPECT_EQ(movedWeak.GetLinkInfo()->_hardLinkCount, -1);
    EXPECT_EQ(ReadLog(), "");
}

TEST_F(PointerTest, ComparisonsAndArguments)
{
    HardPointer<Node> owner(new Element);
    WeakPointer<Element> element = owner.DynamicCast<Element>();
    HardPointer<Node> other(new Node);
    EXPECT_TRUE(owner != NULL);
    EXPECT_TRUE(WeakPointer<Node>() == nullptr);
    EXPECT_TRUE(owner == element);
    EXPECT_TRUE(owner != other);
    // WeakPointer has an ordering, and owner and element name the same instance, so the set holds
    // two entries.
    std::set<WeakPointer<Node>> set{owner, other, element};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(ReadLog(), "");

    // By value, a pointer travels as a weak copy that the callee releases.
    int weakLinks = WeakCount(owner.GetLinkInfo());
    EXPECT_EQ(WeakCountInCall(owner), weakLinks + 1);
    EXPECT_EQ(WeakCount(owner.GetLinkInfo()), weakLinks);

    // Only null may be compared with.
    EXPECT_FALSE(owner == other.Get());
    EXPECT_TRUE(LoggedFailedCheck("second == NULL"));
}

TEST_F(PointerTest, FailedReleaseInADestructorNeverThrows)
{
    // An owner whose instance was deleted by hand fails its release check.
    const LinkInfo* info = nullptr;
    {
        AssertThrowGuard guard;
        Node* raw = new Node;
        HardPointer<Node> owner(raw);
        info = owner.GetLinkInfo();
        // Deleting the instance by hand leaves a hard count of 1 with nothing behind it. ClearLog
        // drops whatever that logged, so only the owner's failed release at the end of scope is
        // seen.
        delete raw;
        ClearLog();
    }
    EXPECT_TRUE(LoggedFailedCheck("_info->_hardLinkCount > 0"));
    // After the failed release the LinkInfo is freed here by the test.
    delete const_cast<LinkInfo*>(info);

    // While an exception propagates the same check is silent.
    try {
        AssertThrowGuard guard;
        Node* raw = new Node;
        HardPointer<Node> owner(raw);
        info = owner.GetLinkInfo();
        delete raw;
        ClearLog();
        // throw 1 unwinds through the owner's destructor. Its failing check must stay silent and
        // not throw, since a throw during unwinding would call std::terminate.
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(ReadLog(), "");
    delete const_cast<LinkInfo*>(info);
}

namespace {

std::vector<std::string> calls;

struct Picture : public Interface {
    explicit Picture(std::string name) : name(std::move(name)) {}
    // UsingPointer calls these when use begins and ends, and calls records the order.
    void AddReference()
    {
        ++references;
        calls.push_back("add " + name);
    }
    void RemoveReference()
    {
        --references;
        calls.push_back("remove " + name);
    }
    std::string name;
    int references = 0;
};

} // namespace

TEST_F(PointerTest, UsingPointerBeginsAndEndsUse)
{
    calls.clear();
    HardPointer<Picture> a(new Picture("A"));
    HardPointer<Picture> b(new Picture("B"));
    {
        UsingPointer<Picture> user(a);
        UsingPointer<Picture> copy = user;
        EXPECT_EQ(a->references, 2);
        // Reassigning to another object ends the use of A before beginning the use of B.
        user = b;
        EXPECT_EQ((std::vector<std::string>{"add A", "add A", "remove A", "add B"}), calls);
        calls.clear();
        user = b;
        user = b.Get();
        copy = a;
        // Assigning the object already in use, by pointer or by raw pointer, adds no calls.
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(user.Get()->name, "B");
        // A UsingPointer holds a weak link, so one user on B gives a weak count of 1.
        EXPECT_EQ(WeakCount(b.GetLinkInfo()), 1);
    }
    EXPECT_EQ((std::vector<std::string>{"remove A", "remove B"}), calls);
    EXPECT_EQ(a->references, 0);
    EXPECT_EQ(b->references, 0);
    EXPECT_EQ(WeakCount(a.GetLinkInfo()), 0);

    UsingPointer<Picture> unset;
    EXPECT_TRUE(unset.Get() == NULL);
    // Get on an unset UsingPointer reports the failed check and returns null.
    EXPECT_TRUE(LoggedFailedCheck("_pointer != NULL"));
}

namespace {

struct Effects {
    explicit Effects(int* deleted) : deleted(deleted) {}
    ~Effects() { ++*deleted; }
    int* deleted;
    int count = 4;
};

} // namespace

TEST(SimpleSmartPointer, LastCopyOfTheRingDeletesTheObject)
{
    ClearLog();
    int deleted = 0;
    {
        // The copies form a ring, and the object is deleted only when the last member of the ring
        // leaves.
        SimpleSmartPointer<Effects> first(new Effects(&deleted));
        {
            SimpleSmartPointer<Effects> second = first;
            SimpleSmartPointer<Effects> third;
            third = second;
            third = first;
            EXPECT_EQ(third->count, 4);
        }
        EXPECT_EQ(deleted, 0);
        EXPECT_EQ(first->count, 4);
    }
    EXPECT_EQ(deleted, 1);

    // Reassigning a copy lets go of the old object only through the ring.
    int deletedA = 0, deletedB = 0;
    {
        SimpleSmartPointer<Effects> a(new Effects(&deletedA));
        SimpleSmartPointer<Effects> b(new Effects(&deletedB));
        SimpleSmartPointer<Effects> c = a;
        // c leaves a's ring for b's, so A is still held by a and is deleted only when a also moves
        // to b.
        c = b;
        EXPECT_EQ(deletedA, 0);
        a = b;
        EXPECT_EQ(deletedA, 1);
        SimpleSmartPointer<Effects> empty;
        // Assigning an empty pointer leaves the ring. c still holds B until the end of the scope.
        a = empty;
        b = empty;
        EXPECT_EQ(deletedB, 0);
    }
    EXPECT_EQ(deletedB, 1);
    EXPECT_EQ(ReadLog(), "");

    SimpleSmartPointer<Effects> empty;
    // operator-> on an empty pointer reports _object != NULL and returns null.
    EXPECT_EQ(empty.operator->(), nullptr);
    EXPECT_TRUE(LoggedFailedCheck("_object != NULL"));
}
