// The game's own screens are outside input: a screen file that lacks one of
// the settings a control reads, or holds one without its values, must never
// bring the game down. Every control of every file in data/ui is built
// alone, with the game's resources loaded as the game loads them, on the
// state of a returning player: photos in the album, a tank with every plant
// and fish kind of the game's data and all its equipment. It is built once
// for each setting element at any depth taken out and once for each kept
// without its attributes; each time it is updated and drawn a few times,
// the mouse moves into the rectangle it draws in and clicks there, and it is
// destroyed. A setting taken out is named by its reader's own report, never
// by the pointer's generic check of a null element. A variant that crashes
// or runs past a generous bound ends the program with its name.
#include "ApplicationFixture.h"
#include "ImageTestFiles.h"
#include "ProgramFixture.h"

#include "Utilites/HostServices.h"
#include "app/ControlTree.h"
#include "app/ScriptMap.h"
#include "aquarium/AquariumClasses.h"
#include "aquarium/ZOrderControl.h"
#include "controls/Control.h"
#include "controls/ControlContainer.h"
#include "controls/ControlFactory.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "controls/XmlFiles.h"
#include "gamefield/GameFieldClasses.h"
#include "platform/graphics/GraphicsDevice.h"
#include "render/RenderDevice.h"
#include "scenes/MovieClasses.h"
#include "scenes/SceneClasses.h"
#include "shop/PhotoAlbumControl.h"
#include "shop/ShopClasses.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace app_test {
namespace {

using XmlRef = WeakPointer<XmlElement>;

// The time one variant may take: over a hundred times the slowest seen on
// two busy cores (under 0.1 s), so that only a variant that does not end,
// or loops for seconds in a frame, reaches it.
constexpr std::chrono::seconds VARIANT_BOUND(10);

// The variant running now, for the crash handler and the watch: written by
// the sweep only, between variants.
char runningVariant[512];

void WriteToError(const char* text) { (void)!::write(STDERR_FILENO, text, std::strlen(text)); }

// Names the variant a fatal signal came in, then lets the signal take its
// course (the sanitizer's report or the default end).
struct sigaction previousActions[NSIG];
const int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void NameTheCrash(int signal)
{
    WriteToError("\nUiFileSettingsTest: a crash (signal ");
    const char number[] = {static_cast<char>('0' + signal / 10 % 10), static_cast<char>('0' + signal % 10), '\0'};
    WriteToError(signal < 10 ? number + 1 : number);
    WriteToError(") in the variant: ");
    WriteToError(runningVariant);
    WriteToError("\n");
    ::sigaction(signal, &previousActions[signal], nullptr);
    if (signal == SIGABRT) {
        std::raise(signal);
    }
}

// Runs the sweep's variants one at a time under a watch: a variant still
// running past the bound is named and the program ends with a failure,
// which no slowness of the watching thread can bring about for a variant
// that ends in time. A crash names its variant too.
class VariantWatch {
public:
    VariantWatch() : _thread([this] { Watch(); })
    {
        struct sigaction action {};
        action.sa_handler = NameTheCrash;
        sigemptyset(&action.sa_mask);
        for (int signal : CRASH_SIGNALS) {
            ::sigaction(signal, &action, &previousActions[signal]);
        }
    }

    ~VariantWatch()
    {
        for (int signal : CRASH_SIGNALS) {
            ::sigaction(signal, &previousActions[signal], nullptr);
        }
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stop = true;
        }
        _changed.notify_one();
        _thread.join();
    }

    void Begin(const std::string& variant)
    {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            std::snprintf(runningVariant, sizeof(runningVariant), "%s", variant.c_str());
            _deadline = std::chrono::steady_clock::now() + VARIANT_BOUND;
            _running = true;
        }
        _changed.notify_one();
    }

    void End()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _running = false;
    }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(_mutex);
        while (!_stop) {
            if (!_running) {
                _changed.wait(lock);
            } else if (_changed.wait_until(lock, _deadline) == std::cv_status::timeout && _running &&
                       std::chrono::steady_clock::now() >= _deadline) {
                WriteToError("\nUiFileSettingsTest: the variant runs longer than the bound, a hang: ");
                WriteToError(runningVariant);
                WriteToError("\n");
                std::_Exit(EXIT_FAILURE);
            }
        }
    }

    std::mutex _mutex;
    std::condition_variable _changed;
    std::chrono::steady_clock::time_point _deadline;
    bool _running = false;
    bool _stop = false;
    std::thread _thread;
};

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

// One setting of a control: the indexes of its element among the child
// elements of each level, from the control down.
using SettingPath = std::vector<std::size_t>;

// The settings below the element at any depth, each before those inside it.
void CollectSettings(const XmlRef& element, SettingPath& path, std::vector<SettingPath>& settings)
{
    const std::vector<XmlRef> children = ChildElements(element);
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (IsSetting(children[i])) {
            path.push_back(i);
            settings.push_back(path);
            CollectSettings(children[i], path, settings);
            path.pop_back();
        }
    }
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

enum class Change { TAKEN_OUT, EMPTIED };

// "ui/tank.xml, line 12: ZOrderControl"
std::string Describe(const std::string& file, const XmlRef& control)
{
    return file + ", line " + std::to_string(control->GetSourceLine()) + ": " + control->RefName();
}

// "ui/tank.xml, line 12: ZOrderControl without caustica/animation (line 20)"
// or "... with caustica/animation emptied (line 20)".
std::string Describe(const std::string& file, const XmlRef& control, const SettingPath& path, Change change)
{
    std::string names;
    XmlRef element = control;
    for (std::size_t index : path) {
        element = ChildElements(element).at(index);
        names += (names.empty() ? "" : "/") + element->RefName();
    }
    const std::string changed = change == Change::TAKEN_OUT ? " without " + names : " with " + names + " emptied";
    return Describe(file, control) + changed + " (line " + std::to_string(element->GetSourceLine()) + ")";
}

void RemoveAttributes(const XmlRef& element)
{
    std::vector<std::string> names;
    for (XmlAttribute* attribute = element->PeekFirstAttribute(); attribute != nullptr;
         attribute = attribute->PeekNextAttribute()) {
        names.push_back(attribute->PeekName());
    }
    for (const std::string& name : names) {
        element->RemoveAttribute(name);
    }
}

// The kinds a template file makes: "guppy" of "guppyControlTemplate".
std::vector<std::string> TemplateKinds(const std::string& file)
{
    std::vector<std::string> kinds;
    HardPointer<XmlDocumentRead> document = ReadXmlFile(file);
    if (document == NULL) {
        return kinds;
    }
    const std::string ending = "ControlTemplate";
    for (const XmlRef& entry : ChildElements(document->GetRoot())) {
        const std::string name = entry->GetStringAttributeOr("templateName", "");
        if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
            kinds.push_back(name.substr(0, name.size() - ending.size()));
        }
    }
    document->GetRoot()->VisitAll();
    return kinds;
}

// The equipment the shop of the first tank sells.
std::vector<std::string> ComfortKinds()
{
    std::vector<std::string> kinds;
    HardPointer<XmlDocumentRead> document = ReadXmlFile("Shop1.xml");
    if (document == NULL) {
        return kinds;
    }
    if (XmlRef comforts = document->GetRoot()->FindChildElement("Comfort")) {
        for (const XmlRef& comfort : ChildElements(comforts)) {
            if (comfort->RefName() == "comfort") {
                kinds.push_back(comfort->GetStringAttributeOr("id", ""));
            }
        }
    }
    document->GetRoot()->VisitAll();
    return kinds;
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
        MakeAReturningPlayer();
        // The tank's pictures, which the game loads when a tank is first
        // shown, and the player's tank as entering it sets it.
        ScriptMap::RunLuaString("LoadPictureGroup('Tank row')\n"
                                "LoadPictureGroup('Tank screen')\n"
                                "PermanentStorage.SetGlobalString('temp:Current Tank', "
                                "PermanentStorage.GetLocalString('Current Tank'))\n");
        testing_support::WriteFile("empty_screen.xml", "<ControlContainer><FixedChildrenListControl><children/>"
                                                     "</FixedChildrenListControl></ControlContainer>");
        LoadControlTree("empty_screen.xml");
        Frames(2);
        // A click asks the script for what lies beyond the control: another
        // screen, the program's end, a photo, a link, the desktop's
        // wallpaper or screensaver, another player. The controls are tried
        // on their own, each on the same player: none of it is done.
        ScriptMap::RunLuaString(
            "for _, name in ipairs({'LoadControlTree', 'Screenshot', 'ShellExecute', 'SendPostcard',"
            " 'InstallWallpaper', 'InstallWallpaperAsBmp', 'InstallScreensaver', 'UninstallScreensaver'}) do\n"
            "    _G[name] = function() end\n"
            "end\n"
            "Application.Close = function() end\n"
            "for _, name in ipairs({'DeleteInactivePlayers', 'RenamePlayer', 'CreatePlayer', 'SetActivePlayer',"
            " 'BackupActivePlayer', 'Commit'}) do\n"
            "    PermanentStorage[name] = function() end\n"
            "end\n");
    }

    // A player who chose the first tank, went through the tutorial and
    // played a while: a page of photos in the album, and in the tank one
    // fish of every kind, every plant and every piece of equipment.
    void MakeAReturningPlayer()
    {
        ScriptMap::RunLuaString("CreateNewPlayer()");
        PermanentStorage::SetLocalBool("First tank chosen", true);
        PermanentStorage::SetLocalBool("Want tutorial", false);
        PermanentStorage::SetLocalInt("Money", 5000);
        PermanentStorage::SetLocalInt("LevelNumber", 6);
        StoreTheTank(PermanentStorage::GetLocalString("Current Tank"));
        StorePhotos();
    }

    void StoreTheTank(const std::string& tank)
    {
        std::string content;
        int x = 120;
        _fishKinds = TemplateKinds("ui/fish_templates.xml");
        for (const std::string& fish : _fishKinds) {
            content += StoredFish(fish, x, 200, 100);
            x += 80;
        }
        x = 120;
        _plantKinds = TemplateKinds("ui/plant_templates.xml");
        for (const std::string& plant : _plantKinds) {
            content += "<InsertWaterPlantControl item=\"" + plant + "\" x=\"" + std::to_string(x) + "\" y=\"50\"/>";
            x += 160;
        }
        PermanentStorage::SetLocalXml(tank + " Aquarium bottom",
            Element("<ZOrderControlState>" + content + "</ZOrderControlState>"));
        for (const std::string& comfort : ComfortKinds()) {
            PermanentStorage::SetLocalInt(tank + " " + comfort, 1);
        }
        for (const char* indicator : {"FishIndicator", "BeautyIndicator", "ComfortIndicator"}) {
            PermanentStorage::SetLocalFloat(tank + " " + indicator, 0.5f);
        }
    }

    // Photos of the tank as the game takes them, a picture and its
    // thumbnail named after the player and the time: enough for the album's
    // first page, so that a click on any of its cells meets one.
    static void StorePhotos()
    {
        using namespace image_test_files;
        const std::string picture = EncodeJpeg(QuadrantPicture(800, 600, BLUE_RGBA, GREEN_RGBA, WHITE_RGBA), false, 80);
        const std::string thumbnail =
            EncodeJpeg(QuadrantPicture(180, 135, BLUE_RGBA, GREEN_RGBA, WHITE_RGBA), false, 80);
        const std::string folder = Core::GetDataFolder() + "screenshots/";
        std::filesystem::create_directories(folder);
        for (int photo = 0; photo < PHOTOS; ++photo) {
            const std::string name = folder + std::to_string(PermanentStorage::GetActivePlayerId()) + "_" +
                                     std::to_string(1700000000 + 60 * photo);
            Write(name + ".jpg", picture);
            Write(name + "_small.jpg", thumbnail);
        }
    }

    // The control of the element, built alone as the root of a screen.
    static HardPointer<ControlContainer> BuildAlone(const HardPointer<XmlElement>& control)
    {
        HardPointer<XmlElement> root(new XmlElement("ControlContainer"));
        root->AppendChild(control);
        return HardPointer<ControlContainer>(new ControlContainer(root));
    }

    // The first control of the name in the file, built alone.
    static HardPointer<ControlContainer> BuildFirst(const std::string& file, const std::string& name)
    {
        HardPointer<XmlDocumentRead> document = ReadXmlFile(file);
        if (document == NULL) {
            return HardPointer<ControlContainer>();
        }
        TemplateLib::SubstituteLocale(document->GetRoot());
        std::vector<XmlRef> controls;
        CollectControls(document->GetRoot(), controls);
        HardPointer<ControlContainer> screen;
        for (const XmlRef& control : controls) {
            if (control->RefName() == name) {
                screen = BuildAlone(HardPointer<XmlElement>(new XmlElement(control)));
                break;
            }
        }
        document->GetRoot()->VisitAll();
        return screen;
    }

    // The controls that show the player's things find them: a sweep on a
    // state they do not reach would pass whatever they do with it.
    void ExpectThePlayersThingsShown()
    {
        HardPointer<ControlContainer> album = BuildFirst("ui/album.xml", "PhotoAlbumControl");
        ASSERT_TRUE(album != NULL && album->GetRoot() != NULL);
        const WeakPointer<PhotoAlbumControl> photos = album->GetRoot().DynamicCast<PhotoAlbumControl>();
        ASSERT_TRUE(photos != NULL);
        EXPECT_EQ(photos->GetItems().size(), static_cast<std::size_t>(PHOTOS));
        album = nullptr;
        HardPointer<ControlContainer> screen = BuildFirst("ui/tank.xml", "ZOrderControl");
        ASSERT_TRUE(screen != NULL && screen->GetRoot() != NULL);
        const WeakPointer<ZOrderControl> tank = screen->GetRoot().DynamicCast<ZOrderControl>();
        ASSERT_TRUE(tank != NULL);
        EXPECT_FALSE(_fishKinds.empty());
        for (const std::string& fish : _fishKinds) {
            const auto kind = tank->GetFishMap().find(fish);
            EXPECT_TRUE(kind != tank->GetFishMap().end() && !kind->second.empty()) << fish;
        }
        EXPECT_FALSE(_plantKinds.empty());
        for (const std::string& plant : _plantKinds) {
            const auto& clients = tank->GetClients();
            EXPECT_TRUE(std::any_of(clients.begin(), clients.end(),
                [&](const HardPointer<ZOrderClientControl>& client) { return client->GetTankItemId() == plant; }))
                << plant;
        }
        EXPECT_TRUE(tank->IsSunlightBought() && tank->IsFeederBought() && tank->IsMedicBought());
        screen = nullptr;
        MessageServer::DeliverPostedMessages();
    }

    // Updates the container and draws it as a frame does.
    void UpdateAndDraw(ControlContainer& screen)
    {
        screen.Update(_fixedStep);
        Render::RenderDevice& device = Render::device;
        device.BeginScene();
        device.Begin2D();
        device.EnableAlphaBlend(true);
        device.SetBlendMode(0);
        screen.Draw();
        device.End2D();
        device.EndScene();
    }

    // The middle of the rectangle the last frame drew in (on black), on the
    // logical screen; the point given when it drew nothing.
    static Point MiddleOfTheDrawing(const Point& otherwise)
    {
        std::vector<platform::gfx::ArgbColor> pixels;
        const platform::gfx::PixelRect all{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
        if (Render::device.GetDevice()->ReadPixels(all, &pixels) != platform::gfx::Result::Ok ||
            pixels.size() != static_cast<std::size_t>(SCREEN_WIDTH * SCREEN_HEIGHT)) {
            return otherwise;
        }
        int left = SCREEN_WIDTH, right = -1, top = SCREEN_HEIGHT, bottom = -1;
        for (int row = 0; row < SCREEN_HEIGHT; ++row) {
            for (int column = 0; column < SCREEN_WIDTH; ++column) {
                if ((pixels[static_cast<std::size_t>(row) * SCREEN_WIDTH + column] & 0xFFFFFF) != 0) {
                    left = std::min(left, column);
                    right = std::max(right, column);
                    top = std::min(top, row);
                    bottom = std::max(bottom, row);
                }
            }
        }
        return right < 0 ? otherwise : Point((left + right) / 2, SCREEN_HEIGHT - 1 - (top + bottom) / 2);
    }

    // Builds the control of the element alone; updates and draws it, moves
    // the mouse to the point and clicks there, with updates and draws
    // between, and destroys it. Answers the middle of what its first frame
    // drew.
    Point Exercise(const HardPointer<XmlElement>& control, const Point& click)
    {
        HardPointer<ControlContainer> screen = BuildAlone(control);
        MessageServer::DeliverPostedMessages();
        Point drawn = click;
        if (screen->GetRoot() != NULL) {
            UpdateAndDraw(*screen);
            drawn = MiddleOfTheDrawing(screen->GetRoot()->GetScreenPos());
            screen->OnMouseMove(click.x, click.y);
            UpdateAndDraw(*screen);
            screen->OnMouseDown(click.x, click.y);
            screen->Update(_fixedStep);
            screen->OnMouseUp(click.x, click.y);
            UpdateAndDraw(*screen);
        }
        screen = nullptr;
        MessageServer::DeliverPostedMessages();
        return drawn;
    }

    // What the sweep met: the variants of each kind and those whose missing
    // setting the pointer's generic check named.
    struct Sweep {
        int takenOut = 0;
        int emptied = 0;
        std::string namedGenerically;
        int genericCount = 0;
    };

    // The control as the file has it, then each of its variants, under the
    // watch; all are clicked in the middle of what the intact control drew.
    void SweepControl(const std::string& file, const XmlRef& control, VariantWatch& watch, Sweep& sweep)
    {
        watch.Begin(Describe(file, control));
        const Point click = Exercise(HardPointer<XmlElement>(new XmlElement(control)), Point(1, 1));
        watch.End();
        std::vector<SettingPath> settings;
        SettingPath path;
        CollectSettings(control, path, settings);
        for (const SettingPath& setting : settings) {
            for (Change change : {Change::TAKEN_OUT, Change::EMPTIED}) {
                HardPointer<XmlElement> changed(new XmlElement(control));
                const XmlRef element = Follow(changed, setting);
                if (change == Change::TAKEN_OUT) {
                    element->Unlink();
                } else if (element->PeekFirstAttribute() != nullptr) {
                    RemoveAttributes(element);
                } else {
                    // Without attributes it stays as it is.
                    continue;
                }
                const std::string variant = Describe(file, control, setting, change);
                testing_support::ClearLog();
                watch.Begin(variant);
                Exercise(changed, click);
                watch.End();
                ++(change == Change::TAKEN_OUT ? sweep.takenOut : sweep.emptied);
                // A setting kept without its values may be read through the
                // pointer's check of each attribute: only a crash or a hang
                // fails there.
                if (change == Change::TAKEN_OUT &&
                    testing_support::ReadLog().find(GENERIC_NULL_CHECK) != std::string::npos) {
                    sweep.namedGenerically += "\n  " + variant;
                    ++sweep.genericCount;
                }
            }
        }
    }

    // The report of a null pointer read: for a missing element, the reader
    // failed to check for it.
    static constexpr const char* GENERIC_NULL_CHECK = "Assertion failed: _object != NULL";
    static constexpr int PHOTOS = 6;
    static constexpr int SCREEN_WIDTH = 800;
    static constexpr int SCREEN_HEIGHT = 600;
    std::vector<std::string> _fishKinds;
    std::vector<std::string> _plantKinds;
};

TEST_F(UiFileSettingsTest, EveryControlIsBuiltWithAnyOneOfItsSettingsMissing)
{
    StartOnAnEmptyScreen();
    ExpectThePlayersThingsShown();
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("ui")) {
        if (entry.path().extension() == ".xml") {
            files.push_back("ui/" + entry.path().filename().string());
        }
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    VariantWatch watch;
    Sweep sweep;
    for (const std::string& file : files) {
        HardPointer<XmlDocumentRead> document = ReadXmlFile(file);
        ASSERT_TRUE(document != NULL) << file;
        TemplateLib::SubstituteLocale(document->GetRoot());
        std::vector<XmlRef> controls;
        CollectControls(document->GetRoot(), controls);
        const int before = sweep.takenOut + sweep.emptied;
        for (const XmlRef& control : controls) {
            SweepControl(file, control, watch, sweep);
        }
        // Every screen file holds controls with settings: a walk that finds
        // none (the classes not registered) would prove nothing.
        EXPECT_GT(sweep.takenOut + sweep.emptied, before) << file;
    }
    std::cout << sweep.takenOut << " variants with a setting taken out, " << sweep.emptied << " with one emptied"
              << std::endl;
    EXPECT_EQ(sweep.genericCount, 0) << "The pointer's generic check, not the reader's report, names the missing "
                                     << "element in " << sweep.genericCount << " of " << sweep.takenOut
                                     << " variants:" << sweep.namedGenerically;
}

} // namespace
} // namespace app_test
