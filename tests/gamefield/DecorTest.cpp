// The frame pieces around the board follow its outline.
#include "FieldTestSupport.h"

#include "render/ResourceManager.h"

#include <gtest/gtest.h>

using namespace field_test;

namespace {

// Boards are drawn from row strings, and the decor pieces built around them are checked by
// texture, position and mirroring.
class DecorTest : public FieldTest {
protected:
    // The texture's id among the decor textures, "?" when none.
    static std::string Id(const BackgroundDecor& piece)
    {
        // Kinds 1 to 6 each have a second texture whose id ends in "2". Cutting that last
        // character counts both as one id, so "scope_decor12" reads as "scope_decor1". The sea id
        // is excluded by name.
        std::vector<std::string> ids = {"scope_decor_sea"};
        for (int kind = 1; kind <= 6; ++kind) {
            ids.push_back("scope_decor" + std::to_string(kind));
            ids.push_back("scope_decor" + std::to_string(kind) + "2");
        }
        for (const std::string& id : ids) {
            // A piece is matched by comparing its texture with the one the resource manager finds
            // for each id.
            if (piece.texture.Get() == ResourceManager::FindTexture(id)) {
                return id.size() > std::string("scope_decor1").size() && id != "scope_decor_sea"
                           ? id.substr(0, id.size() - 1)
                           : id;
            }
        }
        return "?";
    }

    static std::vector<std::string> Ids(const RifGameFieldControl& field)
    {
        std::vector<std::string> ids;
        for (const BackgroundDecor& piece : field.GetBackgroundDecor()) {
            ids.push_back(Id(piece));
        }
        return ids;
    }
};

TEST_F(DecorTest, ACentredTopRowGetsTheCrestAndAnOffCentreRunTheRowTopPiece)
{
    for (const char* row : {"aaaaa", "aaaa"}) {
        HardPointer<RifGameFieldControl> field = MakeBoard({row, row});
        field->BuildBackgroundDecor();
        ASSERT_EQ(Ids(*field), std::vector<std::string>{"scope_decor1"}) << row;
        const BackgroundDecor& crest = field->GetBackgroundDecor()[0];
        Point origin = field->GetScreenPos();
        // Cells are 38 units wide, so a five-column board puts the crest 95 units right of the
        // board's origin.
        EXPECT_EQ(crest.x, origin.x + 38 * field->GetSizeX() / 2);
        EXPECT_EQ(crest.y, origin.y + 2 * 38 + 6) << "on the top row, sy higher";
    }
    // With the top row run off-centre, no crest is placed and one row-top piece of kind 5 is.
    HardPointer<RifGameFieldControl> field = MakeBoard({".aaa..", "aaaaaa"});
    field->BuildBackgroundDecor();
    std::vector<std::string> ids = Ids(*field);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "scope_decor1"), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "scope_decor5"), 1);
}

TEST_F(DecorTest, LongSideEdgesGetTheBackgroundsPieceMirroredOnTheLeft)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"a..a", "a..a", "a..a", "a..a"});
    field->BuildBackgroundDecor();
    std::vector<BackgroundDecor> sides;
    for (const BackgroundDecor& piece : field->GetBackgroundDecor()) {
        if (Id(piece) == "scope_decor_sea") {
            sides.push_back(piece);
        }
    }
    ASSERT_EQ(sides.size(), 2u);
    Point origin = field->GetScreenPos();
    EXPECT_TRUE(sides[0].mirrored);
    // The right piece sits past column 3's right edge, at 3 × 38 + 38 = 152, by the same 12 units
    // that the left piece sits outside x 0.
    EXPECT_EQ(sides[0].x, origin.x - 8 - 4) << "sx out and half the 8-unit texture";
    EXPECT_FALSE(sides[1].mirrored);
    EXPECT_EQ(sides[1].x, origin.x + 3 * 38 + 38 + 8 + 4);

    HardPointer<RifGameFieldControl> short_ = MakeBoard({"a", "a", "a"});
    short_->BuildBackgroundDecor();
    std::vector<std::string> ids = Ids(*short_);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "scope_decor_sea"), 0) << "three rows are too few";
}

TEST_F(DecorTest, AHoleSurroundedByCellsIsMirroredInTheLeftHalfOnly)
{
    // Column 3 is the middle of seven, so a hole at column 2 should be mirrored and one at column
    // 4 should not.
    for (int hole : {2, 4}) {
        std::string middle(7, 'a');
        middle[hole] = '.';
        HardPointer<RifGameFieldControl> field =
            MakeBoard({"aaaaaaa", "aaaaaaa", "aaaaaaa", middle, "aaaaaaa", "aaaaaaa", "aaaaaaa"});
        field->BuildBackgroundDecor();
        int found = 0;
        for (const BackgroundDecor& piece : field->GetBackgroundDecor()) {
            if (Id(piece) == "scope_decor6") {
                ++found;
                EXPECT_EQ(piece.mirrored, hole < 3) << hole;
            }
        }
        EXPECT_EQ(found, 1) << hole;
    }
}

TEST_F(DecorTest, PiecesNearTheTitleOrNearAnEarlierPieceAreDropped)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"a.a.a", "aaaaa"});
    field->BuildBackgroundDecor();
    const std::vector<BackgroundDecor>& decor = field->GetBackgroundDecor();
    for (std::size_t i = 0; i < decor.size(); ++i) {
        for (std::size_t j = i + 1; j < decor.size(); ++j) {
            int dx = decor[i].x - decor[j].x;
            int dy = decor[i].y - decor[j].y;
            // No two kept pieces are closer than 76 units, which is two cells of 38.
            EXPECT_GE(dx * dx + dy * dy, 76 * 76) << i << " and " << j;
        }
    }

    std::string element = Read("field.xml");
    // The same field is read with its position moved from y 300 to y 500.
    element.replace(element.find("<position x=\"400\" y=\"300\"/>"), 28, "<position x=\"400\" y=\"500\"/>");
    HardPointer<RifGameFieldControl> high = MakeField(element);
    Arrange(*high, {"aaaa", "aaaa"});
    high->BuildBackgroundDecor();
    EXPECT_TRUE(high->GetBackgroundDecor().empty()) << "the crest would stand in the title";
}

} // namespace
