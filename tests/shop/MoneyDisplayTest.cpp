// The money displays in control trees built from UI files: the money text,
// the counting display (from the amount last seen, with the timing and the
// sample of its counting element, or quietly over half a second when the
// money changes on screen), the old value it keeps, and the control that
// shows whether the player can afford a cost. Drawn with the generated font
// (whose digits differ in width) on the headless device.

#include "TextTestSupport.h"
#include "WidgetsTestSupport.h"

#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "shop/IfMoneyControl.h"
#include "shop/MoneyControl.h"
#include "shop/MoneyText.h"
#include "shop/ShopClasses.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"

#include <climits>

using namespace widgets_test;

namespace {

const char* const OLD_VALUE = "Shown money";

// A display of "Money" at (400, 300) in the generated font; its count at
// construction waits half a second and runs for one.
std::string MoneyScreen(const std::string& options = "variableName='Money' oldValueStoreTo='Shown money' font='Gen'")
{
    return "<ControlContainer><FixedChildrenListControl><MoneyControl><position x='400' y='300'/><options " +
           options +
           "/><CountingFlare flareLife='1' flareOnce='true' minFlarePause='0' maxFlarePause='0' "
           "beforeFirstFlare='0.5'/></MoneyControl></FixedChildrenListControl></ControlContainer>";
}

class MoneyDisplayTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        RegisterShopClasses();
        generated_font::WriteGeneratedFont(_folder, "Gen");
        HardPointer<XmlDocumentRead> fonts =
            Parse("<Resources><Fonts><font name=\"Gen\" track=\"1\"/></Fonts></Resources>");
        ResourceManager::LoadResources(fonts->GetRoot());
        ResourceManager::AddString("MoneyPrefix", "$");
        ResourceManager::AddString("MoneySuffix", "");
        Sound::GetSoundSystem().LoadSample("counter", "counter.wav", 4);
        testing_support::ClearLog();
    }

    // A display built on the money and the old value (none: -1).
    WeakPointer<MoneyControl> Show(int money, int oldValue)
    {
        PermanentStorage::SetLocalInt("Money", money);
        if (oldValue >= 0) {
            PermanentStorage::SetLocalInt(OLD_VALUE, oldValue);
        }
        Load(MoneyScreen());
        return Child<MoneyControl>(0);
    }

    // The amount after each further update of dt seconds.
    std::vector<int> Count(WeakPointer<MoneyControl> display, int updates, float dt)
    {
        std::vector<int> shown;
        for (int i = 0; i < updates; ++i) {
            Update(dt);
            shown.push_back(display->GetShownAmount());
        }
        return shown;
    }

    static int OldValue() { return PermanentStorage::GetLocalInt(OLD_VALUE); }

    // The width of the ink drawn around the display's position.
    int DrawnWidth()
    {
        BeginFrame();
        _container->Draw();
        const text_test::ScreenBlock block(300, 290, 200, 40);
        EndFrame();
        int left = INT_MAX;
        int right = INT_MIN;
        for (const Point& p : block.Find([](const texture_test::Rgb& c) { return c.r > 0 || c.g > 0 || c.b > 0; })) {
            left = std::min(left, p.x);
            right = std::max(right, p.x + 1);
        }
        return left > right ? 0 : right - left;
    }

    // A glyph of the generated font has a blank column before its ink and
    // the tracking after it.
    static int InkWidth(const std::string& text) { return Render::device.GetStringWidth(text, "Gen") - 2; }
};

class MoneyTextTest : public controls_test::ControlsTest {};

TEST_F(MoneyTextTest, TheSignStandsBetweenPrefixAndDigits)
{
    ResourceManager::AddString("MoneyPrefix", "$");
    ResourceManager::AddString("MoneySuffix", " c");
    const std::pair<int, const char*> cases[] = {{0, "$0 c"}, {250, "$250 c"}, {-40, "$-40 c"},
        {1234567, "$1234567 c"}, {INT_MIN, "$-2147483648 c"}};
    for (const auto& [amount, text] : cases) {
        EXPECT_EQ(MoneyText(amount), text);
    }
}

TEST_F(MoneyDisplayTest, ADisplayCountsUpFromTheAmountLastSeenWithItsCountingTiming)
{
    WeakPointer<MoneyControl> display = Show(250, 100);
    ASSERT_TRUE(display != NULL);
    EXPECT_EQ(display->GetShownAmount(), 100);
    EXPECT_EQ(DrawnWidth(), InkWidth("$100"));
    // Half a second's wait, the flare's start (no advance yet), then a
    // second's count: 150 x 0.25, 0.5, 0.75 rounded half away from zero.
    EXPECT_EQ(Count(display, 2, 0.25f), (std::vector<int>{100, 100}));
    EXPECT_EQ(CountPlays("counter"), 0);
    EXPECT_EQ(Count(display, 3, 0.25f), (std::vector<int>{138, 175, 213}));
    EXPECT_EQ(CountPlays("counter"), 1);
    EXPECT_EQ(OldValue(), 100);
    // Mid-flare the glow leaves the device's blending as it found it.
    DrawnWidth();
    EXPECT_EQ(Render::device.GetBlendMode(), 0);
    EXPECT_FLOAT_EQ(Render::device.GetCurrentAlpha(), 1.0f);

    EXPECT_EQ(Count(display, 2, 0.25f), (std::vector<int>{250, 250}));
    EXPECT_FALSE(display->IsCounting());
    EXPECT_EQ(OldValue(), 250);
    EXPECT_EQ(DrawnWidth(), InkWidth("$250"));
    EXPECT_EQ(CountPlays("counter"), 1);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

struct Settled {
    const char* what;
    int money;
    int oldValue;
};

TEST_F(MoneyDisplayTest, ADisplayNeverCountsDownWhenItIsBuilt)
{
    const Settled cases[] = {
        {"spent elsewhere", 80, 100},
        {"the same", 100, 100},
        {"never shown", 60, -1},
    };
    for (const Settled& c : cases) {
        SCOPED_TRACE(c.what);
        _container = nullptr;
        if (PermanentStorage::IsLocalNameDefined(OLD_VALUE)) {
            PermanentStorage::UndefLocalName(OLD_VALUE);
        }
        WeakPointer<MoneyControl> display = Show(c.money, c.oldValue);
        ASSERT_TRUE(display != NULL);
        EXPECT_FALSE(display->IsCounting());
        EXPECT_EQ(display->GetShownAmount(), c.money);
        EXPECT_EQ(OldValue(), c.money);
        EXPECT_EQ(Count(display, 3, 0.25f), (std::vector<int>(3, c.money)));
    }
    EXPECT_EQ(CountPlays("counter"), 0);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(MoneyDisplayTest, AChangeWhileShownCountsQuietlyOverHalfASecondEitherWay)
{
    WeakPointer<MoneyControl> display = Show(500, 500);
    ASSERT_TRUE(display != NULL);
    Update(0.125f);
    PermanentStorage::SetLocalInt("Money", 380);
    // The change starts the count; then 120 down in four steps.
    EXPECT_EQ(Count(display, 5, 0.125f), (std::vector<int>{500, 470, 440, 410, 380}));
    EXPECT_FALSE(display->IsCounting());
    EXPECT_EQ(OldValue(), 380);
    // A purchase undone: back up, and retargeted half-way.
    PermanentStorage::SetLocalInt("Money", 400);
    EXPECT_EQ(Count(display, 3, 0.125f), (std::vector<int>{380, 385, 390}));
    PermanentStorage::SetLocalInt("Money", 480);
    EXPECT_EQ(Count(display, 2, 0.125f), (std::vector<int>{455, 480}));
    EXPECT_EQ(OldValue(), 480);
    EXPECT_EQ(CountPlays("counter"), 0);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(MoneyDisplayTest, ADisplayLeftWhileCountingKeepsTheMoneyAsSeen)
{
    WeakPointer<MoneyControl> display = Show(250, 100);
    Count(display, 4, 0.25f);
    ASSERT_TRUE(display->IsCounting());
    EXPECT_EQ(OldValue(), 100);
    _container = nullptr;
    EXPECT_EQ(OldValue(), 250);

    // The next display of that name starts where the player left.
    display = Show(250, -1);
    EXPECT_FALSE(display->IsCounting());
    EXPECT_EQ(display->GetShownAmount(), 250);
}

TEST_F(MoneyDisplayTest, BadOptionsAreReportedOnceAndLoseNothing)
{
    // A prefix other than the one there is: reported, the one is used.
    PermanentStorage::SetLocalInt("Money", 250);
    Load(MoneyScreen("variableName='Money' oldValueStoreTo='Shown money' font='Gen' prefixResourceName='Dollar'"));
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: optionsXml->GetStringAttribute(\"prefixResourceName\") == "
                                     "\"MoneyPrefix\""))
        << testing_support::ReadLog();
    EXPECT_EQ(DrawnWidth(), InkWidth("$250"));

    // Money that does not exist: one report, nothing made up, nothing shown.
    testing_support::ClearLog();
    _container = nullptr;
    PermanentStorage::UndefLocalName("Money");
    Load(MoneyScreen("variableName='Money' oldValueStoreTo='Other shown money' font='Gen'"));
    for (int i = 0; i < 3; ++i) {
        Update(0.25f);
        EXPECT_EQ(DrawnWidth(), 0);
    }
    _container = nullptr;
    const std::string log = testing_support::ReadLog();
    EXPECT_EQ(log.find("Int variable Money does not exist"), log.rfind("Int variable Money does not exist"));
    EXPECT_NE(log.find("Int variable Money does not exist"), std::string::npos) << log;
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("Money"));
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("Other shown money"));

    // An unknown font: reported when the display is built, not every frame.
    testing_support::ClearLog();
    PermanentStorage::SetLocalInt("Money", 10);
    Load(MoneyScreen("variableName='Money' oldValueStoreTo='Shown money' font='Missing'"));
    const std::string built = testing_support::ReadLog();
    EXPECT_TRUE(checks::Logged("Font 'Missing' is not registered")) << built;
    EXPECT_EQ(DrawnWidth(), 0);
    Update(0.25f);
    EXPECT_EQ(testing_support::ReadLog(), built);
}

TEST_F(MoneyDisplayTest, WithoutItsOptionsTheDisplayIsNamedAndShowsNothing)
{
    PermanentStorage::SetLocalInt("Money", 250);
    std::string screen = MoneyScreen();
    const std::size_t from = screen.find("<options");
    screen.erase(from, screen.find("/>", from) + 2 - from);
    Load(screen);
    EXPECT_TRUE(checks::Logged("'test.xml', line 1: MoneyControl has no element \"options\""))
        << testing_support::ReadLog();
    Update(0.25f);
    EXPECT_EQ(DrawnWidth(), 0);
}

// Cost 100; the templates hold recording controls "rich" and "poor".
const char* const IF_MONEY = "<ControlContainer><FixedChildrenListControl><IfMoneyControl cost='100'>"
                             "<enough templateName='Rich'/><notEnough templateName='Poor'/></IfMoneyControl>"
                             "</FixedChildrenListControl></ControlContainer>";

class IfMoneyTest : public MoneyDisplayTest {
protected:
    void SetUp() override
    {
        MoneyDisplayTest::SetUp();
        TemplateLib::RegisterTemplate("Rich", Element("<RecordingControl name='rich'/>"));
        TemplateLib::RegisterTemplate("Poor", Element("<RecordingControl name='poor'/>"));
    }

    static bool Shows(const std::string& name) { return controls_test::RecordingControl::Live().count(name) == 1; }
};

TEST_F(IfMoneyTest, EnoughMoneyShowsItsTemplateAndAChangeRebuildsOnce)
{
    PermanentStorage::SetLocalInt("Money", 100);
    Load(IF_MONEY);
    WeakPointer<IfMoneyControl> ifMoney = Child<IfMoneyControl>(0);
    ASSERT_TRUE(ifMoney != NULL);
    EXPECT_TRUE(Shows("rich")) << "money equal to the cost is enough";
    const WeakPointer<Control> first = ifMoney->GetChild();
    Update(0.02f);
    PermanentStorage::SetLocalInt("Money", 100);
    Update(0.02f);
    EXPECT_TRUE(first.IsAlive()) << "nothing changed, nothing rebuilt";

    PermanentStorage::SetLocalInt("Money", 99);
    Update(0.02f);
    EXPECT_FALSE(first.IsAlive());
    EXPECT_TRUE(Shows("poor"));
    EXPECT_FALSE(Shows("rich"));
    const WeakPointer<Control> second = ifMoney->GetChild();
    Update(0.02f);
    Update(0.02f);
    EXPECT_TRUE(second.IsAlive()) << "one change, one rebuild";
    // The new child takes the update that rebuilt it.
    EXPECT_EQ(controls_test::JournalOf("update").size(), 5u);

    PermanentStorage::SetLocalInt("Money", 1000);
    Update(0.02f);
    EXPECT_TRUE(Shows("rich"));
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(IfMoneyTest, WithoutMoneyNothingIsShownAndItIsReportedOnce)
{
    Load(IF_MONEY);
    for (int i = 0; i < 3; ++i) {
        Update(0.02f);
    }
    EXPECT_FALSE(Shows("rich"));
    EXPECT_FALSE(Shows("poor"));
    const std::string log = testing_support::ReadLog();
    EXPECT_NE(log.find("Int variable Money does not exist"), std::string::npos) << log;
    EXPECT_EQ(log.find("Int variable Money does not exist"), log.rfind("Int variable Money does not exist"));
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("Money"));
}

// A case whose element is missing is named, and shows nothing; the other
// case still shows its template.
TEST_F(IfMoneyTest, AMissingCaseIsNamedAndShowsNothing)
{
    const struct {
        std::string element;
        int money;
        const char* shown;
    } cases[] = {{"enough", 99, "poor"}, {"notEnough", 100, "rich"}};
    for (const auto& c : cases) {
        testing_support::ClearLog();
        std::string screen = IF_MONEY;
        const std::size_t from = screen.find("<" + c.element + " ");
        screen.erase(from, screen.find("/>", from) + 2 - from);
        PermanentStorage::SetLocalInt("Money", c.money);
        Load(screen);
        EXPECT_TRUE(checks::Logged("'test.xml', line 1: IfMoneyControl has no element \"" + c.element + "\""))
            << testing_support::ReadLog();
        EXPECT_TRUE(Shows(c.shown)) << c.element;
        PermanentStorage::SetLocalInt("Money", 199 - c.money);
        Update(0.02f);
        EXPECT_FALSE(Shows("rich")) << c.element;
        EXPECT_FALSE(Shows("poor")) << c.element;
    }
}

} // namespace
