// Controls and definitions of the control core built without an element
// they need: the missing element is named once with its file, line and
// control, and the screen is drawn, updated and fed the mouse all the same,
// the control taking its default or leaving itself out.

#include "EffectsTestSupport.h"

#include "storage/PermanentStorage.h"

#include <functional>

using namespace controls_test;

namespace {

class MissingSettingsTest : public effects_test::EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        CreateDevice();
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        _screen = nullptr;
        _script = nullptr;
        EffectsTest::TearDown();
    }

    // A frame of everything the window does to a screen.
    void RunFrame()
    {
        _screen->OnMouseMove(110, 110);
        _screen->OnMouseDown(110, 110);
        _screen->OnMouseUp(110, 110);
        _screen->Update(0.5f);
        BeginFrame();
        _screen->Draw();
        EndFrame();
    }

    HardPointer<ControlContainer> _screen;
    HardPointer<TestReceiver> _script{new TestReceiver("Script")};
};

struct Missing {
    const char* control;
    const char* element;
    // The control's element without it.
    std::string screen;
    // What the control does without it, where that matters.
    std::function<void()> check;
};

} // namespace

TEST_F(MissingSettingsTest, AMissingElementIsNamedOnceAndTheScreenStillRuns)
{
    const Missing rows[] = {
        {"ModalDialogControl", "times", "<ModalDialogControl><messageReceiver name=\"Dialog\"/></ModalDialogControl>",
         nullptr},
        {"CreationMessageDefinition", "destruction",
         "<CreationMessageDefinition><construction receiver=\"Script\" message=\"shown\"/>"
         "</CreationMessageDefinition>",
         // The pair that is there is still sent, and nothing at the end.
         [this] {
             EXPECT_EQ(_script->_received, std::vector<std::string>{"shown"});
             _screen = nullptr;
             EXPECT_EQ(_script->_received, std::vector<std::string>{"shown"});
         }},
        {"DynamicTextControl", "div", "<DynamicTextControl start=\"0.1\" idle=\"0.1\" finish=\"0.1\"/>", nullptr},
        {"TemplateInstanceControl", "base", "<TemplateInstanceControl/>", nullptr},
        {"XmlFileControl", "file", "<XmlFileControl/>", nullptr},
        {"SimpleTimeCounter", "logMessages",
         "<SimpleTimeCounter><variable name=\"Time\" defaultValue=\"0\"/></SimpleTimeCounter>",
         // The time is counted all the same.
         [] { EXPECT_GT((PermanentStorage::GetOrDef<Local, float>("Time", 0.0f)), 0.0f); }},
        {"BubblesBackGround", "description", "<BubblesBackGround/>",
         // No columns, so none to find fault with.
         [] { EXPECT_FALSE(checks::Logged("Bubble columns")); }},
    };
    for (const Missing& row : rows) {
        const std::string file = std::string("missing-") + row.control + "-" + row.element + ".xml";
        SCOPED_TRACE(file);
        testing_support::ClearLog();
        _script->_received.clear();
        _screen = LoadTree("<ControlContainer>" + row.screen + "</ControlContainer>", file);
        RunFrame();
        RunFrame();
        if (row.check) {
            row.check();
        }
        const std::string report =
            "Error: '" + file + "', line 1: " + row.control + " has no element \"" + row.element + "\"";
        const std::string log = testing_support::ReadLog();
        EXPECT_EQ(checks::CountOf(log, HtmlLog::Escape(report)), 1u) << log;
        // Nothing was read through the element that is not there.
        EXPECT_FALSE(checks::Logged("_object != NULL")) << log;
        _screen = nullptr;
    }
}
