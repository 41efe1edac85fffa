/*
 * Runs the real game data headless. SetUp links the data folders and files into the test folder
 * and registers the real classes. Pending classes the registries lack are replaced by
 * PendingClassStandIn. It then loads resources, templates, effects and the start script up to its
 * start, and creates a player. Frame controllers are captured through the registration hook; Step
 * updates them before the screen. Play loads the field screen and a level, steps up to twenty
 * minutes of frames, and swaps a bonus or the hinted pair whenever the field rests. It reports
 * time, moves, money and whether the level was won.
 */
#include "GameDataSupport.h"

#include "FieldPlaySupport.h"
#include "TestEnvironment.h"

#include "Utilites/Random.h"
#include "app/ScriptMap.h"
#include "controls/ControlCoreClasses.h"
#include "controls/ControlFactory.h"
#include "controls/EffectClasses.h"
#include "controls/EffectLibrary.h"
#include "controls/FrameControllers.h"
#include "controls/MessageReceiver.h"
#include "controls/MessageServer.h"
#include "controls/ResourceSections.h"
#include "controls/ScriptCalls.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "gamefield/GameFieldClasses.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "widgets/WidgetClasses.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace game_data_test {

// Missing checks each of these names once per program run.
const char* const PENDING_CLASSES[3] = {"GamePanelControl", "RifGameFieldStatistic", "ExpandingControl"};

namespace {

// Folders and files of data/ the field's screen reads.
const char* const LINKED[] = {"textures", "ui", "particles", "fonts", "sound", "text", "resources.xml",
    "field_resources.xml", "ini.xml", "GameplayCost.xml", "ChipSets_reef.xml", "QvLevels.xml", "start.lua"};

// Takes the place of a class whose code has not landed yet: a receiver under
// the element's name that takes every message, drawing nothing.
class PendingClassStandIn : public MouseTransparentControl, public MessageReceiver {
public:
    PendingClassStandIn(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
        : MouseTransparentControl(parent, xe)
        , MessageReceiver(xe)
    {
        xe->VisitAll();
    }
    void Draw() override {}
    void Update(float) override {}
    void AcceptMessage(const std::string&) override {}
};

// The pending classes the registry did not know when the first test of the
// program began; they keep their stand-ins for the program's life.
const std::vector<std::string>& Missing()
{
    // The static local is initialised only on the first call, so the registry is checked and
    // filled once. Later tests would see these classes as known, so the list from the first check
    // is kept for MissingClasses.
    static const std::vector<std::string> missing = [] {
        std::vector<std::string> names;
        for (const char* name : PENDING_CLASSES) {
            if (!ControlFactory::IsKnownControl(name)) {
                names.push_back(name);
                std::printf("the class %s is not registered yet: a stand-in takes its place\n", name);
                ControlFactory::RegisterControl(name, ControlFactory::Construct<PendingClassStandIn>);
            }
        }
        return names;
    }();
    return missing;
}

std::vector<std::string> Attributes(const std::string& file, const char* element, const char* attribute)
{
    // Opens the file by relative path, that is, the data linked into the test folder.
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::Open(file);
    std::vector<std::string> values;
    // Collects the attribute of each child of the root with that element name, in document order.
    for (WeakPointer<XmlElement> child = document->GetRoot()->FindChildElement(element); child != NULL;
         child = child->FindNextElement(element)) {
        values.push_back(child->GetAttributeValue(attribute));
    }
    document->GetRoot()->VisitAll();
    return values;
}

} // namespace

// Level ids from the linked "QvLevels.xml", in file order.
std::vector<std::string> LevelIds() { return Attributes("QvLevels.xml", "Level", "id"); }

std::vector<std::string> ChipSets() { return Attributes("ChipSets_reef.xml", "set", "chips"); }

void GameDataTest::SetUp()
{
    ResourceTest::SetUp();
    CreateDevice(_pow2Device);
    for (const char* entry : LINKED) {
        const std::string target = std::string(GAME_DATA_FOLDER) + entry;
        ::unlink((_folder + entry).c_str());
        ASSERT_EQ(::symlink(target.c_str(), (_folder + entry).c_str()), 0) << entry;
    }
    RegisterControlCoreClasses();
    RegisterWidgetClasses();
    RegisterResourceSections();
    RegisterEffectClasses();
    RegisterGameFieldClasses();
    // Every controller registered from here on is kept in _controllers, so Step can update it.
    Core::SetControllerRegistrationHook(
        [this](std::unique_ptr<Core::FrameController> controller) { _controllers.push_back(std::move(controller)); });
    // Runs after all the real registrations, so only classes they did not provide are replaced.
    Missing();
    _sound = std::make_shared<sound_testing::RecordingAudioDevice::Record>();
    // 24 channels, of which 4 are track channels.
    Sound::GetSoundSystem().Init(std::make_unique<sound_testing::RecordingAudioDevice>(_sound, 24, 4));
    // Clears templates an earlier test may have left before loading this test's templates.
    TemplateLib::UnregisterAll();
    ResourceManager::LoadResourceFile("resources.xml");
    ResourceManager::LoadText("text/texts.xml");
    ResourceManager::LoadResourceFile("field_resources.xml");
    TemplateLib::LoadTemplate("ui/field_templates.xml");
    // The script's message boxes, the "TimeIsUp" dialog among them.
    TemplateLib::LoadTemplate("ui/dialogs.xml");
    // The rows and the scroll panel of the editor's level list.
    TemplateLib::LoadTemplate("ui/players_templates.xml");
    EffectLibrary::LoadEffects("particles/field.xml");
    ScriptMap::CreateLuaState();
    ScriptMap::RegisterBindings();
    ScriptMap::RegisterCallHooks();
    // The start script's functions: the script up to the start itself.
    const std::string script = testing_support::ReadFile("start.lua");
    // Runs the script only up to the marker, so its functions exist without the game starting; the
    // test fails if the marker is missing.
    const std::size_t start = script.find("-- The start itself.");
    ASSERT_NE(start, std::string::npos);
    ScriptMap::RunLuaString(script.substr(0, start));
    ScriptMap::CallLuaFunction("CreateNewPlayer");
    // A balloon waits for a click: the headless player plays without.
    PermanentStorage::SetLocalBool("Show game field hints", false);
    Math::SeedRandom(2401);
    testing_support::ClearLog();
}

void GameDataTest::TearDown()
{
    // Resets the script call hooks installed by RegisterCallHooks before the Lua state closes.
    Core::SetScriptCallHooks(Core::ScriptCallHooks());
    ScriptMap::CloseLuaState();
    MessageServer::DeliverPostedMessages();
    // Controllers are destroyed before effects shut down and before the hook is removed.
    _controllers.clear();
    ShutdownEffects();
    Core::SetControllerRegistrationHook(nullptr);
    Sound::GetSoundSystem().Shutdown();
    TemplateLib::UnregisterAll();
    for (const char* section : {"Animations", "Sounds", "Music"}) {
        ResourceManager::SetSectionReader(section, nullptr);
    }
    ResourceTest::TearDown();
}

HardPointer<ControlContainer> GameDataTest::LoadFieldScreen()
{
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::Open("ui/field.xml");
    WeakPointer<XmlElement> root = document->GetRoot();
    // Applies the locale substitution to the element tree before controls are built from it.
    TemplateLib::SubstituteLocale(root);
    return HardPointer<ControlContainer>(new ControlContainer(root));
}

RifGameFieldControl& GameDataTest::Field()
{
    // Throws when no receiver is registered as "GameField" or it is not a RifGameFieldControl, for
    // example before LoadFieldScreen has run.
    WeakPointer<MessageReceiver> receiver = MessageServer::GetReceiver("GameField");
    RifGameFieldControl* field = dynamic_cast<RifGameFieldControl*>(receiver.Get());
    if (field == nullptr) {
        throw std::runtime_error("no field on the screen");
    }
    return *field;
}

void GameDataTest::UseOnlyChipSet(const std::string& chips)
{
    // Writes a "Sets" element holding one set with the given chips into local storage under
    // "ChipSets_reef".
    HardPointer<XmlElement> sets(new XmlElement("Sets"));
    HardPointer<XmlElement> set(new XmlElement("set"));
    set->SetAttribute("chips", chips);
    sets->AppendChild(set);
    PermanentStorage::SetLocalXml("ChipSets_reef", sets);
}

namespace {

bool Rests(RifGameFieldControl& field)
{
    // Resting means the level has started, nothing moves, nothing is selected or exploding, no fed
    // cell is empty, the field is neither reshuffling nor paused, and it has been stable for over
    // 0.1 s.
    return field.IsLevelStarted() && !field.IsAnyPieceMoving() && field.GetSelection().empty() &&
           field.GetExplosions().empty() && !field.HasFedEmptyCell() && !field.IsReshuffling() &&
           !field.IsPaused() && field.GetStableTime() > 0.1f;
}

// A resting bonus piece and a neighbour to swap it with: the move search
// offers runs of chips only, and a bonus goes off only when it is swapped.
bool FindBonusSwap(RifGameFieldControl& field, Point& bonus, Point& neighbour)
{
    for (int x = 0; x < field.GetSizeX(); ++x) {
        for (int y = 0; y < field.GetSizeY(); ++y) {
            // Scans column by column and returns the first unlocked bonus cell with an unlocked
            // neighbour holding a colour of 0 or more, trying right, left, down, then up.
            if (!field.IsCell(x, y) || field.GetCell(x, y)._bonus == 0 || field.GetCell(x, y)._locks != 0) {
                continue;
            }
            for (const Point& step : {Point(1, 0), Point(-1, 0), Point(0, 1), Point(0, -1)}) {
                const int nx = x + step.x;
                const int ny = y + step.y;
                if (field.IsCell(nx, ny) && field.GetCell(nx, ny)._color >= 0 && field.GetCell(nx, ny)._locks == 0) {
                    bonus = Point(x, y);
                    neighbour = Point(nx, ny);
                    return true;
                }
            }
        }
    }
    return false;
}

} // namespace

PlayResult GameDataTest::Play(const std::string& level, unsigned seed)
{
    // Seeds before the screen and level load, so a given seed reproduces the whole game.
    Math::SeedRandom(seed);
    HardPointer<ControlContainer> screen = LoadFieldScreen();
    RifGameFieldControl& field = Field();
    std::string name = level;
    field.LoadLevel(name);
    PlayResult result;
    result.levelTime = field.GetLevelTime();
    // Twenty minutes of frames at most: far beyond any level's time.
    for (int frame = 0; frame < 20 * 60 * 60; ++frame) {
        Step(*screen);
        // While the paint count is below zero, the play time is taken once as the level time minus
        // the time left. The win is recorded only when the level time reaches 0, reading "Level
        // money" at that moment.
        if (field.GetAllPaints() < 0) {
            if (result.playTime == 0.0f) {
                result.playTime = static_cast<float>(result.levelTime) - field.GetTimeLeft();
            }
            if (field.GetLevelTime() == 0) {
                result.won = true;
                result.levelMoney = PermanentStorage::GetLocalInt("Level money");
                break;
            }
            continue;
        }
        // Stops on a lost attempt, or when a started level's time is 0 without the negative paint
        // count above.
        if (field.IsAttemptLost() || (field.IsLevelStarted() && field.GetLevelTime() == 0)) {
            break;
        }
        if (!Rests(field) || field.GetAllPaints() <= 0) {
            continue;
        }
        Point a;
        Point b;
        // A bonus swap is preferred, because the hints only offer runs of chips. Otherwise the
        // cached hint pair is used, if it has exactly two cells.
        const bool bonus = FindBonusSwap(field, a, b);
        if (!bonus && field.HasMovesCached() && field.GetHelpCoord().size() == 2) {
            a = field.GetHelpCoord()[0];
            b = field.GetHelpCoord()[1];
        }
        if (bonus || (field.HasMovesCached() && field.GetHelpCoord().size() == 2)) {
            // A move counts only when the first cell could be selected.
            if (field.SelectCell(a.x, a.y)) {
                field.StartSwap(b.x, b.y);
                field.EndTimerRising();
                ++result.moves;
            }
        }
    }
    // Drops the screen, then delivers the messages posted while it was torn down.
    screen = nullptr;
    MessageServer::DeliverPostedMessages();
    return result;
}

void GameDataTest::Step(ControlContainer& screen)
{
    // Indexing instead of iterators keeps the loop valid if an update registers a new controller
    // and the vector grows; such a controller is updated in the same frame.
    for (std::size_t i = 0; i < _controllers.size(); ++i) {
        _controllers[i]->Update(field_test::FRAME);
    }
    screen.Update(field_test::FRAME);
}

std::string GameDataTest::Log() { return testing_support::ReadLog(); }

// The pending classes found unregistered on the first call in this program run.
const std::vector<std::string>& GameDataTest::MissingClasses() { return Missing(); }

} // namespace game_data_test
