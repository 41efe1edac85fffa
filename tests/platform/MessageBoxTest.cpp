/*
 * Checks message boxes in two modes. In log-only mode, ShowMessageBox records each box's text,
 * caption and type and returns an answer without waiting. In headless mode, the box is written to
 * standard error instead. The fixture clears the record before each test. Afterwards it puts back
 * log-only mode, the default answer of 0 and an empty record, so a test that changes any of them
 * cannot affect the next.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ClearRecordedMessageBoxes(); }
    void TearDown() override
    {
        platform::SetMessageBoxesLogOnly(true);
        platform::SetLogOnlyAnswer(0);
        platform::ClearRecordedMessageBoxes();
    }
};

TEST_F(MessageBoxTest, LogOnlyBoxesAreRecordedInOrder)
{
    // The streamed note shows only on failure, and ASSERT stops the test here, so no box is shown
    // while log-only mode is off.
    ASSERT_TRUE(platform::AreMessageBoxesLogOnly()) << "the test main must keep boxes from blocking";
    platform::ShowMessageBox("Cannot load sound/a.wav", "Error", platform::MB_OK | platform::MB_ICONERROR);
    platform::ShowMessageBox("Выйти из игры?", "Вопрос", platform::MB_YESNO | platform::MB_ICONQUESTION);
    const auto& boxes = platform::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Cannot load sound/a.wav");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].type, platform::MB_OK | platform::MB_ICONERROR);
    // Boxes are kept in call order, and non-ASCII text and captions come back byte for byte.
    EXPECT_EQ(boxes[1].text, "Выйти из игры?");
    EXPECT_EQ(boxes[1].caption, "Вопрос");
    platform::ClearRecordedMessageBoxes();
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
}

TEST_F(MessageBoxTest, LogOnlyAnswerIsTheFirstButtonUnlessSet)
{
    struct Case {
        unsigned type;
        int answer;
    };
    // With no answer set, the first button of the type answers: MB_OKCANCEL gives IDOK and
    // MB_YESNOCANCEL gives IDYES, and icon flags such as MB_ICONWARNING or MB_ICONQUESTION do not
    // change which button that is.
    const Case cases[] = {
        {platform::MB_OK, platform::IDOK},
        {platform::MB_OKCANCEL | platform::MB_ICONWARNING, platform::IDOK},
        {platform::MB_YESNO, platform::IDYES},
        {platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION, platform::IDYES},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ShowMessageBox("text", "caption", c.type), c.answer) << c.type;
    }
    // An answer set explicitly wins over the first button, and setting 0 again goes back to the
    // first-button rule.
    platform::SetLogOnlyAnswer(platform::IDNO);
    EXPECT_EQ(platform::ShowMessageBox("text", "caption", platform::MB_YESNO), platform::IDNO);
    platform::SetLogOnlyAnswer(0);
    EXPECT_EQ(platform::ShowMessageBox("text", "caption", platform::MB_YESNO), platform::IDYES);
}

// Without log-only mode, under a video driver that shows nothing (the one
// in use, or the one the environment names before video starts), a box
// cannot wait for a player: its text goes to standard error and its default
// button answers at once.
TEST_F(MessageBoxTest, HeadlessBoxesGoToStandardErrorAndAnswerTheirDefault)
{
    // Log-only mode is turned off so each box takes the headless path; it is turned back on before
    // the record is checked.
    platform::SetMessageBoxesLogOnly(false);
    struct Case {
        unsigned type;
        int answer;
    };
    for (const Case& c : {Case{platform::MB_OK | platform::MB_ICONERROR, platform::IDOK},
             Case{platform::MB_YESNO | platform::MB_ICONQUESTION, platform::IDYES},
             Case{platform::MB_OKCANCEL, platform::IDOK}}) {
        ::testing::internal::CaptureStderr();
        const int answer = platform::ShowMessageBox("Cannot read \"Storage.xml\"", "Error", c.type);
        const std::string written = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, c.answer) << c.type;
        EXPECT_EQ(written, "Message box \"Error\": Cannot read \"Storage.xml\"\n") << c.type;
    }
    platform::SetMessageBoxesLogOnly(true);
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty()) << "only log-only boxes are recorded";
}

} // namespace
