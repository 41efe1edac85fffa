// The photo album built from a UI file over generated picture pairs in the
// test's data folder: the listing and its times, the scroll positions and
// the partner notices, the hit zones, the deletion orders and files, the
// titles, the drawing of an empty album and of a zoom, and the settings with
// which its page cannot lay out the grid.

#include "DrawnFrame.h"
#include "ReportedChecks.h"
#include "RunBounded.h"
#include "TextTestSupport.h"
#include "WidgetsTestSupport.h"

#include "Utilites/FileUtils.h"
#include "controls/SoundSystem.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "shop/PhotoAlbumControl.h"
#include "shop/ShopClasses.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"

#include <sys/stat.h>

#include <algorithm>

using namespace widgets_test;
using controls_test::TestReceiver;

namespace {

// One text both names the album's sliderBarScroll in AlbumScreen and keys the stored float that
// the tests write. Setting that float, before Build or between updates, moves the album's scroll
// value.
const char* const SCROLL = "Album scroll";
// These picture colours differ from the red and green thumbnails, so a pixel check can tell a
// zoomed picture from its thumbnail: yellow has red and green above 200 and blue below 60.
const Rgba YELLOW{255, 255, 0, 255};
const Rgba PURPLE{128, 0, 128, 255};

// 700 x 460 with 200 x 170 frames, margins 20/40/20/20: gaps 30 and 60,
// cells 200 x 170; the grid's top row starts at y 270, its bottom row at 40.
std::string AlbumScreen()
{
    // The album sits at (50, 110) in the container, so the tests add 50 and 110 to album
    // coordinates to reach screen pixels. Later tests find and replace exact fragments of this
    // text, such as "width='3'" or "normalId='frame'", so any change to their spelling must be
    // carried into those tests.
    return "<ControlContainer><FixedChildrenListControl><PhotoAlbumControl speed='2' acceleration='0' "
           "sliderBarScroll='Album scroll'><position x='50' y='110'/><texture textureId='page'/>"
           "<messageReceiver name='Photo album'/>"
           "<sheetsize width='3' height='2' top='20' bottom='40' left='20' right='20' scrollItems='2'/>"
           "<frameTextures normalId='frame' emptyId='empty' shadowId='shadow' x='6' y='-6'/>"
           "<magnifier textureId='magnifier' x='150' y='126'/>"
           "<thumbRect x='10' y='40' width='180' height='120'/>"
           "<viewArea x='10' y='10' width='680' height='440'><namesPos x='88' y='22'/>"
           "<trash x='168' y='4' normalId='trash' activeId='trash_active'/></viewArea>"
           "</PhotoAlbumControl></FixedChildrenListControl></ControlContainer>";
}

// The picture with its inner rectangle (from the left and the bottom) clear.
Picture WithHole(Picture picture, int x, int y, int width, int height)
{
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            // Rows are counted from the bottom, as the layout counts them, and flipped into stored
            // rows. In a frame 170 high, the hole's rows 40 to 159 become stored rows 129 down to
            // 10. This is the same rectangle as thumbRect in AlbumScreen.
            picture.At(column, picture.height - 1 - row) = CLEAR;
        }
    }
    // The picture was taken by value, so the caller's copy is untouched and the cleared copy is
    // returned.
    return picture;
}

// Each test starts from SetUp's fonts, textures, count strings, sound samples, player id 7 and
// screenshots folder.
class PhotoAlbumTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        // The shop classes are registered before any test loads AlbumScreen, whose
        // PhotoAlbumControl tag Load has to resolve.
        RegisterShopClasses();
        // Both fonts are written to the test folder before LoadResources reads the Fonts list that
        // names them.
        generated_font::WriteGeneratedFont(_folder, "White_16");
        generated_font::WriteGeneratedFont(_folder, "Brown_11");
        HardPointer<XmlDocumentRead> fonts = Parse(
            "<Resources><Fonts><font name=\"White_16\" track=\"1\"/><font name=\"Brown_11\" track=\"1\"/></Fonts>"
            "</Resources>");
        ResourceManager::LoadResources(fonts->GetRoot());
        // These texture ids match the ids AlbumScreen names. The 700 x 460 page sets the size that
        // the layout arithmetic above AlbumScreen is worked from. The filled frame and the empty
        // frame share the same hole, so they differ only in the colour of their border.
        AddTexture("page", Solid(700, 460, GREY));
        AddTexture("frame", WithHole(Solid(200, 170, WHITE), 10, 40, 180, 120));
        AddTexture("empty", WithHole(Solid(200, 170, BLUE), 10, 40, 180, 120));
        AddTexture("shadow", Solid(200, 170, CLEAR));
        AddTexture("magnifier", Solid(8, 8, CLEAR));
        AddTexture("trash", Solid(24, 24, RED));
        AddTexture("trash_active", Solid(24, 24, RED));
        // GetCountTitle picks from these three strings: one for zero, one for one, and a format
        // for more, whose first %d takes the count.
        ResourceManager::AddString("PictureCount_0", "No pictures");
        ResourceManager::AddString("PictureCount_1", "One picture");
        ResourceManager::AddString("PictureCount_Many", "%d pictures");
        // The samples are loaded under the names that CountPlays is later asked about.
        Sound::SoundSystemImpl& sound = Sound::GetSoundSystem();
        for (const char* sample :
            {"screenshot_in", "screenshot_out", "screenshot_moves", "del_screenshot", "over_shop_icon"}) {
            sound.LoadSample(sample, std::string(sample) + ".wav", 2);
        }
        // Player id 7 decides which pairs are listed: files beginning "7_" are listed, while
        // "8_300" is left out in the listing test.
        PermanentStorage::SetLocalInt("_Id", 7);
        ::mkdir((_folder + "screenshots").c_str(), 0755);
        // The log is cleared last, so each test's log checks see only what that test's own steps
        // wrote.
        testing_support::ClearLog();
    }

    // A picture pair of player 7: the picture in one colour, its thumbnail
    // in another.
    void AddPair(const std::string& stem, Rgba thumbnail, Rgba picture = WHITE)
    {
        // This writes the picture and its "_small" thumbnail. A picture without a thumbnail is
        // left out of the listing, as "7_400.jpg" shows.
        testing_support::WriteFile(_folder + "screenshots/" + stem + ".jpg",
            image_test_files::EncodeJpeg(Solid(64, 48, picture), false));
        testing_support::WriteFile(_folder + "screenshots/" + stem + "_small.jpg",
            image_test_files::EncodeJpeg(Solid(32, 24, thumbnail), false));
    }

    void AddPairs(int count)
    {
        // Names run from 7_1 to 7_count, so the times run from 1 to count. Odd times get green
        // thumbnails and even times red, so AddPairs(3) gives green, red, green.
        for (int i = 1; i <= count; ++i) {
            AddPair("7_" + std::to_string(i), i % 2 == 0 ? RED : GREEN);
        }
    }

    WeakPointer<PhotoAlbumControl> Build()
    {
        Load(AlbumScreen());
        return Child<PhotoAlbumControl>(0);
    }

    // The times of the items in order.
    static std::vector<long long> Times(const WeakPointer<PhotoAlbumControl>& album)
    {
        std::vector<long long> times;
        for (const auto& item : album->GetItems()) {
            times.push_back(item->time);
        }
        return times;
    }

    // Paths that the album reports, and those that Delete messages carry, use a backslash before
    // the name. The fixture writes files with a forward slash, so expected album paths are built
    // here.
    std::string Screenshot(const std::string& name) const { return _folder + "screenshots\\" + name; }

    // A click on the picture of the cell at (x, y) relative to the album,
    // then updates until the preview stands.
    void ZoomInto(const WeakPointer<PhotoAlbumControl>& album, int x, int y)
    {
        // The coordinates are relative to the album, so its position (50, 110) is added. The move
        // comes first so the cell is hovered when it is pressed.
        Move(50 + x, 110 + y);
        Press(50 + x, 110 + y);
        Release(50 + x, 110 + y);
        // This allows at most 100 updates of 0.05 s, five seconds of album time, before the
        // assertion fails instead of the loop waiting forever.
        for (int i = 0; i < 100 && album->GetState() != PhotoAlbumControl::PREVIEW; ++i) {
            Update(0.05f);
        }
        ASSERT_EQ(album->GetState(), PhotoAlbumControl::PREVIEW);
    }

    // Updates until no slide runs.
    void Settle(const WeakPointer<PhotoAlbumControl>& album)
    {
        // This uses the same bound as ZoomInto. An ASSERT inside a helper returns only from the
        // helper, so the calling test goes on after a failure.
        for (int i = 0; i < 100 && album->IsSliding(); ++i) {
            Update(0.05f);
        }
        ASSERT_FALSE(album->IsSliding());
    }

    // This uses the forward-slash path, because it checks the files on disk rather than the paths
    // the album reports.
    bool Exists(const std::string& name) const { return utils::FileExists(_folder + "screenshots/" + name); }
};

TEST_F(PhotoAlbumTest, ListsThePlayersPairsWithTheirTimesAndPaths)
{
    // "7_100_2" is read as time 100 and "7_abc" as time 0. The other player's "8_300" and the
    // thumbnail-less "7_400" are left out, leaving three items.
    AddPair("7_100_2", RED);
    AddPair("7_abc", RED);
    AddPair("7_200", RED);
    AddPair("8_300", RED);
    testing_support::WriteFile(_folder + "screenshots/7_400.jpg", "no thumbnail");
    WeakPointer<PhotoAlbumControl> album = Build();
    ASSERT_EQ(album->GetItems().size(), 3u);
    // The expected order puts the unreadable time 0 after 100 and 200.
    EXPECT_EQ(Times(album), (std::vector<long long>{100, 200, 0}));
    EXPECT_EQ(album->GetItems()[0]->picturePath, Screenshot("7_100_2.jpg"));
    EXPECT_EQ(album->GetItems()[0]->thumbnailPath, Screenshot("7_100_2_small.jpg"));
    EXPECT_FALSE(album->GetItems()[0]->timeText.empty());
    // Queries answer in text: the count as a decimal string, and the state right after loading as
    // "thumbs".
    EXPECT_EQ(album->QueryMessage("get count photo"), "3");
    EXPECT_EQ(album->QueryMessage("get state"), "thumbs");
}

TEST_F(PhotoAlbumTest, ReadsTheTimeFromTheDigitsAfterTheFirstUnderscore)
{
    const struct {
        const char* name;
        bool fits;
        long long time;
    } cases[] = {
        {"7_100_small.jpg", true, 100},
        {"7_100_2_small.jpg", true, 100},
        {"7_abc_small.jpg", true, 0},
        {"7_9223372036854775807_small.jpg", true, 9223372036854775807LL},
        {"7_123456789012345678901234567890_small.jpg", false, 0},
    };
    // The digits after the first underscore are read up to the next non-digit.
    // 9223372036854775807, the largest int64, still fits, while thirty digits overflow: the call
    // returns false and sets the time to 0. The time starts at -1 to show that every case writes
    // it.
    for (const auto& c : cases) {
        std::int64_t time = -1;
        EXPECT_EQ(PhotoAlbumControl::ReadPhotoTime(c.name, time), c.fits) << c.name;
        EXPECT_EQ(time, c.time) << c.name;
    }
}

TEST_F(PhotoAlbumTest, AnOutOfRangeTimeOrADamagedThumbnailIsReportedAndTheRestShows)
{
    // Thirty digits overflow the time. The "7_60" pair has both files, but neither of them
    // decodes.
    AddPair("7_123456789012345678901234567890", RED);
    AddPair("7_50", GREEN);
    testing_support::WriteFile(_folder + "screenshots/7_60_small.jpg", "not a picture");
    testing_support::WriteFile(_folder + "screenshots/7_60.jpg", "not a picture");
    WeakPointer<PhotoAlbumControl> album = Build();
    // All three pairs are still listed, even with one time out of range and one damaged pair.
    ASSERT_EQ(album->GetItems().size(), 3u);
    // Item 0 is the out-of-range pair here. It gets no time or date text, and the overflow is
    // logged.
    EXPECT_TRUE(album->GetItems()[0]->timeText.empty());
    EXPECT_TRUE(album->GetItems()[0]->dateText.empty());
    EXPECT_TRUE(checks::Logged("is out of range"));
    // Drawing must get past the damaged thumbnail, and the count still reads 3 afterwards.
    DrawFrame();
    EndFrame();
    EXPECT_EQ(album->QueryMessage("get count photo"), "3");
}

TEST_F(PhotoAlbumTest, SnapsTheStoredScrollValueToAPage)
{
    AddPairs(7);
    // Seven pairs make three pages, with first indices 0, 2 and 4, and scroll values 0, 0.5 and 1.
    // The stored 0.6 snaps to 0.5, which is page 1, whose first index is 2.
    PermanentStorage::SetLocalFloat(SCROLL, 0.6f);
    WeakPointer<PhotoAlbumControl> album = Build();
    EXPECT_EQ(album->GetPageCount(), 3);
    EXPECT_FLOAT_EQ(album->GetScrollValue(), 0.5f);
    EXPECT_EQ(album->GetFirstIndex(), 2);
    // Each pair is an item count and its page count. Up to four items make one page and every two
    // more items add a page, so 5 and 6 give 2, 7 gives 3, and 9 gives 4.
    const int pages[][2] = {{0, 1}, {1, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 3}, {9, 4}};
    for (const auto& p : pages) {
        EXPECT_EQ(album->GetPageCount(p[0]), p[1]) << p[0];
    }
}

// Opening decodes the thumbnails of the cells the grid draws (its three
// columns and the one past the edge); the others are decoded as paging
// brings them into view, and draw at once. A thumbnail a frame no longer
// draws is let go and decoded again when its cell comes back.
TEST_F(PhotoAlbumTest, ThumbnailsAreDecodedWhileTheirCellsAreInView)
{
    // Every thumbnail is red, so every cell whose thumbnail is decoded and drawn shows red.
    for (int i = 1; i <= 14; ++i) {
        AddPair("7_" + std::to_string(i), RED);
    }
    // At 1.0 the last page is shown, and with 14 items its first index is 10.
    PermanentStorage::SetLocalFloat(SCROLL, 1.0f);
    WeakPointer<PhotoAlbumControl> album = Build();
    ASSERT_EQ(album->GetFirstIndex(), 10);
    const auto& items = album->GetItems();
    auto taken = [&] {
        std::vector<int> indices;
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            if (items[i]->thumbnail) {
                indices.push_back(i);
            }
        }
        return indices;
    };
    // At first index 10 the three drawn columns and the one past the edge would cover items 10 to
    // 17, but only 10 to 13 exist.
    EXPECT_EQ(taken(), (std::vector<int>{10, 11, 12, 13}));
    const struct {
        const char* press;
        const char* release;
        int firstIndex;
        std::vector<int> taken;
    } pages[] = {{"min pressed", "min not pressed", 0, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"max pressed", "max not pressed", 10, {10, 11, 12, 13}}};
    // At first index 0 the four columns hold items 0 to 7. Back at index 10, items 0 to 7 are let
    // go and items 10 to 13 are decoded again.
    for (const auto& page : pages) {
        album->AcceptMessage(page.press);
        // This runs up to 200 frames of 0.05 s, until the slide has stopped on the target page.
        // The button is released only then, because a held button chains the next slide.
        for (int i = 0; i < 200 && (album->IsSliding() || album->GetFirstIndex() != page.firstIndex); ++i) {
            DrawFrame(0.05f);
            EndFrame();
        }
        album->AcceptMessage(page.release);
        ASSERT_EQ(album->GetFirstIndex(), page.firstIndex);
        DrawFrame();
        EXPECT_EQ(taken(), page.taken) << page.press;
        // Only min(6, 14 - firstIndex) cells hold pictures: six on the first page and four on the
        // last.
        for (int k = 0; k < std::min(6, 14 - page.firstIndex); ++k) {
            const Point origin = album->GetCellOrigin(k);
            // A point 100 across and 100 up from the cell's origin lies inside the thumbnail hole,
            // which spans x 10 to 190 and y 40 to 160 of the cell. Bits 16 to 23 hold red and the
            // low byte holds blue.
            const std::uint32_t inside = Pixel(origin.x + 50 + 100, origin.y + 110 + 100);
            EXPECT_GT((inside >> 16) & 0xFF, 200u) << page.press << " cell " << k;
            EXPECT_LT(inside & 0xFF, 60u) << page.press << " cell " << k;
        }
        EndFrame();
    }
}

TEST_F(PhotoAlbumTest, AnEmptyAlbumTellsItsPartnersAndDrawsEmptyFrames)
{
    // Receivers under the partner names record what the album sends them.
    TestReceiver bar("Photo album bar");
    TestReceiver minButton("Photo album min button");
    TestReceiver maxButton("Photo album max button");
    WeakPointer<PhotoAlbumControl> album = Build();
    EXPECT_EQ(album->GetCountTitle(), "No pictures");
    DrawFrame();
    // Each partner gets exactly one message by the end of the first frame.
    EXPECT_EQ(bar._received, (std::vector<std::string>{"set param 0,1"}));
    EXPECT_EQ(minButton._received, (std::vector<std::string>{"position maximal"}));
    EXPECT_EQ(maxButton._received, (std::vector<std::string>{"position minimal"}));
    // The empty frame's blue border in each of the six cells.
    for (int k = 0; k < 6; ++k) {
        const Point origin = album->GetCellOrigin(k);
        // Three pixels in from the cell's left edge lies in the frame's border, outside the hole,
        // which starts at x 10.
        const Point cell(origin.x + 50 + 3, origin.y + 110 + 100);
        // The reference is cell 0's own border at album point (23, 310), that is, the cell origin
        // (20, 270) plus (3, 40). Point (5, 5) lies in the page margin, so each cell must show the
        // empty frame's border and not the bare page.
        EXPECT_EQ(Pixel(cell.x, cell.y), Pixel(50 + 23, 110 + 310)) << k;
        EXPECT_NE(Pixel(cell.x, cell.y), Pixel(50 + 5, 110 + 5)) << k;
    }
    EndFrame();
}

// An element of the layout that the album's file lacks is named with the
// album; the album goes without it (no picture, places and sizes of 0) and
// is still updated, drawn, hovered and clicked (a zoom in, then out).
TEST_F(PhotoAlbumTest, AMissingLayoutElementIsNamedAndTheAlbumGoesWithoutIt)
{
    AddPairs(3);
    // Cutting the whole viewArea also removes these two fragments, which sit inside it.
    const std::string names = "<namesPos x='88' y='22'/>";
    const std::string trash = "<trash x='168' y='4' normalId='trash' activeId='trash_active'/>";
    const struct {
        std::string element;
        std::string report;
        int thumbWidth, viewWidth;
    } cases[] = {
        {"<frameTextures normalId='frame' emptyId='empty' shadowId='shadow' x='6' y='-6'/>",
            "PhotoAlbumControl has no element \"frameTextures\"", 180, 680},
        {"<magnifier textureId='magnifier' x='150' y='126'/>", "PhotoAlbumControl has no element \"magnifier\"",
            180, 680},
        {"<thumbRect x='10' y='40' width='180' height='120'/>", "PhotoAlbumControl has no element \"thumbRect\"",
            0, 680},
        {"<viewArea x='10' y='10' width='680' height='440'>" + names + trash + "</viewArea>",
            "PhotoAlbumControl has no element \"viewArea\"", 180, 0},
        {names, "PhotoAlbumControl: \"viewArea\" has no element \"namesPos\"", 180, 680},
        {trash, "PhotoAlbumControl: \"viewArea\" has no element \"trash\"", 180, 680},
    };
    // Each case removes one element and reloads. The log is cleared first, so the report that is
    // found belongs to this load, which names the file 'test.xml'.
    for (const auto& c : cases) {
        testing_support::ClearLog();
        std::string screen = AlbumScreen();
        const std::size_t at = screen.find(c.element);
        ASSERT_NE(at, std::string::npos) << c.element;
        Load(screen.erase(at, c.element.size()));
        WeakPointer<PhotoAlbumControl> album = Child<PhotoAlbumControl>(0);
        EXPECT_TRUE(checks::Logged("'test.xml', line 1: " + c.report)) << testing_support::ReadLog();
        // Without thumbRect that rectangle's width reads 0, and without viewArea the area's width
        // reads 0. The other width keeps its 180 or 680.
        EXPECT_EQ(album->GetThumbRect().width, c.thumbWidth) << c.report;
        EXPECT_EQ(album->GetViewArea().width, c.viewWidth) << c.report;
        // One click lands on cell 0's picture and one inside the view area. Each is followed by
        // 1.5 s of updates and a draw, so a zoom in can start and a later click can zoom out.
        for (const Point& click : {Point(50 + 100, 110 + 350), Point(50 + 350, 110 + 300)}) {
            Move(click.x, click.y);
            Press(click.x, click.y);
            Release(click.x, click.y);
            for (int i = 0; i < 30; ++i) {
                Update(0.05f);
            }
            DrawFrame();
            EndFrame();
        }
    }
}

// Settings with which the page cannot lay out its grid of cells: the album
// names them once with its file and leaves the grid out, and with photos it
// is drawn, updated, hovered and clicked all the same, promptly. A row that
// does not end within the bound fails by its name.
TEST_F(PhotoAlbumTest, SettingsThatCannotLayOutTheGridLeaveItOutNamedOnce)
{
    AddPairs(3);
    // This frame is 800 wide, wider than the 700-wide page.
    AddTexture("wide", Solid(800, 170, WHITE));
    const std::string page = "<texture textureId='page'/>";
    // This is the common middle of each report. Every row builds its full text, so the log search
    // matches one exact message.
    const std::string margins = " with the margins top 20, bottom 40, left 20, right 20 cannot lay out ";
    const std::string leftOut = "; the grid is left out";
    const struct {
        const char* file;
        // Each text of the album's screen and what stands in its place.
        std::vector<std::pair<std::string, std::string>> edits;
        std::string report;
    } rows[] = {
        {"no page picture.xml", {{page, ""}}, "a page of 0 x 0" + margins + "3 x 2 frames of 200 x 170" + leftOut},
        {"no page picture id.xml", {{page, "<texture/>"}},
            "a page of 0 x 0" + margins + "3 x 2 frames of 200 x 170" + leftOut},
        {"frame wider than the page.xml", {{"normalId='frame'", "normalId='wide'"}},
            "a page of 700 x 460" + margins + "3 x 2 frames of 800 x 170" + leftOut},
        {"one column without a frame.xml", {{"width='3'", "width='1'"}, {"normalId='frame'", "normalId='none'"}},
            "a page of 700 x 460" + margins + "1 x 2 frames of 0 x 0" + leftOut},
        {"wide sheet.xml", {{"width='3'", "width='2000000000'"}},
            "a page of 700 x 460" + margins + "2000000000 x 2 frames of 200 x 170" + leftOut},
        {"high sheet.xml", {{"height='2'", "height='2147483647'"}, {" scrollItems='2'", ""}},
            "a page of 700 x 460" + margins + "3 x 2147483647 frames of 200 x 170" + leftOut},
        {"wide left margin.xml", {{"left='20'", "left='2000000000'"}},
            "a page of 700 x 460 with the margins top 20, bottom 40, left 2000000000, right 20 cannot lay out 3 x 2 "
            "frames of 200 x 170" + leftOut},
        {"below the page.xml", {{"bottom='40'", "bottom='-2000000000'"}},
            "a page of 700 x 460 with the margins top 20, bottom -2000000000, left 20, right 20 cannot lay out 3 x 2 "
            "frames of 200 x 170" + leftOut},
    };
    // The rows cover these cases: no page texture or no id gives a 0 x 0 page; an 800-wide frame
    // exceeds the 660 left between margins; the absent 'none' texture gives 0 x 0 frames; and huge
    // column or row counts, a huge left margin or a very negative bottom margin are all reported.
    for (const auto& row : rows) {
        // Each row runs under a 20 s bound named after its file, so a row that never returns fails
        // with that name instead of stalling the run.
        testing_support::RunBounded(row.file, [&] {
            testing_support::ClearLog();
            std::string screen = AlbumScreen();
            for (const auto& edit : row.edits) {
                const std::size_t at = screen.find(edit.first);
                ASSERT_NE(at, std::string::npos) << edit.first;
                // Each edit replaces only the first occurrence, so "width='3'" hits the sheetsize.
                // The "high sheet" row also drops scrollItems.
                screen.replace(at, edit.first.size(), edit.second);
            }
            // The screen is loaded under the row's file name, which the report has to carry.
            Load(screen, row.file);
            WeakPointer<PhotoAlbumControl> album = Child<PhotoAlbumControl>(0);
            // Three rounds of click, update and draw happen at album x 100, 200 and 300, y 350, so
            // a report repeated per frame or per click would be counted.
            for (int i = 0; i < 3; ++i) {
                Move(50 + 100 + 100 * i, 110 + 350);
                Press(50 + 100 + 100 * i, 110 + 350);
                Release(50 + 100 + 100 * i, 110 + 350);
                Update(0.05f);
                DrawFrame();
                EndFrame();
            }
            const std::string log = testing_support::ReadLog();
            const std::string named = "'" + std::string(row.file) + "', line 1: PhotoAlbumControl: " + row.report;
            // The log holds its messages HTML-escaped, so the expected text is escaped the same
            // way before counting, and exactly one copy must be found.
            EXPECT_EQ(checks::CountOf(log, HtmlLog::Escape(named)), 1u) << log;
            EXPECT_FALSE(album->HasGrid()) << row.file;
            EXPECT_EQ(album->GetState(), PhotoAlbumControl::THUMBNAILS) << row.file;
            // With no grid there is no hit zone, so the clicks never start a zoom and the state
            // stays THUMBNAILS.
            EXPECT_EQ(album->HitCell(100, 350).zone, 0) << row.file;
            // The titles are not clipped to a line without width.
            EXPECT_FALSE(checks::Logged("Assertion failed: window")) << log;
            EXPECT_EQ(album->QueryMessage("get count photo"), "3");
        }, std::chrono::seconds(20));
    }
}

// A view area wider than its page keeps the grid, whose columns end with
// the page: the album draws as it does with its usual view area. This one
// reaches the last x an int holds (the album at 50, the area at 10 in it).
TEST_F(PhotoAlbumTest, AViewAreaWiderThanItsPageDrawsTheColumnsOfThePage)
{
    AddPairs(3);
    testing_support::RunBounded("a view area wider than its page", [&] {
        // These are the draw-call counts for the usual width (index 0) and for the widened area
        // (index 1).
        long long calls[2] = {};
        for (int wide = 0; wide < 2; ++wide) {
            std::string screen = AlbumScreen();
            if (wide == 1) {
                // 11 is the length of "width='680'". The new width 2147483587, plus the area's x
                // of 10 and the album's x of 50, reaches 2147483647.
                screen.replace(screen.find("width='680'"), 11, "width='2147483587'");
            }
            Load(screen);
            WeakPointer<PhotoAlbumControl> album = Child<PhotoAlbumControl>(0);
            Update(0.05f);
            EXPECT_TRUE(album->HasGrid());
            // Equal call counts show that the widened area draws no more than the usual one.
            calls[wide] = testing_support::DrawFrame([&] { _container->Draw(); }, false).calls;
        }
        EXPECT_EQ(calls[1], calls[0]);
        EXPECT_FALSE(checks::Logged("the grid is left out")) << testing_support::ReadLog();
    }, std::chrono::seconds(20));
}

TEST_F(PhotoAlbumTest, HitCellFindsTheZones)
{
    AddPairs(3);
    WeakPointer<PhotoAlbumControl> album = Build();
    const struct {
        int x, y, zone, index;
        const char* where;
    } cases[] = {
        {21, 400, 1, 0, "frame"},
        {100, 350, 3, 0, "picture"},
        {50, 290, 2, 0, "label strip"},
        {190, 285, 4, 0, "trash"},
        {100, 150, 3, 1, "picture of the lower row"},
        {300, 350, 3, 2, "picture of the second column"},
        {225, 350, 0, -1, "gap between the columns"},
        {300, 150, 0, -1, "a cell beyond the count"},
        {5, 350, 0, -1, "margin"},
    };
    // The points are album-relative, and cell 0's origin is (20, 270). (21, 400) is at (1, 130) in
    // the frame; (100, 350) is at (80, 80), inside the thumbnail rectangle; (50, 290) is at (30,
    // 20), below that rectangle; (190, 285) is at (170, 15), in the 24-square trash at (168, 4).
    // Index 1 is column 0's lower row and index 2 is column 1 at x 250. x 225 falls in the 30-wide
    // gap, and index 3 is past the three items.
    for (const auto& c : cases) {
        const PhotoAlbumHit hit = album->HitCell(c.x, c.y);
        EXPECT_EQ(hit.zone, c.zone) << c.where;
        // The index is checked only for hits.
        if (c.zone != 0) {
            EXPECT_EQ(hit.index, c.index) << c.where;
        }
    }
}

TEST_F(PhotoAlbumTest, DeletingInTheGridMovesTheItemToTheEndThenRemovesItsFiles)
{
    const struct {
        int count;
        std::vector<long long> order;
    } cases[] = {
        {6, {1, 4, 3, 6, 5, 2}},
        {5, {1, 4, 5, 3, 2}},
    };
    // Each case builds its own album over its own set of pairs.
    for (const auto& c : cases) {
        AddPairs(c.count);
        WeakPointer<PhotoAlbumControl> album = Build();
        // Deleting in the grid first reorders the items. With six, 2 ends last, and 4 and 6 each
        // move two slots forward; with five, the order becomes 1, 4, 5, 3, 2.
        album->AcceptMessage("Delete " + Screenshot("7_2.jpg"));
        EXPECT_EQ(Times(album), c.order) << c.count;
        // Right after the message the count and the picture file are unchanged, because removal
        // waits for the updates below.
        EXPECT_EQ(album->QueryMessage("get count photo"), std::to_string(c.count));
        EXPECT_TRUE(utils::FileExists(_folder + "screenshots/7_2.jpg"));
        // Two updates of 0.3 s finish the deletion: the item leaves, both of its files go, and a
        // neighbour's files stay.
        Update(0.3f);
        Update(0.3f);
        EXPECT_EQ(album->GetItems().size(), static_cast<std::size_t>(c.count - 1));
        EXPECT_FALSE(utils::FileExists(_folder + "screenshots/7_2.jpg"));
        EXPECT_FALSE(utils::FileExists(_folder + "screenshots/7_2_small.jpg"));
        EXPECT_TRUE(utils::FileExists(_folder + "screenshots/7_1.jpg"));
        // Dropping the container releases the album before the files are cleared, so the next case
        // lists only its own pairs.
        _container = nullptr;
        for (int i = 1; i <= c.count; ++i) {
            utils::DeleteFile(_folder + "screenshots/7_" + std::to_string(i) + ".jpg");
            utils::DeleteFile(_folder + "screenshots/7_" + std::to_string(i) + "_small.jpg");
        }
    }
}

TEST_F(PhotoAlbumTest, AFileThatCannotBeRemovedIsReportedAndTheDeletionGoesOn)
{
    AddPairs(2);
    // Only the picture is removed beforehand, and the pair is still listed from its thumbnail.
    utils::DeleteFile(_folder + "screenshots/7_2.jpg");
    WeakPointer<PhotoAlbumControl> album = Build();
    ASSERT_EQ(album->GetItems().size(), 2u);
    album->AcceptMessage("Delete " + Screenshot("7_2.jpg"));
    Update(0.3f);
    Update(0.3f);
    // The failed removal is logged, and the item and its thumbnail still go.
    EXPECT_EQ(Times(album), (std::vector<long long>{1}));
    EXPECT_FALSE(Exists("7_2_small.jpg"));
    EXPECT_TRUE(Exists("7_1.jpg"));
    EXPECT_TRUE(checks::Logged("Photo album: could not remove \"" + Screenshot("7_2.jpg") + "\""))
        << testing_support::ReadLog();
}

TEST_F(PhotoAlbumTest, DeleteOfAPathNoItemHasOnlyPlaysTheSample)
{
    AddPairs(2);
    // This file lies outside the screenshots folder, and a Delete message will name it.
    testing_support::WriteFile(_folder + "other.txt", "kept");
    // This preview key is set beforehand; a Delete of an unknown path has to leave it in place.
    PermanentStorage::SetLocalString("Photo album preview", "x");
    WeakPointer<PhotoAlbumControl> album = Build();
    // These are an absolute path outside the folder, a relative path climbing out of it, and a
    // screenshot name that no item has.
    for (const std::string& path : {_folder + "other.txt", std::string("../other.txt"), Screenshot("7_9.jpg")}) {
        album->AcceptMessage("Delete " + path);
    }
    // The sample plays, yet no item, file or key is removed.
    Update(1.0f);
    EXPECT_GT(CountPlays("del_screenshot"), 0);
    EXPECT_EQ(album->GetItems().size(), 2u);
    EXPECT_TRUE(utils::FileExists(_folder + "other.txt"));
    EXPECT_TRUE(PermanentStorage::IsLocalNameDefined("Photo album preview"));
}

TEST_F(PhotoAlbumTest, ResetTitlesWritesTwelveHourTimes)
{
    const struct {
        int hour, minute;
        const char* text;
    } cases[] = {{0, 5, "0.5 a.m."}, {11, 59, "11.59 a.m."}, {12, 30, "12.30 p.m."}, {23, 7, "11.7 p.m."}};
    // Hours 0 to 11 are a.m. and 12 to 23 are p.m., with 12 taken off above 12. Hour 0 stays 0 and
    // minutes are not padded, so 23:07 reads "11.7 p.m.".
    for (const auto& c : cases) {
        EXPECT_EQ(PhotoAlbumControl::FormatTwelveHourTime(c.hour, c.minute), c.text);
    }
    // mktime reads these fields as local time, and tm_isdst -1 lets it choose daylight saving, so
    // the stamp written into the name reads back as 23:07 in the test's own zone.
    std::tm local{};
    local.tm_year = 120;
    local.tm_mon = 5;
    local.tm_mday = 1;
    local.tm_hour = 23;
    local.tm_min = 7;
    local.tm_isdst = -1;
    AddPair("7_" + std::to_string(static_cast<long long>(std::mktime(&local))), RED);
    WeakPointer<PhotoAlbumControl> album = Build();
    // On this message the titles are rebuilt from each item's time.
    album->AcceptMessage("Reset titles");
    EXPECT_EQ(album->GetItems()[0]->timeText, "11.7 p.m.");
}

TEST_F(PhotoAlbumTest, TheCountFormatTakesOnlyItsFirstNumber)
{
    AddPairs(3);
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"%d pictures", "3 pictures"},
        {"%s %d %n", "%s 3 %n"},
        {"%d of %d, 100%%", "3 of %d, 100%"},
        {"pictures", "pictures"},
    };
    WeakPointer<PhotoAlbumControl> album = Build();
    // Each case replaces the "many" string, which GetCountTitle reads on every call. Only the
    // first %d takes the count. %s, %n and a later %d stay as text, while %% after the first %d
    // becomes a single %.
    for (const auto& c : cases) {
        ResourceManager::AddString("PictureCount_Many", c.format);
        EXPECT_EQ(album->GetCountTitle(), c.text) << c.format;
    }
}

TEST_F(PhotoAlbumTest, ScrollsWithItsButtonsTheBarAndTheWheel)
{
    // Seven pairs make three pages, with first indices 0, 2 and 4.
    AddPairs(7);
    TestReceiver minButton("Photo album min button");
    TestReceiver maxButton("Photo album max button");
    WeakPointer<PhotoAlbumControl> album = Build();
    // A short first update runs before any message.
    Update(0.01f);
    // Pressing starts a slide at once, and the slide is not yet easing off.
    album->AcceptMessage("max pressed");
    EXPECT_TRUE(album->IsSliding());
    EXPECT_FALSE(album->IsEasingOff());
    // This updates until the first page change.
    for (int i = 0; i < 100 && album->GetFirstIndex() == 0; ++i) {
        Update(0.05f);
    }
    // Held: the next slide is chained at constant progress.
    EXPECT_EQ(album->GetFirstIndex(), 2);
    EXPECT_TRUE(album->IsSliding());
    EXPECT_TRUE(album->IsEasingOff());
    // After release the chained slide ends on the last page, at index 4 with scroll value 1.0, and
    // the max button is told its position.
    album->AcceptMessage("max not pressed");
    for (int i = 0; i < 100 && album->IsSliding(); ++i) {
        Update(0.05f);
    }
    EXPECT_EQ(album->GetFirstIndex(), 4);
    EXPECT_FLOAT_EQ(album->GetScrollValue(), 1.0f);
    EXPECT_EQ(maxButton._received.back(), "position minimal");

    // The bar at 0.5 scrolls to the middle page once no slide runs.
    PermanentStorage::SetLocalFloat(SCROLL, 0.5f);
    // This updates until the bar-driven slide has stopped at index 2.
    for (int i = 0; i < 100 && (album->IsSliding() || album->GetFirstIndex() != 2); ++i) {
        Update(0.05f);
    }
    EXPECT_EQ(album->GetFirstIndex(), 2);

    // One wheel notch back is one click of the min button.
    for (int i = 0; i < 100 && album->IsSliding(); ++i) {
        Update(0.05f);
    }
    // The pointer is put over cell 0's picture, so the wheel acts on the album.
    Move(50 + 100, 110 + 350);
    // One notch back moves two items, from index 2 to index 0.
    Wheel(false);
    for (int i = 0; i < 100 && album->IsSliding(); ++i) {
        Update(0.05f);
    }
    EXPECT_EQ(album->GetFirstIndex(), 0);
    EXPECT_EQ(minButton._received.back(), "position maximal");
}

TEST_F(PhotoAlbumTest, AClickZoomsThePictureFromItsRaisedCellToTheViewArea)
{
    // Each pair's thumbnail and picture differ in colour: red with yellow, and green with purple.
    AddPair("7_1", RED, YELLOW);
    AddPair("7_2", GREEN, PURPLE);
    TestReceiver bar("Photo album bar");
    WeakPointer<PhotoAlbumControl> album = Build();
    // The zoom starts from item 0's raised thumbnail. Its x is the album's 50, the cell's 20 and
    // thumbRect's 10, less 1; its y is 110, 270 and 40, plus 2.
    const Rect start = album->GetZoomStartRect(0);
    EXPECT_EQ(start.x, 50 + 20 + 10 - 1);
    EXPECT_EQ(start.y, 110 + 270 + 40 + 2);
    // The end of the zoom is the view area grown by 4 on each side: x 10 - 4 and width 680 + 8.
    const Rect end = album->GetEnlargedViewArea();
    EXPECT_EQ(end.x, 50 + 10 - 4);
    EXPECT_EQ(end.width, 680 + 8);
    DrawFrame();
    // The thumbnail's red inside the first cell, the second's green below.
    EXPECT_GT((Pixel(50 + 100, 110 + 350) >> 16) & 0xFF, 200u);
    // Item 1 sits in column 0's lower row, with a green thumbnail.
    EXPECT_GT((Pixel(50 + 100, 110 + 150) >> 8) & 0xFF, 200u);
    EndFrame();
    Move(50 + 100, 110 + 350);
    Press(50 + 100, 110 + 350);
    Release(50 + 100, 110 + 350);
    // The click starts the zoom, stores the picture's path under "Photo album preview" and plays
    // "screenshot_in" once.
    EXPECT_EQ(album->GetState(), PhotoAlbumControl::ZOOMING_IN);
    EXPECT_EQ(PermanentStorage::GetLocalString("Photo album preview"), Screenshot("7_1.jpg"));
    EXPECT_EQ(CountPlays("screenshot_in"), 1);
    for (int i = 0; i < 100 && album->GetState() != PhotoAlbumControl::PREVIEW; ++i) {
        Update(0.05f);
    }
    ASSERT_EQ(album->GetState(), PhotoAlbumControl::PREVIEW);
    // This is the last message the bar gets once the preview stands with two pictures.
    EXPECT_EQ(bar._received.back(), "set param 2,2");
    // Ten more updates of 0.05 s run before the preview is drawn.
    for (int i = 0; i < 10; ++i) {
        Update(0.05f);
    }
    DrawFrame();
    // The picture fills the view area.
    const std::uint32_t inside = Pixel(50 + 350, 110 + 300);
    // Yellow, with red and green high and blue low, is the picture and not the red thumbnail.
    EXPECT_GT((inside >> 16) & 0xFF, 200u);
    EXPECT_GT((inside >> 8) & 0xFF, 200u);
    EXPECT_LT(inside & 0xFF, 60u);
    EndFrame();
    // A click in the view area zooms out.
    Move(50 + 350, 110 + 300);
    Press(50 + 350, 110 + 300);
    Release(50 + 350, 110 + 300);
    // Zooming out starts on the click and drops the stored preview key at once.
    EXPECT_EQ(album->GetState(), PhotoAlbumControl::ZOOMING_OUT);
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("Photo album preview"));
}

TEST_F(PhotoAlbumTest, AHoveredCellIsDrawnRaisedByShiftY)
{
    AddPair("7_1", RED);
    WeakPointer<PhotoAlbumControl> album = Build();
    // With this layout the album's shiftY is 1.
    EXPECT_EQ(album->GetShiftY(), 1);
    const Point cell = album->GetCellOrigin(0);
    // Just left of the picture's place and just above it: the frame's white
    // unless the picture was moved 1 left and 2 up with its frame.
    const int left = 50 + cell.x + 10 - 1;
    // The picture's top is 40 + 120 = 160 in the cell, so 161 is just above it.
    const int top = 110 + cell.y + 40 + 120 + 1;
    const int middle = 110 + cell.y + 100;
    const int centre = 50 + cell.x + 100;
    // Red here means red over 200, and green and blue under 60, in the packed pixel.
    const auto isRed = [](std::uint32_t pixel) {
        return ((pixel >> 16) & 0xFF) > 200 && ((pixel >> 8) & 0xFF) < 60 && (pixel & 0xFF) < 60;
    };
    DrawFrame();
    EXPECT_FALSE(isRed(Pixel(left, middle))) << "at rest";
    EXPECT_FALSE(isRed(Pixel(centre, top))) << "at rest";
    EndFrame();
    // Moving onto the picture hovers the cell, and hoverCode 3 matches HitCell's picture zone.
    Move(centre, middle);
    ASSERT_EQ(album->GetItems()[0]->hoverCode, 3);
    DrawFrame();
    EXPECT_TRUE(isRed(Pixel(left, middle))) << "raised 1 left";
    EXPECT_TRUE(isRed(Pixel(centre, top))) << "raised 2 up";
    // One pixel further out is not red, so the cell is raised exactly 1 left and 2 up.
    EXPECT_FALSE(isRed(Pixel(left - 1, middle)));
    EXPECT_FALSE(isRed(Pixel(centre, top + 1)));
    EndFrame();
    // With shiftY unset, the hovered cell draws in its place at rest.
    album->AcceptMessage("unset shiftY");
    DrawFrame();
    EXPECT_FALSE(isRed(Pixel(left, middle))) << "shiftY 0 keeps a hovered cell in place";
    EXPECT_FALSE(isRed(Pixel(centre, top)));
    EndFrame();
}

TEST_F(PhotoAlbumTest, OnePictureInThePreviewIgnoresItsScrollButtons)
{
    AddPair("7_1", RED);
    TestReceiver bar("Photo album bar");
    WeakPointer<PhotoAlbumControl> album = Build();
    // A short update runs before the zoom.
    Update(0.01f);
    // This zooms into the only picture, at cell 0's album point (100, 350).
    ZoomInto(album, 100, 350);
    EXPECT_EQ(bar._received.back(), "set param 0,1");
    // With one picture, neither button starts a slide or moves the preview index.
    for (const char* message : {"max pressed", "max not pressed", "min pressed", "min not pressed"}) {
        album->AcceptMessage(message);
        EXPECT_FALSE(album->IsSliding()) << message;
        Update(0.05f);
        EXPECT_EQ(album->GetPreviewIndex(), 0) << message;
    }
    // The stored path is still that of the one picture.
    EXPECT_EQ(PermanentStorage::GetLocalString("Photo album preview"), Screenshot("7_1.jpg"));
}

// In the preview a deleted picture's files go at once; the preview slides to
// the next picture (the previous one after the last) and the deleted item
// leaves the list when the slide ends. The only picture returns to the grid.
TEST_F(PhotoAlbumTest, DeletingInThePreviewSlidesToANeighbourAndDropsThePicture)
{
    AddPairs(3);
    WeakPointer<PhotoAlbumControl> album = Build();
    Update(0.01f);
    // (100, 150) is the picture in column 0's lower row, item 1, which is "7_2".
    ZoomInto(album, 100, 150);
    ASSERT_EQ(album->GetPreviewIndex(), 1);
    // In the preview both files go at once, and the slide to the next picture starts.
    album->AcceptMessage("Delete " + Screenshot("7_2.jpg"));
    EXPECT_FALSE(Exists("7_2.jpg"));
    EXPECT_FALSE(Exists("7_2_small.jpg"));
    EXPECT_TRUE(album->IsSliding());
    EXPECT_EQ(CountPlays("del_screenshot"), 1);
    // Once the slide settles, one more update drops the deleted item. That leaves 1 and 3, with
    // the preview on 3 at index 1.
    Settle(album);
    Update(0.05f);
    EXPECT_EQ(Times(album), (std::vector<long long>{1, 3}));
    EXPECT_EQ(album->GetPreviewIndex(), 1);
    EXPECT_EQ(album->GetState(), PhotoAlbumControl::PREVIEW);
    EXPECT_EQ(PermanentStorage::GetLocalString("Photo album preview"), Screenshot("7_3.jpg"));

    // The last picture: back to the one before it.
    album->AcceptMessage("Delete " + Screenshot("7_3.jpg"));
    Settle(album);
    Update(0.05f);
    EXPECT_EQ(Times(album), (std::vector<long long>{1}));
    EXPECT_EQ(album->GetPreviewIndex(), 0);
    EXPECT_EQ(PermanentStorage::GetLocalString("Photo album preview"), Screenshot("7_1.jpg"));

    // The only picture: the grid at once, the item gone after one run.
    album->AcceptMessage("Delete " + Screenshot("7_1.jpg"));
    EXPECT_EQ(album->GetState(), PhotoAlbumControl::THUMBNAILS);
    // This allows at most 100 updates for the last item to leave.
    for (int i = 0; i < 100 && !album->GetItems().empty(); ++i) {
        Update(0.05f);
    }
    EXPECT_TRUE(album->GetItems().empty());
    EXPECT_FALSE(Exists("7_1.jpg"));
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("Photo album preview"));
    // Drawing the empty album after this run must not trip an assertion, which the log check below
    // looks for.
    DrawFrame();
    EndFrame();
    EXPECT_EQ(album->GetCountTitle(), "No pictures");
    EXPECT_FALSE(checks::Logged("Assertion failed")) << testing_support::ReadLog();
}

TEST_F(PhotoAlbumTest, AScreenshotsFolderUnderAFileGivesAnEmptyAlbum)
{
    ::rmdir((_folder + "screenshots").c_str());
    // A plain file takes the screenshots folder's place, and listing it yields no items.
    testing_support::WriteFile(_folder + "screenshots", "a file");
    WeakPointer<PhotoAlbumControl> album = Build();
    EXPECT_TRUE(album->GetItems().empty());
    // Drawing and the count title still work over no items.
    DrawFrame();
    EndFrame();
    EXPECT_EQ(album->GetCountTitle(), "No pictures");
}

} // namespace
