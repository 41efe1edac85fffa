// The pictures of the tank row and of the tank screen in the running
// program: a start to the main screen reads them for their size at most,
// and they are decoded when their screen is first shown and kept from then
// on, so that a second showing reads none of them again.
#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <map>
#include <string>

namespace app_test {
namespace {

// After INTO_TANK_2 (the row shown, the second tank entered), the tank
// screen's Tanks button again: the row's second showing.
const char* const ROW_AGAIN = "180 move 130 508\n181 left-down\n182 left-up\n";

// A picture of each group: the row's background and the shop's, which the
// tank screen builds.
const char* const ROW_PICTURE = "choose_tank_background.png";
const char* const TANK_SCREEN_PICTURE = "shop_background.png";

// The openings of the files of two folders while they are watched, by file
// name. Closings are watched too: the system folds an opening into an
// identical one still unread before it.
class OpenedPictures {
public:
    OpenedPictures(const std::string& first, const std::string& second) : _fd(inotify_init1(IN_NONBLOCK))
    {
        for (const std::string& folder : {first, second}) {
            if (_fd >= 0 && inotify_add_watch(_fd, folder.c_str(), IN_OPEN | IN_CLOSE_NOWRITE) < 0) {
                ADD_FAILURE() << "cannot watch " << folder;
            }
        }
    }
    ~OpenedPictures()
    {
        if (_fd >= 0) {
            close(_fd);
        }
    }
    OpenedPictures(const OpenedPictures&) = delete;
    OpenedPictures& operator=(const OpenedPictures&) = delete;

    bool IsWatching() const { return _fd >= 0; }

    // The openings since the last call.
    std::map<std::string, int> Take()
    {
        std::map<std::string, int> opened;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t length = read(_fd, buffer, sizeof buffer);
            if (length <= 0) {
                return opened;
            }
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                if ((event->mask & IN_OPEN) != 0 && event->len > 0) {
                    ++opened[event->name];
                }
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int _fd;
};

class ScreenPicturesProgramTest : public GameDataProgramTest {};

GAME_PROGRAM_STARTS_PER_CASE(ScreenPicturesProgramTest, 3);

TEST_F(ScreenPicturesProgramTest, TheRowAndTankPicturesAreDecodedWithTheirScreensFirstShowingAndKept)
{
    const long mainScreenFrame = MainScreenFrame();
    OpenedPictures pictures(_workFolder + "textures/choose_tank", _workFolder + "textures/shop_screen");
    ASSERT_TRUE(pictures.IsWatching());

    EXPECT_EQ(RunEvents("", mainScreenFrame, 30), 0);
    std::map<std::string, int> started = pictures.Take();

    EXPECT_EQ(RunEvents(std::string(INTO_TANK_2) + ROW_AGAIN, mainScreenFrame, 260), 0);
    std::map<std::string, int> shown = pictures.Take();
    EXPECT_EQ(Count("Choose tank: End enter effect"), 1) << Log();
    // The start's own readings (the size of each picture it registers), then
    // one decode for the row's two showings and one for the tank screen's.
    EXPECT_EQ(shown[ROW_PICTURE], started[ROW_PICTURE] + 1);
    EXPECT_EQ(shown[TANK_SCREEN_PICTURE], started[TANK_SCREEN_PICTURE] + 1);
}

} // namespace
} // namespace app_test
