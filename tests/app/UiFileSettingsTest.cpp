// The game's own screens are outside input: a screen file that lacks one of
// the settings a control reads must never bring the game down. Every control
// of every file in data/ui is built alone, once for each of its settings
// taken out, with the game's resources loaded as the game loads them; it is
// updated, drawn and destroyed. A setting its reader needs is named by the
// reader's own report, never by the pointer's generic check of a null
// element.
#include "ApplicationFixture.h"

#include "app/ControlTree.h"
#include "app/ScriptMap.h"
#include "aquarium/AquariumClasses.h"
#include "controls/Control.h"
#include "controls/ControlFactory.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "controls/XmlFiles.h"
#include "gamefield/GameFieldClasses.h"
#include "render/RenderDevice.h"
#include "scenes/MovieClasses.h"
#include "scenes/SceneClasses.h"
#include "shop/ShopClasses.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace app_test {
namespace {

using XmlRef = WeakPointer<XmlElement>;

std::vector<XmlRef> ChildElements(const XmlRef& parent)
{
    std::vector<XmlRef> children;
    for (XmlRef child = parent->FindFirstChildElement(); child != NULL; child = child->FindNextElement()) {
        children.push_back(child);
    }
    return children;
}

bool IsControl(const XmlRef& element) { return ControlFactory::IsKnownControl(element->RefName()); }

// A list of child controls (or of definitions) rather than a setting: the
// controls in it are tried on their own.
bool IsChildList(const XmlRef& element)
{
    const std::vector<XmlRef> children = ChildElements(element);
    return element->RefName() == "children" || std::any_of(children.begin(), children.end(), IsControl);
}

bool IsSetting(const XmlRef& element) { return !IsControl(element) && !IsChildList(element); }

// One setting of a control: the indexes of its element among the control's
// child elements and, for a grandchild, among the child's.
using SettingPath = std::vector<std::size_t>;

std::vector<SettingPath> Settings(const XmlRef& control)
{
    std::vector<SettingPath> settings;
    const std::vector<XmlRef> children = ChildElements(control);
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (!IsSetting(children[i])) {
            continue;
        }
        settings.push_back({i});
        const std::vector<XmlRef> grandchildren = ChildElements(children[i]);
        for (std::size_t j = 0; j < grandchildren.size(); ++j) {
            if (IsSetting(grandchildren[j])) {
                settings.push_back({i, j});
            }
        }
    }
    return settings;
}

XmlRef Follow(const XmlRef& control, const SettingPath& path)
{
    XmlRef element = control;
    for (std::size_t index : path) {
        element = ChildElements(element).at(index);
    }
    return element;
}

// Every control element below the element, in the order of the file.
void CollectControls(const XmlRef& element, std::vector<XmlRef>& controls)
{
    if (IsControl(element)) {
        controls.push_back(element);
    }
    for (const XmlRef& child : ChildElements(element)) {
        CollectControls(child, controls);
    }
}

// "ui/tank.xml, line 12: ZOrderControl without caustica/animation (line 20)"
std::string Describe(const std::string& file, const XmlRef& control, const SettingPath& path)
{
    std::string names;
    XmlRef element = control;
    for (std::size_t index : path) {
        element = ChildElements(element).at(index);
        names += (names.empty() ? "" : "/") + element->RefName();
    }
    return file + ", line " + std::to_string(control->GetSourceLine()) + ": " + control->RefName() + " without " +
        names + " (line " + std::to_string(element->GetSourceLine()) + ")";
}

// The game on its own data, started to the main screen and then left on an
// empty screen, so that the controls built alone take receiver names that
// no screen holds.
class UiFileSettingsTest : public ApplicationTest {
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        EnterACopyOfTheGame();
        if (HasFatalFailure()) {
            return;
        }
        // Every module's classes, as the program registers them.
        RegisterGameFieldClasses();
        RegisterAquariumClasses();
        RegisterShopClasses();
        RegisterSceneClasses();
        RegisterMovieClasses();
        // The main screen stays: no story or help is shown over it.
        PermanentStorage::SetLocalBool("Story seen", true);
        PermanentStorage::SetLocalBool("Main screen help seen", true);
        PermanentStorage::SetGlobalBool("splashes", false);
        _fixedStep = 1.0f / 60.0f;
    }

    void StartOnAnEmptyScreen()
    {
        Start();
        ASSERT_TRUE(_app->IsGameStarted());
        // The tank's pictures, which the game loads when a tank is first
        // shown, and the player's tank as entering it sets it.
        ScriptMap::RunLuaString("CreateNewPlayer()\n"
                                "LoadPictureGroup('Tank row')\n"
                                "LoadPictureGroup('Tank screen')\n"
                                "PermanentStorage.SetGlobalString('temp:Current Tank', "
                                "PermanentStorage.GetLocalString('Current Tank'))\n");
        testing_support::WriteFile("empty_screen.xml", "<ControlContainer><FixedChildrenListControl><children/>"
                                                     "</FixedChildrenListControl></ControlContainer>");
        LoadControlTree("empty_screen.xml");
        Frames(2);
    }

    // Builds the control of the element alone, updates and draws it once
    // and destroys it, delivering what it posted meanwhile as the screen
    // would.
    void BuildUpdateDrawDestroy(const XmlRef& element)
    {
        HardPointer<Control> control = ControlFactory::CreateControl(WeakPointer<Control>(), element);
        MessageServer::DeliverPostedMessages();
        if (control == NULL) {
            return;
        }
        control->Update(_fixedStep);
        MessageServer::DeliverPostedMessages();
        Render::RenderDevice& device = Render::device;
        device.BeginScene();
        device.Begin2D();
        device.EnableAlphaBlend(true);
        device.SetBlendMode(0);
        control->Draw();
        device.End2D();
        device.EndScene();
        MessageServer::DeliverPostedMessages();
        control = nullptr;
        MessageServer::DeliverPostedMessages();
    }
};

// The report of a null pointer read: for a missing element, the reader
// failed to check for it.
const char* const GENERIC_NULL_CHECK = "Assertion failed: _object != NULL";

TEST_F(UiFileSettingsTest, EveryControlIsBuiltWithAnyOneOfItsSettingsMissing)
{
    StartOnAnEmptyScreen();
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("ui")) {
        if (entry.path().extension() == ".xml") {
            files.push_back("ui/" + entry.path().filename().string());
        }
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    int variants = 0;
    std::string namedGenerically;
    int genericCount = 0;
    for (const std::string& file : files) {
        HardPointer<XmlDocumentRead> document = ReadXmlFile(file);
        ASSERT_TRUE(document != NULL) << file;
        TemplateLib::SubstituteLocale(document->GetRoot());
        std::vector<XmlRef> controls;
        CollectControls(document->GetRoot(), controls);
        int fileVariants = 0;
        for (const XmlRef& control : controls) {
            for (const SettingPath& path : Settings(control)) {
                const std::string variant = Describe(file, control, path);
                // A crash is named by the last variant printed.
                std::cout << "Trying " << variant << std::endl;
                HardPointer<XmlElement> changed(new XmlElement(control));
                Follow(changed, path)->Unlink();
                testing_support::ClearLog();
                BuildUpdateDrawDestroy(changed);
                ++fileVariants;
                if (testing_support::ReadLog().find(GENERIC_NULL_CHECK) != std::string::npos) {
                    namedGenerically += "\n  " + variant;
                    ++genericCount;
                }
            }
        }
        // Every screen file holds controls with settings: a walk that finds
        // none (the classes not registered) would prove nothing.
        EXPECT_GT(fileVariants, 0) << file;
        variants += fileVariants;
    }
    EXPECT_EQ(genericCount, 0) << "The pointer's generic check, not the reader's report, names the missing element "
                               << "in " << genericCount << " of " << variants << " variants:" << namedGenerically;
}

} // namespace
} // namespace app_test
