#include "GameTankTestSupport.h"

#include "controls/ControlFactory.h"
#include "controls/Definition.h"
#include "controls/EffectLibrary.h"
#include "controls/EffectObserver.h"
#include "controls/TemplateLib.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "widgets/WidgetClasses.h"
#include "xml/XmlDocumentRead.h"

#include <cctype>
#include <unistd.h>

namespace aquarium_test {

namespace {

// A control of a module above the tank (the shop, the help): it stands in
// the tree, draws nothing and takes nothing, its element counted as read.
class StandInControl : public MouseTransparentControl {
public:
    StandInControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
        : MouseTransparentControl(parent, xe)
    {
        // Visiting the whole subtree here means that none of the children this control never reads
        // are left unvisited.
        xe->VisitAll();
    }

    void Draw() override {}
    void Update(float) override {}
};

// A definition of a module above this one: its element counted as read.
class StandInDefinition : public Definition {
public:
    explicit StandInDefinition(const WeakPointer<XmlElement>& xe) : Definition(xe) { xe->VisitAll(); }
};

// Every class named in the screen that no module here registers, as a
// control and as a definition (the screen may hold it as either).
void StandInForUnknownClasses(const WeakPointer<XmlElement>& xe)
{
    const std::string& name = xe->RefName();
    // Only names starting with a capital count as classes, so "ProgressBarControl" is one and
    // "position" is not. The unsigned char cast keeps std::isupper defined for bytes above 127.
    const bool isClass = !name.empty() && std::isupper(static_cast<unsigned char>(name[0]));
    // A name is registered only when the factory lacks it. A class that a module registered keeps
    // its own constructor, and a name met twice is registered once.
    if (isClass && !ControlFactory::IsKnownControl(name)) {
        ControlFactory::RegisterControl(name, ControlFactory::Construct<StandInControl>);
    }
    if (isClass && !ControlFactory::IsKnownDefinition(name)) {
        ControlFactory::RegisterDefinition(name, ControlFactory::ConstructDefinition<StandInDefinition>);
    }
    for (WeakPointer<XmlElement> child = xe->FindFirstChildElement(); child != NULL; child = child->GetNextElement()) {
        StandInForUnknownClasses(child);
    }
}

} // namespace

void GameTankTest::SetUp()
{
    AquariumTest::SetUp();
    RegisterWidgetClasses();
    for (const char* entry : {"textures", "ui", "particles", "fonts", "sound", "text", "resources.xml",
             "tank_resources.xml", "fish_resources.xml", "plant_resources.xml", "fish.s"}) {
        // No separator is added here, so GAME_DATA_FOLDER and _folder must each end with one.
        const std::string target = std::string(GAME_DATA_FOLDER) + entry;
        ::unlink((_folder + entry).c_str());
        ASSERT_EQ(::symlink(target.c_str(), (_folder + entry).c_str()), 0) << entry;
    }
    // This file is copied rather than linked, so anything written to it stays in the test's
    // folder.
    WriteFile("all_fishes.s", testing_support::ReadFile(std::string(GAME_DATA_FOLDER) + "all_fishes.s"));
    // Templates left over from an earlier test are dropped before the game's own load.
    TemplateLib::UnregisterAll();
    ResourceManager::LoadResourceFile("resources.xml");
    ResourceManager::LoadText("text/texts.xml");
    ResourceManager::LoadResourceFile("tank_resources.xml");
    TemplateLib::LoadTemplate("ui/tank_templates.xml");
    EffectLibrary::LoadParticleSystems("particles/particles.xml");
    EffectLibrary::LoadEffects("particles/effects.xml");
    ResourceManager::LoadResourceFile("fish_resources.xml");
    TemplateLib::LoadTemplate("ui/fish_templates.xml");
    EffectLibrary::LoadEffects("particles/fish_effects.xml");
    ResourceManager::LoadResourceFile("plant_resources.xml");
    TemplateLib::LoadTemplate("ui/plant_templates.xml");
    EffectLibrary::LoadEffects("particles/plant_effects.xml");
    for (const char* tank : {"1 Tank Type", "2 Tank Type", "3 Tank Type", "Screensaver Tank"}) {
        PermanentStorage::SetLocalString(tank, "1");
    }
    // After this the log holds only what the test itself causes.
    testing_support::ClearLog();
}

HardPointer<ControlContainer> GameTankTest::LoadScreen()
{
    const std::string screen = testing_support::ReadFile(std::string(GAME_DATA_FOLDER) + "ui/tank.xml");
    HardPointer<XmlDocumentRead> document = Parse(screen);
    StandInForUnknownClasses(document->GetRoot());
    document->GetRoot()->VisitAll();
    return LoadTree(screen);
}

void GameTankTest::RunScreen(ControlContainer& screen, int frames, float dt, int drawEvery)
{
    for (int i = 0; i < frames; ++i) {
        screen.Update(dt);
        Core::EffectObserver::Instance().Update(dt);
        // Drawing falls on the last frame of each group of drawEvery frames. With drawEvery 3 and
        // 7 frames, frames 2 and 5 are drawn and frame 6 is not. drawEvery must be at least 1.
        if (i % drawEvery == drawEvery - 1) {
            BeginFrame();
            screen.Draw();
            EndFrame();
        }
    }
}

} // namespace aquarium_test
