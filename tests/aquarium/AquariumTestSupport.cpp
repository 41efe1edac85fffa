/*
 * Sets up the fixture for aquarium tank tests. SetUp creates the render device and registers
 * resource sections, the aquarium classes and TestTankControl. It starts sound on a recording
 * device, writes the flat test pictures and comfort effects, loads them as textures, registers the
 * tank-1 templates and selects tank 1. TestTankControl is a tank client: it draws a coloured
 * square, counts its updates, records the commands it gets and lists itself in Live(). The helpers
 * build tank markup, keep the parsed documents alive in _documents until TearDown, store and read
 * back tank content, run frames, and count the error reports in the log.
 */
#include "AquariumTestSupport.h"
#include "ReportedChecks.h"

#include "Utilites/Int.h"
#include "aquarium/AquariumClasses.h"
#include "controls/ControlFactory.h"
#include "controls/EffectLibrary.h"
#include "controls/ResourceSections.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <algorithm>

namespace aquarium_test {

using effects_test::Picture;
using image_test_files::Rgba;

namespace {

// Background template for tank type 1. The first layer draws the wall through a templated texture
// id, and layerIfLight picks the lit or the dark sprite at (300, 180).
const char* const BACKGROUND = R"(<background fogColor="#203040">
  <layer><sprite textureId="#local-string:.tankId. Wall/wall#"/></layer>
  <layerIfLight>
    <sprite textureId="lit" x="300" y="180"/>
    <else><sprite textureId="dark" x="300" y="180"/></else>
  </layerIfLight>
</background>)";

// Every comfort in full, away from the places the tank's tests read back:
// the feeder on a rope at (20, 480), the medic at (740, 500) with a pill
// path of three nodes, the compressors at (20, 420) and (760, 420), the
// filter at (700, 400) with a turning rotor, the thermometer at (770, 300)
// and rays between x 700 and 780 (and mirrored).
const char* const COMFORTS = R"(<comforts>
  <sunlightComfort variable=".tankId. Sunlight"><sounds buy="buy" work="sun_work"/>
    <rays minAngle="-45" maxAngle="45" minX="700" maxX="780" minY="500">
      <usual maxCount="8" maxY="550"/><upgraded maxCount="12" maxY="580"/>
    </rays>
  </sunlightComfort>
  <feederComfort variable=".tankId. Feed">
    <sounds buy="buy"/><messageReceiver name="FeederComfort"/><fishPos x="120" y="340"/>
    <textures backId="comfort_box" frontId="comfort_box" ropeId="comfort_rope"/>
    <physModel xCenter="20" yCenter="30" ropeUp="0" ropeWidth="4"/>
    <position x="20" y="480"/>
    <kroshki shift="2" textureId="comfort_pill" x="10" y="10"/>
    <effects name="FeederFood" x="20" y="0"/>
  </feederComfort>
  <thermoregulatorComfort variable=".tankId. Thermoregulator"><sounds buy="buy"/>
    <textures face="comfort_face" back="comfort_face" spirt="comfort_spirit" arrow="comfort_pill" x="770" y="300"/>
    <spirtPos x="7" y="10"/><arrowPos x="7" y="-10"/><effPos x="8" y="12"/>
    <showEff x="780" y="350" name="ComfortShow"/>
  </thermoregulatorComfort>
  <compressor1Comfort variable=".tankId. Compressor1">
    <sounds buy="buy" work="air"/><lightVariable name=".tankId. Sunlight"/>
    <workEffects><effect name="CompressorWork" x="20" y="450"/></workEffects>
    <showEffects><effect name="ComfortShow" x="20" y="430"/></showEffects>
    <textures><texture_dark textureId="dark" x="20" y="420"/><texture_light textureId="lit" x="20" y="420"/></textures>
  </compressor1Comfort>
  <compressor2Comfort variable=".tankId. Compressor2">
    <sounds buy="buy" work="air"/><lightVariable name=".tankId. Sunlight"/>
    <textures><texture textureId="comfort_box" x="760" y="420"/></textures>
  </compressor2Comfort>
  <aquaFilterComfort variable=".tankId. AquaFilter">
    <sounds buy="buy"/><lightVariable name=".tankId. Sunlight"/>
    <textures><texture_dark textureId="comfort_box" x="700" y="400"/>
      <rotate3D textureId="comfort_pill" x="710" y="410" pivotX="3" pivotY="3" speed="0.5" angleX="0" angleY="20"/>
    </textures>
  </aquaFilterComfort>
  <medicComfort variable=".tankId. Medic">
    <sounds buy="buy"/><messageReceiver name="MedicComfort"/><fishPos x="650" y="90"/>
    <texture backId="comfort_box" frontId="comfort_box" x="740" y="500"/>
    <effects show="ComfortShow" x="0" y="10"/>
    <pill textureId="comfort_pill"><node x="20" y="0"/><node x="10" y="-100"/><node x="20" y="-200"/></pill>
  </medicComfort>
</comforts>)";

} // namespace

// Function-local static, so the list exists on first use. Constructors add to it and destructors
// remove from it, which lets tests reach the controls the factory built inside a tank.
std::vector<TestTankControl*>& TestTankControl::Live()
{
    static std::vector<TestTankControl*> live;
    return live;
}

// Depth and colour have no fallback. The template defaults to GuppyControlTemplate, size to 40 and
// leave to false. The element is copied so SaveState can return it later.
TestTankControl::TestTankControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : ZOrderClientControl(parent, xe)
    , _updates(0)
    , _element(new XmlElement(xe))
    , _id(xe->GetAttributeValue("id"))
    , _templateName(xe->GetStringAttributeOr("template", "GuppyControlTemplate"))
    , _depth(xe->GetFloatAttribute("depth"))
    , _size(xe->GetIntAttributeOr("size", 40))
    , _colour(xe->GetColorAttribute("colour"))
    , _leave(xe->GetBoolAttributeOr("leave", false))
{
    _element->VisitAll();
    Live().push_back(this);
}

// Removes this control from Live(), so the list holds only controls that still exist.
TestTankControl::~TestTankControl() { Live().erase(std::find(Live().begin(), Live().end(), this)); }

// Stretches the 8x8 white texture over a _size square at the screen position, tinted by _colour.
// For example, size 40 at (100, 200) fills Rect(100, 200, 40, 40). The push/pop pair keeps the
// tint from reaching later draws.
void TestTankControl::Draw()
{
    UsingPointer<Render::Texture> white = ResourceManager::GetTexture("white");
    Point at = GetScreenPos();
    Render::device.PushColor(_colour);
    white->DrawRect(Rect(at.x, at.y, _size, _size), 0.0f, 1.0f, 0.0f, 1.0f);
    Render::device.PopColor();
}

// The parent must be a ZOrderControl. With leave set, every update asks the tank to remove this
// fish.
void TestTankControl::Update(float)
{
    ++_updates;
    if (_leave) {
        GetParent().DynamicCast<ZOrderControl>()->RemoveFish(WeakPointer<ZOrderClientControl>(this));
    }
}

// Returns a fresh copy of the element the control was built from, so the saved state repeats its
// original markup.
HardPointer<XmlElement> TestTankControl::SaveState() { return HardPointer<XmlElement>(new XmlElement(_element)); }

// Keeps every command in the order it arrives and reports each one as handled.
bool TestTankControl::HandleCommand(const std::string& command)
{
    _commands.push_back(command);
    return true;
}

// Depth goes through std::to_string, so 0.5 is written as "0.500000". Size and the position use
// Int::ToString.
std::string ClientXml(const std::string& id, float depth, int x, int y, const std::string& colour, int size,
    const std::string& templateName)
{
    return "<TestTankControl id=\"" + id + "\" depth=\"" + std::to_string(depth) + "\" colour=\"" + colour +
           "\" size=\"" + Int::ToString(size) + "\" template=\"" + templateName + "\"><position x=\"" +
           Int::ToString(x) + "\" y=\"" + Int::ToString(y) + "\"/></TestTankControl>";
}

// Order matters here. The device exists before textures load, classes and the factory entry are
// registered before any tank is made, and sound is initialised before samples load. Pictures are
// written before LoadTankResources reads them, and the log is cleared last so each test sees only
// its own messages.
void AquariumTest::SetUp()
{
    EffectsTest::SetUp();
    CreateDevice();
    RegisterResourceSections();
    RegisterAquariumClasses();
    ControlFactory::RegisterControl("TestTankControl", ControlFactory::Construct<TestTankControl>);
    _sound = std::make_shared<sound_testing::RecordingAudioDevice::Record>();
    Sound::GetSoundSystem().Init(std::make_unique<sound_testing::RecordingAudioDevice>(_sound, 24, 4));
    for (const char* sample : {"buy", "sun_work", "air"}) {
        Sound::GetSoundSystem().LoadSample(sample, std::string(sample) + ".wav", 2);
    }
    WriteFile("all_fishes.s", "eat\n");
    WriteTankPictures();
    LoadTankResources();
    RegisterTankTemplates();
    // Current Tank and Tank Type are both "1", which matches the "1 ..." template names and
    // storage keys used below.
    PermanentStorage::SetLocalString("Current Tank", "1");
    PermanentStorage::SetLocalString("1 Tank Type", "1");
    testing_support::ClearLog();
}

// Sound is shut down and the held documents are released before the base teardown. The section
// readers for Animations, Sounds and Music are cleared so later tests start without them.
void AquariumTest::TearDown()
{
    Sound::GetSoundSystem().Shutdown();
    _documents.clear();
    for (const char* section : {"Animations", "Sounds", "Music"}) {
        ResourceManager::SetSectionReader(section, nullptr);
    }
    EffectsTest::TearDown();
}

// The wall is 800x600. Loop row y is written to row 599 - y, so the bottom SAND_TOP rows are sand.
// The four caustic frames get the greys 60, 100, 140 and 180.
void AquariumTest::WriteTankPictures()
{
    Picture wall = effects_test::FlatPicture(800, 600, Opaque(WALL));
    for (int y = 0; y < SAND_TOP; ++y) {
        for (int x = 0; x < 800; ++x) {
            wall.At(x, 599 - y) = Opaque(SAND);
        }
    }
    WritePicture("wall.png", wall);
    WritePicture("lit.png", effects_test::FlatPicture(100, 100, Opaque(LIT)));
    WritePicture("dark.png", effects_test::FlatPicture(100, 100, Opaque(DARK)));
    WritePicture("white.png", effects_test::FlatPicture(8, 8, Rgba{255, 255, 255, 255}));
    WriteComfortPictures();
    for (int i = 0; i < 4; ++i) {
        std::uint8_t grey = static_cast<std::uint8_t>(60 + 40 * i);
        WritePicture("caustic" + Int::ToString(i) + ".png", effects_test::FlatPicture(16, 16, Rgba{grey, grey, grey, 255}));
    }
}

// BuySunlight, ComfortShow and IndicatorFull use a dead counter of 0.5 seconds. The other three
// effects run comfort_dot without one. Particle systems load before effects because every effect
// names comfort_dot.
void AquariumTest::WriteComfortPictures()
{
    WritePicture("comfort_box.png", effects_test::FlatPicture(40, 30, Opaque(COMFORT_BOX)));
    WritePicture("comfort_rope.png", effects_test::FlatPicture(40, 200, Opaque(COMFORT_BOX)));
    WritePicture("comfort_pill.png", effects_test::FlatPicture(6, 6, Opaque(COMFORT_PILL)));
    WritePicture("comfort_face.png", effects_test::FlatPicture(20, 100, Opaque(COMFORT_BOX)));
    WritePicture("comfort_spirit.png", effects_test::FlatPicture(6, 80, Opaque(COMFORT_PILL)));
    WritePicture("ray.png", effects_test::FlatPicture(20, 100, Rgba{60, 60, 40, 255}));
    WritePicture("hole.png", effects_test::FlatPicture(20, 10, Rgba{60, 60, 40, 255}));
    WritePicture("100percents.png", effects_test::FlatPicture(46, 14, Opaque(COMFORT_PILL)));
    std::string effects = "<Effects>";
    for (const char* name : {"BuySunlight", "ComfortShow", "IndicatorFull"}) {
        effects += std::string("<Effect name=\"") + name +
                   "\"><ParticleSystem name=\"comfort_dot\" needStartDeadCounter=\"true\" deadCountTime=\"0.5\"/></Effect>";
    }
    for (const char* name : {"ThermSpirtBubbles", "CompressorWork", "FeederFood"}) {
        effects += std::string("<Effect name=\"") + name + "\"><ParticleSystem name=\"comfort_dot\"/></Effect>";
    }
    WriteFile("comfort_particles.xml", "<Particles><ParticleSystem name=\"comfort_dot\" numOfParticles=\"4\" "
                                       "lifeInitial=\"0.5\" startTime=\"0\"/></Particles>");
    WriteFile("comfort_effects.xml", effects + "</Effects>");
    EffectLibrary::LoadParticleSystems("comfort_particles.xml");
    EffectLibrary::LoadEffects("comfort_effects.xml");
}

void AquariumTest::LoadTankResources()
{
    // Every listed id maps to id.png, while bubble reuses white.png. TEXTURES adds the same
    // attributes to the texture set and to the caustic frames.
    std::string text = std::string("<Resources><Textures ") + TEXTURES + ">";
    for (const char* id : {"wall", "lit", "dark", "white", "comfort_box", "comfort_rope", "comfort_pill",
             "comfort_face", "comfort_spirit", "ray", "hole", "100percents"}) {
        text += std::string("<texture id=\"") + id + "\" path=\"" + id + ".png\"/>";
    }
    text += "<texture id=\"bubble\" path=\"white.png\"/>";
    // The caustic animation has four frames, caustic0.png to caustic3.png, which is what
    // WriteTankPictures writes, and uses wrap addressing.
    text += "</Textures><Animations><TextureSetAnimation id=\"caustic\" start=\"0\" step=\"1\" count=\"4\">"
            "<texture path=\"caustic[frameId].png\" address=\"wrap\" " +
            std::string(TEXTURES) + "/></TextureSetAnimation></Animations></Resources>";
    ResourceManager::LoadResources(Element(text));
}

void AquariumTest::RegisterTankTemplates()
{
    // The names carry the tank type "1" set in SetUp.
    TemplateLib::RegisterTemplate("1 Background", Element(BACKGROUND));
    TemplateLib::RegisterTemplate("1 Comforts", Element(COMFORTS));
}

// Wraps the given attributes and children in a tank with fixed bounds and caustics. StoreContent's
// key is this receiver name with the tank number 1 in front.
std::string AquariumTest::TankXml(const std::string& attributes, const std::string& children)
{
    return "<ZOrderControl minZ=\"0.1\" minY=\"20\" maxY=\"400\" minX=\"10\" maxX=\"790\" invisibleMinX=\"100\" "
           "invisibleMaxX=\"700\" " +
           attributes +
           "><messageReceiver name=\"Aquarium bottom\"/>"
           "<caustica><animation animationId=\"caustic\"/>"
           "<causticBottom widthBottom=\"1000\" height=\"150\" light=\"200\"/>"
           "<causticTop offset=\"100\" widthTop=\"600\" widthBottom=\"400\" height=\"300\" light=\"120\"/>"
           "</caustica>" +
           children + "</ZOrderControl>";
}

// The document is kept in _documents because the tank is given only a weak pointer to its root.
// Dropping the document here would leave the tank's element dangling. The tank has no parent.
HardPointer<ZOrderControl> AquariumTest::MakeTank(const std::string& xml)
{
    HardPointer<XmlDocumentRead> document = Parse(xml);
    _documents.push_back(document);
    return HardPointer<ZOrderControl>(new ZOrderControl(WeakPointer<Control>(), document->GetRoot()));
}

void AquariumTest::StoreContent(const std::string& children)
{
    PermanentStorage::SetLocalXml("1 Aquarium bottom", Element("<ZOrderControlState>" + children + "</ZOrderControlState>"));
}

// Returns "(none)" when the name is not stored. Otherwise it lists the child names, adding ":id"
// when an id is set; for example <A id="x"/><B/> gives {"A:x", "B"}.
std::vector<std::string> AquariumTest::StoredContent(const std::string& name)
{
    std::vector<std::string> children;
    if (!PermanentStorage::IsLocalNameDefined(name)) {
        children.push_back("(none)");
        return children;
    }
    WeakPointer<XmlElement> root = PermanentStorage::GetLocalXml(name);
    for (WeakPointer<XmlElement> child = root->FindFirstChildElement(); child != NULL;
         child = child->FindNextElement()) {
        std::string id = child->GetStringAttributeOr("id", "");
        children.push_back(child->PeekName() + (id.empty() ? "" : ":" + id));
    }
    return children;
}

void AquariumTest::DrawFrame(ZOrderControl& tank)
{
    BeginFrame();
    tank.Draw();
    EndFrame();
}

// Each frame updates and then draws. A count of 3 with dt 0.1 gives three 0.1-second updates, each
// followed by a draw.
void AquariumTest::RunFrames(ZOrderControl& tank, int count, float dt)
{
    for (int i = 0; i < count; ++i) {
        tank.Update(dt);
        DrawFrame(tank);
    }
}

// The key is the tank number and the name, so "Feed" sets "1 Feed" to 1.
void AquariumTest::BuyComfort(const std::string& name) { PermanentStorage::SetLocalInt("1 " + name, 1); }

// Given "a/b", it unlinks child b of the root's child a. Given "b", find returns npos, npos + 1
// wraps to 0, and root's child b is unlinked. A missing element fails the expectation and leaves
// the text whole. The document is kept alive so the returned root stays valid.
WeakPointer<XmlElement> AquariumTest::ParseWithout(const std::string& file, const std::string& text,
    const std::string& path)
{
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText(file, text);
    _documents.push_back(document);
    WeakPointer<XmlElement> parent = document->GetRoot();
    const std::size_t slash = path.find('/');
    if (slash != std::string::npos) {
        parent = parent->FindChildElement(path.substr(0, slash));
    }
    const std::string name = path.substr(slash + 1);
    WeakPointer<XmlElement> element = parent != NULL ? parent->FindChildElement(name) : WeakPointer<XmlElement>();
    EXPECT_TRUE(element != NULL) << path << " is not in the text";
    if (element != NULL) {
        element->Unlink();
    }
    return document->GetRoot();
}

std::size_t AquariumTest::NamedAsMissing(const std::string& file, const std::string& control, const std::string& path)
{
    const std::size_t slash = path.find('/');
    const std::string owner = slash == std::string::npos ? control : control + ": \"" + path.substr(0, slash) + "\"";
    const std::string report =
        "Error: '" + file + "', line 1: " + owner + " has no element \"" + path.substr(slash + 1) + "\"";
    return checks::CountOf(testing_support::ReadLog(), HtmlLog::Escape(report));
}

// Ids come back in the order GetClients returns the clients, and each client is read as a
// TestTankControl.
std::vector<std::string> AquariumTest::ClientIds(const ZOrderControl& tank)
{
    std::vector<std::string> ids;
    for (const HardPointer<ZOrderClientControl>& client : tank.GetClients()) {
        ids.push_back(client.DynamicCast<TestTankControl>()->GetId());
    }
    return ids;
}

// Copies each channel into 8 bits and sets alpha to 255.
Rgba Opaque(const Rgb& c)
{
    return Rgba{static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g), static_cast<std::uint8_t>(c.b), 255};
}

} // namespace aquarium_test
