#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ClearRecordedMessageBoxes(); }
    void TearDown() override
    {
        platform::SetLogOnlyAnswer(0);
        platform::ClearRecordedMessageBoxes();
    }
};

TEST_F(MessageBoxTest, LogOnlyBoxesAreRecordedInOrder)
{
    ASSERT_TRUE(platform::AreMessageBoxesLogOnly()) << "the test main must keep boxes from blocking";
    platform::ShowMessageBox("Cannot load sound/a.wav", "Error", platform::MB_OK | platform::MB_ICONERROR);
    platform::ShowMessageBox("Выйти из игры?", "Вопрос", platform::MB_YESNO | platform::MB_ICONQUESTION);
    const auto& boxes = platform::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Cannot load sound/a.wav");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].type, platform::MB_OK | platform::MB_ICONERROR);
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
    const Case cases[] = {
        {platform::MB_OK, platform::IDOK},
        {platform::MB_OKCANCEL | platform::MB_ICONWARNING, platform::IDOK},
        {platform::MB_YESNO, platform::IDYES},
        {platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION, platform::IDYES},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ShowMessageBox("text", "caption", c.type), c.answer) << c.type;
    }
    platform::SetLogOnlyAnswer(platform::IDNO);
    EXPECT_EQ(platform::ShowMessageBox("text", "caption", platform::MB_YESNO), platform::IDNO);
    platform::SetLogOnlyAnswer(0);
    EXPECT_EQ(platform::ShowMessageBox("text", "caption", platform::MB_YESNO), platform::IDYES);
}

} // namespace
