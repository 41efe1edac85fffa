/*
 * Tests the dynamic and static array containers, in one and two dimensions, and how they hold
 * values that count references. A bad index or size is checked in two ways. FirstFailure returns
 * the first assertion text raised inside a lambda, and an empty string when none is raised.
 * ClearLog followed by LoggedReport checks an unguarded bad access: it must be logged and must
 * leave every element as it was. Contents copies an array into a std::vector so a whole array can
 * be compared in one EXPECT_EQ. Reference counts of shared_ptr and HardPointer show that each
 * element keeps its own copy of the fill value.
 */
#include "ReportedChecks.h"

#include "Utilites/DynamicArray.h"
#include "Utilites/DynamicArray2D.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/StaticArray.h"
#include "Utilites/StaticArray2D.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using checks::FirstFailure;
using checks::LoggedReport;

namespace {

// Each test compares the whole message, so rewording a condition in the containers breaks these
// tests.
const std::string DYNAMIC_BOUNDS = "Assertion failed: 0 <= pos && pos < _size";
const std::string STATIC_BOUNDS = "Assertion failed: 0 <= pos && pos < SIZE";
const std::string NEGATIVE_SIZE = "Assertion failed: size > 0";

template <class T>
std::vector<T> Contents(const DynamicArray<T>& a)
{
    std::vector<T> values;
    // Each read goes through At, so Contents itself is bounds-checked and would report any
    // mismatch between GetSize and the storage.
    for (int i = 0; i < a.GetSize(); ++i) {
        values.push_back(a.At(i));
    }
    return values;
}

// A board cell as the game field keeps it: constructed as "no cell".
struct Cell {
    // -2 is the marker the board test reads back to prove that every element was
    // default-constructed.
    int colour = -2;
    bool locked = false;
};

// An empty subclass, used only so that HardPointer has an Interface object to own.
class Frame : public Interface {
};

} // namespace

TEST(DynamicArray, ResizeRebuildsFromTheValue)
{
    DynamicArray<int> a(3, 1);
    a.At(1) = 9;
    // Resize does not keep old elements: the 9 written at index 1 is gone, and all five are 7.
    a.Resize(5, 7);
    EXPECT_EQ(Contents(a), std::vector<int>(5, 7));

    // A size of zero is accepted and gives an empty array; only negative sizes are reported.
    a.Resize(0, 7);
    EXPECT_EQ(a.GetSize(), 0);

    // The fill value may be one of the array's own elements.
    a.Resize(2, 4);
    a.At(1) = 6;
    // The fill value is a reference into the old storage, yet the result is three 6s, so Resize
    // must read it before releasing the old elements.
    a.Resize(3, a.At(1));
    EXPECT_EQ(Contents(a), std::vector<int>(3, 6));
}

TEST(DynamicArray, OutOfRangeIndexIsReportedBeforeAnyAccess)
{
    DynamicArray<int> empty;
    EXPECT_EQ(FirstFailure([&] { empty.At(0); }), DYNAMIC_BOUNDS);

    DynamicArray<int> a(3, 5);
    // 1 << 30 checks a huge positive index as well as the two edges, -1 and the size 3.
    for (int pos : {-1, 3, 1 << 30}) {
        EXPECT_EQ(FirstFailure([&] { a.At(pos); }), DYNAMIC_BOUNDS) << pos;
    }
    EXPECT_EQ(FirstFailure([&] { a.At(2); }), "");
}

TEST(DynamicArray, WithoutGuardABadIndexTouchesNoElement)
{
    testing_support::ClearLog();
    DynamicArray<int> a(3, 5);
    // No guard is active here, so the failed check only logs, and neither write reaches an
    // element.
    a.At(3) = 42;
    a.At(-1) = 43;
    EXPECT_TRUE(LoggedReport(DYNAMIC_BOUNDS));
    EXPECT_EQ(Contents(a), std::vector<int>(3, 5));
    // A read after a refused write sees a default value, not the stray write.
    EXPECT_EQ(a.At(7), 0);
}

TEST(DynamicArray, NegativeSizeIsReportedAndLeavesItEmpty)
{
    DynamicArray<int> a(2, 1);
    // The failed resize still empties the array: the size becomes 0, not the earlier 2.
    EXPECT_EQ(FirstFailure([&] { a.Resize(-3, 1); }), NEGATIVE_SIZE);
    EXPECT_EQ(a.GetSize(), 0);
}

TEST(DynamicArray, CopiesAreIndependent)
{
    DynamicArray<int> a(2, 3);
    DynamicArray<int> b;
    b = a;
    b.At(0) = 8;
    DynamicArray<int> c(b);
    c.At(1) = 9;
    EXPECT_EQ(Contents(a), (std::vector<int>{3, 3}));
    EXPECT_EQ(Contents(b), (std::vector<int>{8, 3}));
    EXPECT_EQ(Contents(c), (std::vector<int>{8, 9}));
}

TEST(DynamicArray, EveryElementSharesTheFillPointeeUntilDestroyed)
{
    auto pointee = std::make_shared<int>(1);
    {
        DynamicArray<std::shared_ptr<int>> a;
        a.Resize(4, pointee);
        // Four elements plus the local pointee make 5; shrinking to two leaves 3; leaving the
        // scope destroys the rest, which leaves 1.
        EXPECT_EQ(pointee.use_count(), 5);
        a.Resize(2, pointee);
        EXPECT_EQ(pointee.use_count(), 3);
    }
    EXPECT_EQ(pointee.use_count(), 1);
}

TEST(DynamicArray, OwningPointersAddOneHardLinkPerElement)
{
    HardPointer<Frame> frame(new Frame());
    const LinkInfo* info = frame.GetLinkInfo();
    {
        DynamicArray<HardPointer<Frame>> frames;
        frames.Resize(4, frame);
        EXPECT_EQ(info->_hardLinkCount, 5);
        DynamicArray2D<HardPointer<Frame>> grid(2, 3, frame);
        // The 2-by-3 grid adds six more links: 5 + 6 = 11.
        EXPECT_EQ(info->_hardLinkCount, 11);
    }
    EXPECT_EQ(info->_hardLinkCount, 1);
}

TEST(DynamicArray2D, RowsOfEqualLengthWithBothIndicesChecked)
{
    DynamicArray2D<int> grid(2, 3, 4);
    ASSERT_EQ(grid.GetSize(), 2);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(Contents(grid.At(r)), std::vector<int>(3, 4));
    }
    EXPECT_EQ(FirstFailure([&] { grid.At(2); }), DYNAMIC_BOUNDS);
    EXPECT_EQ(FirstFailure([&] { grid.At(1).At(3); }), DYNAMIC_BOUNDS);

    testing_support::ClearLog();
    // A bad row index must not redirect the write into row 0.
    grid.At(-1).At(0) = 99;
    EXPECT_TRUE(LoggedReport(DYNAMIC_BOUNDS));
    EXPECT_EQ(Contents(grid.At(0)), std::vector<int>(3, 4));

    // Resize replaces the shape completely: three rows of one element each.
    grid.Resize(3, 1, 0);
    EXPECT_EQ(grid.GetSize(), 3);
    EXPECT_EQ(grid.At(2).GetSize(), 1);
    EXPECT_EQ(FirstFailure([&] { grid.Resize(-1, 2, 0); }), NEGATIVE_SIZE);
    EXPECT_EQ(grid.GetSize(), 0);
}

TEST(StaticArray, BoardOfCellsIsCheckedOnBothIndices)
{
    StaticArray2D<Cell, 17, 13> board;
    // Indices 16 and 12 are the last valid row and column.
    EXPECT_EQ(board.At(16).At(12).colour, -2);
    EXPECT_EQ(FirstFailure([&] { board.At(17); }), STATIC_BOUNDS);
    EXPECT_EQ(FirstFailure([&] { board.At(0).At(13); }), STATIC_BOUNDS);
    EXPECT_EQ(FirstFailure([&] { board.At(-1); }), STATIC_BOUNDS);

    testing_support::ClearLog();
    board.At(3).At(13).colour = 5;
    board.At(17).At(0).colour = 5;
    EXPECT_TRUE(LoggedReport(STATIC_BOUNDS));
    EXPECT_EQ(board.At(3).At(12).colour, -2);
    // In a flat layout, row 3 column 13 would be row 4 column 0; both neighbours stay -2.
    EXPECT_EQ(board.At(4).At(0).colour, -2);
}

TEST(StaticArray, NumbersStartAtZero)
{
    StaticArray<float, 13> values;
    StaticArray2D<unsigned char, 17, 13> bytes;
    for (int i = 0; i < 13; ++i) {
        // Arithmetic element types are zero-initialised, unlike a raw local array.
        EXPECT_EQ(values.At(i), 0.0f);
        EXPECT_EQ(bytes.At(16).At(i), 0);
    }
}
