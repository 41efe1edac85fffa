/*
 * Builds scene-file XML for tests and sets up the scene fixture. ObjectXml writes each object with
 * the eleven standard tracks in a fixed order, giving any missing one a single still key, and
 * MovieXml wraps the objects in a full-screen movie element. SceneTest::SetUp registers sections
 * and scene classes, starts sound over a recording device, writes pictures, fonts and texts, and
 * loads resources before MakePlayer or MakeMovies are used. Each parsed document is kept in
 * _documents until TearDown, which undoes the setup.
 */
#include "SceneTestSupport.h"

#include "Utilites/Int.h"
#include "controls/ControlFactory.h"
#include "controls/MessageServer.h"
#include "controls/ResourceSections.h"
#include "controls/SoundSystem.h"
#include "storage/PermanentStorage.h"
#include "Utilites/FileUtils.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "scenes/MovieClasses.h"
#include "scenes/MovieEditorResMgr.h"

#include <sstream>

namespace scenes_test {

// Red channel of mouth frames 0 to 4, indexed by frame id; green and blue are 0 and alpha 255.
const int MOUTH_RED[5] = {40, 90, 140, 190, 240};

namespace {

// Spliced into both the Textures element and the animation's texture element, so both load their
// textures with the same settings.
const char* const TEXTURES = "upload=\"always\" storage=\"disk-preload\" filter=\"point\"";

// Still value of each standard track, used when an object gives no keys; its keys also decide
// which tracks count as standard.
const std::map<std::string, float> STILL = {{"x", 0}, {"y", 0}, {"centerX", 0}, {"centerY", 0}, {"xZoom", 1},
    {"yZoom", 1}, {"alpha", 1}, {"red", 1}, {"green", 1}, {"blue", 1}, {"angle", 0}};
// Writing order of the standard tracks, so each appears once per object whatever the map order.
const char* const TRACK_ORDER[] = {"x", "y", "centerX", "centerY", "xZoom", "yZoom", "alpha", "red", "green", "blue",
    "angle"};

// Uses the stream's default format, so 1 prints as "1" and 0.5 as "0.5".
std::string Number(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Keys are written in the given order; an empty vector gives an empty track element.
std::string TrackXml(const std::string& name, const std::vector<Key>& keys)
{
    std::string text = "<" + name + ">";
    for (const Key& key : keys) {
        text += "<key t=\"" + Int::ToString(key.t) + "\" value=\"" + Number(key.value) + "\" linear=\"" +
                (key.linear ? "true" : "false") + "\" const=\"" + (key.isConst ? "true" : "false") + "\"/>";
    }
    return text + "</" + name + ">";
}

} // namespace

std::string ObjectXml(const ObjectSetup& desc)
{
    std::string text = "<" + desc.kind + " id=\"" + desc.id + "\" " + desc.attributes + ">";
    for (const char* name : TRACK_ORDER) {
        auto given = desc.tracks.find(name);
        // A missing track becomes one key at t 0, e.g. no "alpha" gives a single key of value 1,
        // not linear, not const.
        text += TrackXml(name, given != desc.tracks.end() ? given->second
                                                          : std::vector<Key>{Key{0, STILL.at(name)}});
    }
    // Non-standard tracks follow the standard ones, in the map's alphabetical order.
    for (const auto& track : desc.tracks) {
        if (STILL.count(track.first) == 0) {
            text += TrackXml(track.first, track.second);
        }
    }
    text += "<triggers>";
    for (const auto& trigger : desc.triggers) {
        text += "<trigger t=\"" + Int::ToString(trigger.first) + "\" command=\"" + trigger.second + "\"/>";
    }
    // The extra text goes after the triggers, inside the object element.
    return text + "</triggers>" + desc.extra + "</" + desc.kind + ">";
}

std::string MovieXml(float duration, int frameCount, const std::vector<ObjectSetup>& objects,
    const std::string& attributes)
{
    // Attributes are pasted verbatim after the fixed rectangle and frame count.
    std::string text = "<movie duration=\"" + Number(duration) + "\" x=\"0\" y=\"0\" width=\"800\" height=\"600\" "
                       "frameCount=\"" + Int::ToString(frameCount) + "\" " + attributes + "><objects>";
    for (const ObjectSetup& object : objects) {
        text += ObjectXml(object);
    }
    return text + "</objects></movie>";
}

void SceneTest::SetUp()
{
    EffectsTest::SetUp();
    CreateDevice();
    RegisterResourceSections();
    RegisterMovieClasses();
    _sound = std::make_shared<sound_testing::RecordingAudioDevice::Record>();
    // Record is shared with the device, so tests can read what the device was asked to play.
    Sound::GetSoundSystem().Init(std::make_unique<sound_testing::RecordingAudioDevice>(_sound, 40, 16));
    Sound::GetSoundSystem().LoadSample("speech", "speech.wav", 2);
    Sound::GetSoundSystem().LoadTrack("voice", "voice.wav");
    // Length stored under the path "sound/voice.wav", so the track reports 1 second.
    _sound->lengths["sound/voice.wav"] = 1.0;
    WritePicture("white.png", effects_test::FlatPicture(8, 8, image_test_files::Rgba{255, 255, 255, 255}));
    image_test_files::Picture red = effects_test::FlatPicture(16, 16, image_test_files::Rgba{255, 0, 0, 255});
    // Columns 0 to 7 turn green over all 16 rows; columns 8 to 15 stay red.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            red.At(x, y) = image_test_files::Rgba{0, 255, 0, 255};
        }
    }
    WritePicture("red.png", red);
    for (int i = 0; i < 5; ++i) {
        WritePicture("mouth" + Int::ToString(i) + ".png",
            effects_test::FlatPicture(16, 8, image_test_files::Rgba{static_cast<std::uint8_t>(MOUTH_RED[i]), 0, 0, 255}));
    }
    // The animation counts 5 frames from 0 in steps of 1, so [frameId] yields mouth0.png to
    // mouth4.png.
    ResourceManager::LoadResources(Element(std::string("<Resources><Textures ") + TEXTURES +
        "><texture id=\"white\" path=\"white.png\"/><texture id=\"red\" path=\"red.png\"/></Textures>"
        "<Animations><TextureSetAnimation id=\"mouth\" start=\"0\" step=\"1\" count=\"5\">"
        "<texture path=\"mouth[frameId].png\" " + TEXTURES + "/></TextureSetAnimation></Animations></Resources>"));
    // Block fonts: every glyph 8 units wide.
    LoadBlockFont("arial", 10, "LUAERO.Id:bjectmsh");
    LoadBlockFont("loading", 12, "TITLE");
    LoadBlockFont("Sub", 10, "ABCDEFGHIJKLMNOPQRSTUVWX");
    LoadBlockFont("Big", 20, "ABCDEFGH");
    PermanentStorage::SetGlobalBool("temp:ignoreSpaces", false);
    utils::CreateDirectories(_folder + "scenes/");
    WriteFile("scenes/texts.xml", "<sceneTexts><textResource id=\"caption\"><string font=\"Sub\">AB</string>"
                                  "</textResource></sceneTexts>");
    // Log cleared so messages from setup do not reach the test's checks.
    testing_support::ClearLog();
}

void SceneTest::TearDown()
{
    // Documents are released before the services that read them are shut down.
    _documents.clear();
    Sound::GetSoundSystem().Shutdown();
    ReleaseMovieServices();
    // Readers for these three sections are cleared so the next test starts without them.
    for (const char* section : {"Animations", "Sounds", "Music"}) {
        ResourceManager::SetSectionReader(section, nullptr);
    }
    EffectsTest::TearDown();
}

HardPointer<MoviePlayerControl> SceneTest::MakePlayer(const std::string& movie, const std::string& clip)
{
    HardPointer<XmlDocumentRead> control =
        Parse("<MoviePlayerControl><messageReceiver name=\"Player\"/>" + clip + "</MoviePlayerControl>");
    _documents.push_back(control);
    HardPointer<MoviePlayerControl> player(new MoviePlayerControl(WeakPointer<Control>(), control->GetRoot()));
    // An empty movie gives a player with no scene; otherwise the scene is read as if from
    // "scenes/test.xml".
    if (!movie.empty()) {
        HardPointer<XmlDocumentRead> document = Parse(movie);
        _documents.push_back(document);
        player->ReadMovie(document->GetRoot(), "scenes/test.xml");
    }
    return player;
}

HardPointer<MoviesControl> SceneTest::MakeMovies()
{
    HardPointer<XmlDocumentRead> control = Parse(
        "<MoviesControl><messageReceiver name=\"Movies\"/><bindedControl name=\"Ends\" message=\"done\"/>"
        "<skipThisChild><RecordingControl name=\"skip\"/></skipThisChild></MoviesControl>");
    _documents.push_back(control);
    return HardPointer<MoviesControl>(new MoviesControl(WeakPointer<Control>(), control->GetRoot()));
}

void SceneTest::DrawFrame(Control& control)
{
    BeginFrame();
    control.Draw();
    EndFrame();
}

void SceneTest::Run(Control& control, int count, float dt)
{
    // Delivery after each update means messages posted in one step are handled before the next; a
    // count of 0 does nothing.
    for (int i = 0; i < count; ++i) {
        control.Update(dt);
        MessageServer::DeliverPostedMessages();
    }
}

} // namespace scenes_test
