#pragma once

// The aquarium under test: the effects fixture with its render device, the
// resource sections and the aquarium's classes registered, the sound system
// over a recording device, and a small tank of the game's shape in the
// test's folder: pictures (a wall of two colours, a lit and a dark patch, a
// white square, four caustic frames), their resources, the templates
// "1 Background" and "1 Comforts", "all_fishes.s" and a player "Tester"
// whose "Current Tank" is "1" of type "1".
//
// "TestTankControl" is a tank client registered for the tests: a solid square
// of "size" ("colour", "depth" 0..1) at its position, saved as its own
// element; "leave" true makes it ask the tank to remove it at its update.

#include "EffectsTestSupport.h"
#include "RecordingAudioDevice.h"

#include "aquarium/ZOrderControl.h"

#include <memory>
#include <string>
#include <vector>

namespace aquarium_test {

using texture_test::Rgb;

class TestTankControl : public ZOrderClientControl {
public:
    TestTankControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~TestTankControl() override;

    void OnMouseDown(const WeakPointer<MouseDownEvent>&) override {}
    void OnMouseUp(const WeakPointer<MouseUpEvent>&) override {}
    void OnMouseMove(const WeakPointer<MouseMoveEvent>&) override {}
    void Draw() override;
    void Update(float dt) override;

    HardPointer<XmlElement> SaveState() override;
    std::string GetControlTemplateName() override { return _templateName; }
    float GetDepth() override { return _depth; }
    float GetX() override { return static_cast<float>(_x); }
    float GetY() override { return static_cast<float>(_y); }
    float GetWidth() override { return static_cast<float>(_size); }
    float GetHeight() override { return static_cast<float>(_size); }
    bool HandleCommand(const std::string& command) override;

    const std::string& GetId() const { return _id; }
    // Every command received, in order.
    std::vector<std::string> _commands;
    int _updates;

    // The live test clients by id.
    static std::vector<TestTankControl*>& Live();

private:
    HardPointer<XmlElement> _element;
    std::string _id;
    std::string _templateName;
    float _depth;
    int _size;
    Color _colour;
    bool _leave;
};

// The element of a test client.
std::string ClientXml(const std::string& id, float depth, int x = 0, int y = 0, const std::string& colour = "#ff0000",
    int size = 40, const std::string& templateName = "GuppyControlTemplate");

class AquariumTest : public effects_test::EffectsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The tank element with these extra attributes and children.
    static std::string TankXml(const std::string& attributes = "", const std::string& children = "");
    // A tank built from the element (held by the test until released).
    HardPointer<ZOrderControl> MakeTank(const std::string& xml = TankXml());
    // The player's stored content of tank "1".
    void StoreContent(const std::string& children);
    // The children of the stored variable, "<element name>:<id>" (":<id>"
    // only when the child has one); "(none)" when the variable is missing.
    std::vector<std::string> StoredContent(const std::string& name = "1 Aquarium bottom");
    // Frames of dt: update, then draw over black.
    void RunFrames(ZOrderControl& tank, int count, float dt = 0.05f);
    void DrawFrame(ZOrderControl& tank);
    // The clients' ids in client order.
    static std::vector<std::string> ClientIds(const ZOrderControl& tank);
    // Sets the player's level of a comfort of tank "1" ("Feed", "Medic").
    static void BuyComfort(const std::string& name);
    // The root of the text read as the file of that name, with the first
    // element at the path ("flash", or one level down: "caustica/animation")
    // taken out: a data file that lacks a setting (held by the test).
    WeakPointer<XmlElement> ParseWithout(const std::string& file, const std::string& text, const std::string& path);
    // How often the log names the element at the path as missing below the
    // control, all of it on line 1 of the file.
    static std::size_t NamedAsMissing(const std::string& file, const std::string& control, const std::string& path);

    std::shared_ptr<sound_testing::RecordingAudioDevice::Record> _sound;

private:
    void WriteTankPictures();
    // The comforts' pictures and effects.
    void WriteComfortPictures();
    void LoadTankResources();
    void RegisterTankTemplates();
    std::vector<HardPointer<XmlDocumentRead>> _documents;
};

// The colours of the pictures.
const texture_test::Rgb WALL{90, 60, 30};
const texture_test::Rgb SAND{200, 180, 120};
const texture_test::Rgb LIT{240, 220, 40};
const texture_test::Rgb DARK{20, 30, 90};
// Where the wall, the sand band and the light-dependent patch lie.
const int SAND_TOP = 60;
// The flat colours of the comforts' test pictures.
const texture_test::Rgb COMFORT_BOX{200, 60, 160};
const texture_test::Rgb COMFORT_PILL{250, 250, 80};
const int PATCH_X = 300;
const int PATCH_Y = 180;

// The settings of the test pictures' textures: uploaded at once from a
// preloaded file and drawn without filtering, so that a pixel read back is
// the picture's own.
constexpr const char* TEXTURES = "upload=\"always\" storage=\"disk-preload\" filter=\"point\"";

// The colour at full opacity.
image_test_files::Rgba Opaque(const Rgb& c);

} // namespace aquarium_test
