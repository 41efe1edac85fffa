// The tips control: when a screen build asks for a tip, which tip the
// player's state gives (the lag tips spaced by play time, the one-off event
// tips, the numbered tips the script allows), and the panel sent to the
// run-time list after the pause: its heights from the lines the text cuts
// into in a font 20 pixels high, "show" and the sound. Bad settings and texts
// are reported and show nothing.

#include "ReportedChecks.h"
#include "SceneTestSupport.h"

#include "Utilites/Float.h"
#include "app/ScriptMap.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/ResourceManager.h"
#include "scenes/SceneClasses.h"
#include "scenes/ShowTipsControl.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using scenes_test::SceneTest;

namespace {

const char* const SHOW_TIPS = "Want tips";
const char* const SHOW_NEXT = "Show next tip";
const char* const SETTINGS = "pauseBeforeShow='2' textWidth='200' visibleTime='4.5' x='30' y='40'";
const char* const PANEL =
    "<Panel><children><StaticTextControl><div fontName='Big'/></StaticTextControl></children></Panel>";

class ShowTipsTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        RegisterSceneClasses();
        ScriptMap::CreateLuaState();
        Allow(true);
        Sound::GetSoundSystem().LoadSample("tip_show", "tip_show.wav", 8);
        TemplateLib::RegisterTemplate("ShopTipsTemplate", Element(PANEL));
        for (const char* id : {"Special_fish", "Special_beauty", "Special_comfort", "Special_firstCup",
                               "Special_firstLigthning", "Special_firstLosing", "Special_twoCup"}) {
            ResourceManager::AddString(id, "ABC");
        }
        ResourceManager::AddString("Order_msg1", "AB CD");
        ResourceManager::AddString("Order_msg2", "AB|CD|EF");
        // A player past the second level, back from the field, with an even
        // tank and no cup.
        PermanentStorage::SetLocalString("Current Tank", "2");
        SetTank(1.0f, 1.0f, 1.0f);
        PermanentStorage::SetLocalString("1 Cup", "None");
        PermanentStorage::SetLocalString("2 Cup", "None");
        PermanentStorage::SetLocalInt("LevelNumber", 3);
        PermanentStorage::SetLocalBool(SHOW_NEXT, true);
        // The list builds the panel, which registers as "ShopTips".
        _list.reset(new controls_test::TestReceiver("ShopTipsScreen"));
        _list->_onMessage = [this](const std::string& message) {
            if (message == "create top instance") {
                _panel.reset(new controls_test::TestReceiver("ShopTips"));
            }
        };
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        _control = nullptr;
        _panel.reset();
        _list.reset();
        TemplateLib::UnregisterTemplate("ShopTipsTemplate");
        ScriptMap::CloseLuaState();
        SceneTest::TearDown();
    }

    // The script's answer whether a numbered tip may come.
    static void Allow(bool isAllowed)
    {
        ScriptMap::RunLuaString(std::string("function LuaTutorialMessage() return ") + (isAllowed ? "0" : "1") +
                                " end");
    }

    static void Forget(const char* name)
    {
        if (PermanentStorage::IsLocalNameDefined(name)) {
            PermanentStorage::UndefLocalName(name);
        }
    }

    static void SetTank(float fish, float beauty, float comfort)
    {
        PermanentStorage::SetLocalFloat("2 FishIndicator", fish);
        PermanentStorage::SetLocalFloat("2 BeautyIndicator", beauty);
        PermanentStorage::SetLocalFloat("2 ComfortIndicator", comfort);
    }

    // A screen build: the control made from its element (its "options"
    // attributes given whole, or the usual ones).
    ShowTipsControl& Build(const std::string& options = std::string("varShowTips='") + SHOW_TIPS +
                                                         "' varShowNext='" + SHOW_NEXT + "' " + SETTINGS)
    {
        _control = nullptr;
        HardPointer<XmlDocumentRead> document = Parse("<ShowTipsControl><messageReceiver name='Tips'/><options " +
                                                      options + "/></ShowTipsControl>");
        _documents.push_back(document);
        _control = HardPointer<ShowTipsControl>(new ShowTipsControl(WeakPointer<Control>(), document->GetRoot()));
        return *_control;
    }

    // A build asked for again, as on the way back from the field.
    ShowTipsControl& Rebuild()
    {
        PermanentStorage::SetLocalBool(SHOW_NEXT, true);
        return Build();
    }

    void Run(float seconds, float step = 0.25f)
    {
        for (float t = 0.0f; t < seconds; t += step) {
            _control->Update(step);
        }
    }

    bool PanelShown() const { return _panel != nullptr; }
    int SoundPlays() const { return _sound->CountCalls("Play sound/tip_show.wav"); }

    std::unique_ptr<controls_test::TestReceiver> _list;
    std::unique_ptr<controls_test::TestReceiver> _panel;
    HardPointer<ShowTipsControl> _control;
};

TEST_F(ShowTipsTest, ATipIsWantedOnlyWhenTheScreenAsksForOne)
{
    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool isWanted;
    };
    const Case cases[] = {
        {"everything in place", [] {}, true},
        {"the second level", [] { PermanentStorage::SetLocalInt("LevelNumber", 2); }, false},
        {"no level yet", [] { PermanentStorage::UndefLocalName("LevelNumber"); }, false},
        {"not asked for", [] { PermanentStorage::SetLocalBool(SHOW_NEXT, false); }, false},
        {"never asked for", [] { PermanentStorage::UndefLocalName(SHOW_NEXT); }, false},
        {"tips off", [] { PermanentStorage::SetLocalBool(SHOW_TIPS, false); }, false},
        {"a tutorial message up", [] { PermanentStorage::SetLocalBool("temp:inTutorial", true); }, false},
        {"the tutorial's flag false", [] { PermanentStorage::SetLocalBool("temp:inTutorial", false); }, true},
    };
    for (const Case& c : cases) {
        PermanentStorage::SetLocalInt("LevelNumber", 3);
        PermanentStorage::SetLocalBool(SHOW_NEXT, true);
        PermanentStorage::SetLocalBool(SHOW_TIPS, true);
        Forget("temp:inTutorial");
        PermanentStorage::SetLocalInt("NCurrentTip", 0);
        c.prepare();
        ShowTipsControl& control = Build();
        EXPECT_EQ(control.GetTipId(), c.isWanted ? "Order_msg1" : "") << c.what;
        EXPECT_EQ(control.GetCountdown(), c.isWanted ? 2.0f : 0.0f) << c.what;
        EXPECT_EQ(PermanentStorage::GetLocalInt("NCurrentTip"), c.isWanted ? 1 : 0) << c.what;
        // Every build clears the request.
        EXPECT_FALSE(PermanentStorage::GetLocalBool(SHOW_NEXT)) << c.what;
    }
    EXPECT_TRUE(testing_support::ReadLog().find("ERROR") == std::string::npos) << testing_support::ReadLog();
}

TEST_F(ShowTipsTest, LagTipsComeOnceInEachSpellOfPlay)
{
    struct Case {
        float fish, beauty, comfort;
        float playTime;
        int spamTime; // -1: none yet
        const char* tip;
        int spamAfter;
    };
    const Case cases[] = {
        // 700 s since the last look: the fish lag below half of both others.
        {0.4f, 1.0f, 0.9f, 1000.0f, 300, "Special_fish", 1000},
        // Half is not below half: nothing lags, and the event tips (a
        // bronze cup waits) are not looked at; the spell starts anew.
        {0.5f, 1.0f, 0.9f, 1000.0f, 300, "", 1000},
        {1.0f, 0.3f, 0.9f, 1000.5f, 300, "Special_beauty", 1000},
        {1.0f, 0.9f, 0.3f, 1000.0f, 300, "Special_comfort", 1000},
        // Exactly 600 s: the event tips apply instead.
        {0.1f, 1.0f, 1.0f, 900.0f, 300, "Special_firstCup", 300},
        // The first look starts the spell at the play time so far.
        {0.1f, 1.0f, 1.0f, 5000.7f, -1, "Special_firstCup", 5000},
    };
    for (const Case& c : cases) {
        SetTank(c.fish, c.beauty, c.comfort);
        PermanentStorage::SetLocalString("1 Cup", "Bronze");
        Forget("tipFirstCup");
        PermanentStorage::SetLocalFloat("Player in game time", c.playTime);
        if (c.spamTime < 0) {
            Forget("Spam Time");
        } else {
            PermanentStorage::SetLocalInt("Spam Time", c.spamTime);
        }
        EXPECT_EQ(ShowTipsControl::ChooseTip(), c.tip) << c.fish << " " << c.beauty << " " << c.comfort << " "
                                                        << c.playTime << " " << c.spamTime;
        EXPECT_EQ(PermanentStorage::GetLocalInt("Spam Time"), c.spamAfter) << c.playTime << " " << c.spamTime;
        EXPECT_EQ(PermanentStorage::IsLocalNameDefined("tipFirstCup"), std::string(c.tip) == "Special_firstCup");
    }
    // A player who never played yet: the time is made at 0.
    PermanentStorage::UndefLocalName("Player in game time");
    PermanentStorage::UndefLocalName("Spam Time");
    ShowTipsControl::ChooseTip();
    EXPECT_EQ(PermanentStorage::GetLocalFloat("Player in game time"), 0.0f);
    EXPECT_EQ(PermanentStorage::GetLocalInt("Spam Time"), 0);
}

TEST_F(ShowTipsTest, EventTipsComeOnceEachInTheirOrder)
{
    PermanentStorage::SetLocalString("1 Cup", "Bronze");
    PermanentStorage::SetLocalInt("firstLigthning", 1);
    PermanentStorage::SetLocalInt("Levels lost", 1);
    std::vector<std::string> tips;
    for (int occasion = 0; occasion < 4; ++occasion) {
        tips.push_back(ShowTipsControl::ChooseTip());
    }
    EXPECT_EQ(tips, (std::vector<std::string>{"Special_firstCup", "Special_firstLigthning", "Special_firstLosing", ""}));
    EXPECT_EQ(PermanentStorage::GetLocalInt("firstLigthning"), 2);
    EXPECT_TRUE(PermanentStorage::GetLocalBool("tipFirstCup"));
    EXPECT_TRUE(PermanentStorage::GetLocalBool("tipFirstLosing"));

    // Silver on the first tank: the second tank's first cup is hinted at
    // while it has none.
    PermanentStorage::SetLocalString("1 Cup", "Silver");
    PermanentStorage::SetLocalString("2 Cup", "Bronze");
    EXPECT_EQ(ShowTipsControl::ChooseTip(), "");
    PermanentStorage::SetLocalString("2 Cup", "None");
    EXPECT_EQ(ShowTipsControl::ChooseTip(), "Special_twoCup");
    EXPECT_EQ(ShowTipsControl::ChooseTip(), "");

    // Values that give nothing: a lightning not the first, a second loss.
    PermanentStorage::UndefLocalName("tipFirstLosing");
    for (int lightning : {0, 2}) {
        PermanentStorage::SetLocalInt("firstLigthning", lightning);
        PermanentStorage::SetLocalInt("Levels lost", 2);
        EXPECT_EQ(ShowTipsControl::ChooseTip(), "") << lightning;
    }
}

TEST_F(ShowTipsTest, NumberedTipsFollowOneAnotherWhileTheScriptAllows)
{
    EXPECT_EQ(Build().GetTipId(), "Order_msg1");
    EXPECT_EQ(Rebuild().GetTipId(), "Order_msg2");
    EXPECT_EQ(PermanentStorage::GetLocalInt("NCurrentTip"), 2);
    // No third text: nothing now, the same number next time.
    EXPECT_EQ(Rebuild().GetTipId(), "");
    EXPECT_EQ(_control->GetCountdown(), 0.0f);
    EXPECT_EQ(PermanentStorage::GetLocalInt("NCurrentTip"), 2);
    ResourceManager::AddString("Order_msg3", "EF");
    // While the tutorial runs the script holds the numbered tips back.
    Allow(false);
    EXPECT_EQ(Rebuild().GetTipId(), "");
    EXPECT_EQ(_control->GetCountdown(), 0.0f);
    EXPECT_EQ(PermanentStorage::GetLocalInt("NCurrentTip"), 2);
    // A special tip needs no leave of the script.
    PermanentStorage::SetLocalInt("Levels lost", 1);
    EXPECT_EQ(Rebuild().GetTipId(), "Special_firstLosing");
    EXPECT_EQ(_control->GetCountdown(), 2.0f);
    EXPECT_TRUE(testing_support::ReadLog().find("ERROR") == std::string::npos) << testing_support::ReadLog();

    // A script without the function (or failing in it) is reported and
    // counts as leave given.
    ScriptMap::RunLuaString("LuaTutorialMessage = nil");
    EXPECT_EQ(Rebuild().GetTipId(), "Order_msg3");
    EXPECT_TRUE(checks::Logged("attempt to call a nil value")) << testing_support::ReadLog();
}

TEST_F(ShowTipsTest, ThePanelShowsAfterThePauseSizedByItsLines)
{
    struct Case {
        int number;
        const char* text;
        int height, titleY, textY;
    };
    // "Big" is 20 pixels high; "|" breaks a line, and the blank before a
    // word that would pass 200 pixels (25 glyphs) breaks one too.
    const Case cases[] = {{10, "AB|CD|EF", 178, 158, 135},
                          {20, "ABCDEFGH", 138, 118, 95},
                          {30, "ABCDEFGHABCDEFGHABCDEFGH ABCDEFGH", 158, 138, 115}};
    int shows = 0;
    for (const Case& c : cases) {
        ResourceManager::AddString("Order_msg" + std::to_string(c.number), c.text);
        PermanentStorage::SetLocalInt("NCurrentTip", c.number - 1);
        _panel.reset();
        _list->_received.clear();
        Rebuild();
        Run(1.75f);
        EXPECT_FALSE(PanelShown()) << c.text;
        EXPECT_TRUE(_list->_received.empty()) << c.text;
        Run(0.25f);
        ASSERT_TRUE(PanelShown()) << c.text;
        ++shows;
        const std::vector<std::string> expected = {
            "template tav-template",
            "defineText [height] " + std::to_string(c.height),
            "defineText [titleY] " + std::to_string(c.titleY),
            "defineText [x] 30",
            "defineText [y] 40",
            "defineText [textY] " + std::to_string(c.textY),
            "defineText [visibleTime] " + Float::ToImage(4.5f),
            "defineText [parent] ShopTipsScreen",
            "create top instance",
        };
        EXPECT_EQ(_list->_received, expected) << c.text;
        EXPECT_EQ(_panel->_received, std::vector<std::string>{"show"}) << c.text;
        EXPECT_EQ(SoundPlays(), shows) << c.text;
        EXPECT_FALSE(TemplateLib::HasTemplate("tav-template"));
        // Once only in the control's life.
        _list->_received.clear();
        Run(5.0f);
        EXPECT_TRUE(_list->_received.empty()) << c.text;
    }
    EXPECT_TRUE(testing_support::ReadLog().find("ERROR") == std::string::npos) << testing_support::ReadLog();
}

TEST_F(ShowTipsTest, ThePauseStandsStillWhilePausedOrWhileTipsAreOff)
{
    Build();
    _control->AcceptMessage("Pause");
    Run(10.0f);
    EXPECT_EQ(_control->GetCountdown(), 2.0f);
    _control->AcceptMessage("Continue");
    Run(1.0f);
    EXPECT_EQ(_control->GetCountdown(), 1.0f);
    PermanentStorage::SetLocalBool("Show shop tips", false);
    Run(10.0f);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(_control->GetCountdown(), 1.0f);
    PermanentStorage::SetLocalBool("Show shop tips", true);
    Run(1.0f);
    EXPECT_TRUE(PanelShown());

    // Other messages are not the control's.
    _control->AcceptMessage("Stop");
    EXPECT_TRUE(checks::Logged("Stop")) << testing_support::ReadLog();
}

TEST_F(ShowTipsTest, AChosenTipWithoutAPauseNeverShowsButCounts)
{
    for (const char* pause : {"0", "-1"}) {
        PermanentStorage::SetLocalInt("NCurrentTip", 0);
        PermanentStorage::SetLocalBool(SHOW_NEXT, true);
        Build(std::string("varShowTips='") + SHOW_TIPS + "' varShowNext='" + SHOW_NEXT + "' pauseBeforeShow='" +
              pause + "' textWidth='200'");
        Run(5.0f);
        EXPECT_FALSE(PanelShown()) << pause;
        EXPECT_EQ(PermanentStorage::GetLocalInt("NCurrentTip"), 1) << pause;
    }
}

TEST_F(ShowTipsTest, BadSettingsAndTextsAreReportedAndShowNothing)
{
    struct Case {
        const char* what;
        std::string options;
        std::function<void()> prepare;
        const char* report;
    };
    const std::string names = std::string("varShowTips='") + SHOW_TIPS + "' varShowNext='" + SHOW_NEXT + "' ";
    const Case cases[] = {
        {"a text without a line", names + SETTINGS,
         [] {
             ResourceManager::AddString("Order_msg40", "");
             PermanentStorage::SetLocalInt("NCurrentTip", 39);
         },
         "The tip 'Order_msg40' has no text to show"},
        {"no template", names + SETTINGS, [] { TemplateLib::UnregisterTemplate("ShopTipsTemplate"); },
         "Template ShopTipsTemplate not found"},
        {"a template without its text element", names + SETTINGS,
         [] {
             TemplateLib::UnregisterTemplate("ShopTipsTemplate");
             TemplateLib::RegisterTemplate("ShopTipsTemplate", HardPointer<XmlElement>(new XmlElement("Panel")));
         },
         "The template 'ShopTipsTemplate' has no element children/StaticTextControl/div"},
        {"no pause", names + "textWidth='200'", [] {}, "_object != NULL"},
        {"no show-next name", std::string("varShowTips='") + SHOW_TIPS + "' " + SETTINGS, [] {}, "_object != NULL"},
    };
    for (const Case& c : cases) {
        testing_support::ClearLog();
        PermanentStorage::SetLocalInt("NCurrentTip", 0);
        PermanentStorage::SetLocalBool(SHOW_NEXT, true);
        c.prepare();
        Build(c.options);
        Run(3.0f);
        EXPECT_FALSE(PanelShown()) << c.what;
        EXPECT_FALSE(TemplateLib::HasTemplate("tav-template")) << c.what;
        EXPECT_TRUE(checks::Logged(c.report)) << c.what << "\n" << testing_support::ReadLog();
        // The sound template back for the next case.
        if (TemplateLib::HasTemplate("ShopTipsTemplate")) {
            TemplateLib::UnregisterTemplate("ShopTipsTemplate");
        }
        TemplateLib::RegisterTemplate("ShopTipsTemplate", Element(PANEL));
    }
    // Without the show-next name the request stays for a sound build.
    EXPECT_TRUE(PermanentStorage::GetLocalBool(SHOW_NEXT));

    testing_support::ClearLog();
    HardPointer<XmlDocumentRead> document = Parse("<ShowTipsControl><messageReceiver name='Tips'/></ShowTipsControl>");
    ShowTipsControl control(WeakPointer<Control>(), document->GetRoot());
    EXPECT_TRUE(checks::Logged("options != NULL")) << testing_support::ReadLog();
    EXPECT_EQ(control.GetCountdown(), 0.0f);
}

} // namespace
