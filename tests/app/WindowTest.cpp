/*
 * Checks the window's message box in two ways. A box shown directly returns the answer the test
 * expects, is recorded with its text and caption, and leaves the open-box count where it was once
 * it closes. A box raised through Core reaches the platform both before and after the window
 * registers its hook, and once hooked it is also written to the log.
 */
#include "TestEnvironment.h"

#include "Utilites/HostServices.h"
#include "app/Window.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

TEST(WindowMessageBox, CountsTheBoxWhileShownAndAnswersItsButton)
{
    testing_support::ClearLog();
    platform::ClearRecordedMessageBoxes();
    int before = Window::OpenMessageBoxCount();
    int answer = Window::MessageBox(nullptr, "Save the game?", "Question", platform::MB_YESNO);
    EXPECT_EQ(answer, platform::IDYES);
    EXPECT_EQ(Window::OpenMessageBoxCount(), before);
    ASSERT_EQ(platform::RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::RecordedMessageBoxes()[0].text, "Save the game?");
    EXPECT_EQ(platform::RecordedMessageBoxes()[0].caption, "Question");
}

TEST(WindowMessageBox, LowerLayersShowTheirBoxesThroughTheWindow)
{
    platform::ClearRecordedMessageBoxes();
    // Before the window registers, the platform's box still shows.
    Core::SetMessageBoxHook(nullptr);
    EXPECT_EQ(Core::ShowMessageBox("Picture type", "TGA", platform::MB_OK), platform::IDOK);
    ASSERT_EQ(platform::RecordedMessageBoxes().size(), 1u);

    // From here on, Core sends its boxes through the window, which logs each one and still shows
    // the platform box.
    Window::RegisterMessageBoxHook();
    EXPECT_EQ(Core::ShowMessageBox("Picture type", "TGA", platform::MB_OK), platform::IDOK);
    EXPECT_EQ(platform::RecordedMessageBoxes().size(), 2u);
    EXPECT_TRUE(testing_support::ReadLog().find("Message box \"TGA\": Picture type") != std::string::npos);
    // Clearing the hook again means later tests start without the window's hook.
    Core::SetMessageBoxHook(nullptr);
}
