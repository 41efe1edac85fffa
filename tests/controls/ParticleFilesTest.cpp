// The particle files: XML and the binary form, their reports, and damaged
// binary files of every kind.

#include "EffectsTestSupport.h"

#include "Utilites/BinaryData.h"
#include "controls/EffectLibrary.h"
#include "controls/ParticleTextures.h"
#include "platform/MessageBox.h"
#include "render/LoadScreen.h"
#include "storage/PermanentStorage.h"

#include <climits>
#include <regex>
#include <string>
#include <vector>
#include <unistd.h>

using namespace effects_test;

namespace {

// Settings for an XML system. Angles are written in degrees and read as radians: 90 gives
// 1.5707964 and -45 gives -0.7853982.
const char* const SYSTEM_ATTRIBUTES =
    "texture=\"spark.png\" lifeInitial=\"1.5\" lifeVariation=\"0.25\" startTime=\"0.5\" linkedParticles=\"1\" "
    "additive=\"false\" orientParticles=\"true\" isVelocity=\"true\" isEqual=\"true\" emitterType=\"rect\" "
    "emitterAngle=\"90\" emitterRange=\"30\" emitterOrientation=\"-45\" rectWidth=\"40\" rectHeight=\"20\" "
    "isAnimation=\"true\" frameWidth=\"2\" frameHeight=\"1\" isScaledNonproportional=\"true\" "
    "isEqualCreateTime=\"true\" numOfParticles=\"12\"";

// A binary writer of the particle files, field by field.
class PbiWriter {
public:
    // Writes the binary particle format field by field, in the order the reader reads it, without
    // checking that the counts match what follows. The tests rely on that to write false counts.
    BinaryDataWriter out;

    // Only version 1 is read; version 2 is refused.
    void Header(int version, int effectCount)
    {
        out.WriteInt(version);
        out.WriteInt(effectCount);
    }

    void Effect(const std::string& name, int systemCount)
    {
        out.WriteString(name);
        out.WriteInt(systemCount);
    }

    // A system of 3 particles; "v" is a curve of keyCount keys, the others
    // value parameters.
    void System(int emitterType, int keyCount = 2)
    {
        // A system is written in this order: a name, a particle count of 3, five floats, six
        // flags, the picture, the emitter type, three whole angles, six floats, a flag, two whole
        // numbers and two flags, then every parameter by name. The test of the preferred binary
        // file checks what several of these become.
        out.WriteString("system");
        out.WriteInt(3);
        for (float f : {1.5f, 0.25f, 0.5f, 2.0f, 0.75f}) {
            out.WriteFloat(f);
        }
        for (bool b : {true, false, true, false, true, false}) {
            out.WriteBool(b);
        }
        out.WriteString("spark.png");
        out.WriteInt(emitterType);
        for (int degrees : {90, 30, -45}) {
            out.WriteInt(degrees);
        }
        for (float f : {10.0f, 40.0f, 20.0f, 30.0f, 15.0f, 2.0f}) {
            out.WriteFloat(f);
        }
        out.WriteBool(false);
        out.WriteInt(1);
        out.WriteInt(1);
        out.WriteBool(false);
        out.WriteBool(false);
        // Only PARAM_V is written as a curve: flag 1, a float, then keyCount keys of time, value
        // and 5. Each other parameter gets flag 0 and six floats, the first being its own index,
        // which is why PARAM_RED reads 6.0.
        for (int i = 0; i < PARAM_COUNT; ++i) {
            out.WriteString(GetParticleParamName(i));
            if (i == PARAM_V) {
                out.WriteInt(1);
                out.WriteFloat(0.0f);
                out.WriteInt(keyCount);
                for (int k = 0; k < keyCount; ++k) {
                    // Key times spread over 0 to 1: three keys give times 0, 0.5 and 1 with values
                    // 0, 100 and 200. A single key gets time 0.
                    out.WriteFloat(keyCount > 1 ? static_cast<float>(k) / (keyCount - 1) : 0.0f);
                    out.WriteFloat(100.0f * k);
                    out.WriteFloat(5.0f);
                }
            } else {
                out.WriteInt(0);
                for (float f : {static_cast<float>(i), 1.0f, 2.0f, 0.0f, 0.0f, 0.0f}) {
                    out.WriteFloat(f);
                }
            }
        }
    }

    // Because the check is an ASSERT, a failed save ends only this helper, not the calling test.
    void Save(const std::string& path) { ASSERT_TRUE(out.SaveToFile(path)); }
};

// Searching resumes one character past each match, so overlapping matches count: "aa" occurs twice
// in "aaa".
int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

class ParticleFilesTest : public EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        // Every turn of the load screen is counted, and the tests check how many pictures and
        // systems caused one.
        Core::SetLoadScreenHook([this] { ++_steps; });
        // The picture that SYSTEM_ATTRIBUTES and the binary systems name, in the particle folder.
        WritePicture("textures/Particles/spark.png", FlatPicture(4, 2, Rgba{255, 255, 255, 255}));
    }

    // The library's systems of an effect.
    const std::vector<ParticleSystem>& Systems(const std::string& effect)
    {
        return EffectLibrary::FindEffect(effect).GetSystems();
    }

    int _steps = 0;
};

TEST_F(ParticleFilesTest, AParticleSystemElementGivesEverySetting)
{
    // The second system has no name; it must not be stored under an empty one.
    WriteFile("fx.xml", std::string("<Particles><ParticleSystem name=\"all\" ") + SYSTEM_ATTRIBUTES +
                            "><Param name=\"size\" initial=\"3\" variation=\"1\" d=\"-1\" dVariation=\"0.5\" "
                            "d2=\"0.25\" d2Variation=\"0.125\"/></ParticleSystem>"
                            "<ParticleSystem numOfParticles=\"3\"/></Particles>");
    EffectLibrary::LoadParticleSystems("fx.xml");
    const ParticleSystem& system = EffectLibrary::FindParticleSystem("all");
    EXPECT_EQ(system.GetTextureName(), "textures/Particles/spark.png");
    EXPECT_EQ(system._lifeInitial, 1.5f);
    EXPECT_EQ(system._lifeVariation, 0.25f);
    EXPECT_EQ(system._startTime, 0.5f);
    EXPECT_TRUE(system._linkedParticles && system._orientParticles && system._isVelocity && system._isEqual);
    EXPECT_FALSE(system._additive);
    EXPECT_EQ(system._emitterType, EMITTER_RECT);
    // The 90 degrees were read as radians.
    EXPECT_FLOAT_EQ(system._emitterAngle, 1.5707964f);
    EXPECT_FLOAT_EQ(system._emitterOrientation, -0.7853982f);
    EXPECT_EQ(system._shapeSize1, 40.0f);
    EXPECT_EQ(system._shapeSize2, 20.0f);
    EXPECT_TRUE(system._isAnimation && system._isScaledNonproportional && system._isEqualCreateTime);
    EXPECT_EQ(system._frameWidth, 2);
    EXPECT_EQ(system.GetParticleCount(), 12);
    const ParticleParam& size = system._params[PARAM_SIZE];
    EXPECT_EQ(size.initial, 3.0f);
    EXPECT_EQ(size.dInitial, -1.0f);
    EXPECT_EQ(size.d2Variation, 0.125f);
    EXPECT_EQ(_steps, 2); // the picture and the one named system
    EXPECT_FALSE(EffectLibrary::HasParticleSystem(""));
}

TEST_F(ParticleFilesTest, ASecondDefinitionIsShownAndReadOverTheFirst)
{
    // a.xml and b.xml both define s; the third file does not exist.
    WriteFile("a.xml", "<P><ParticleSystem name=\"s\" lifeInitial=\"2\" numOfParticles=\"5\"/></P>");
    WriteFile("b.xml", "<P><ParticleSystem name=\"s\" startTime=\"1\"><Param name=\"x\" initial=\"4\"/>"
                       "</ParticleSystem></P>");
    EffectLibrary::LoadParticleSystems("a.xml");
    EffectLibrary::LoadParticleSystems("b.xml");
    EffectLibrary::LoadParticleSystems("missing.xml");
    // The second definition is shown once in a message box, and the missing file adds none.
    ASSERT_EQ(platform::RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::RecordedMessageBoxes()[0].text, "Particle system s already exist!");
    const ParticleSystem& system = EffectLibrary::FindParticleSystem("s");
    // The second file is read over the first: the first's life and count stay, and the second adds
    // its start time and its x value.
    EXPECT_EQ(system._lifeInitial, 2.0f);
    EXPECT_EQ(system._startTime, 1.0f);
    EXPECT_EQ(system.GetParticleCount(), 5);
    EXPECT_EQ(system._params[PARAM_X].initial, 4.0f);
    EXPECT_FALSE(checks::Logged("ERROR"));
}

TEST_F(ParticleFilesTest, EffectsOfTwoFilesAppendTheirSystems)
{
    WriteFile("one.xml", "<E><Effect name=\"fx\"><ParticleSystem numOfParticles=\"1\" bornTime=\"0.5\" "
                         "needStartDeadCounter=\"true\" deadCountTime=\"2\"/></Effect><Effect/></E>");
    WriteFile("two.xml", "<E><Effect name=\"fx\"><ParticleSystem numOfParticles=\"2\"/></Effect></E>");
    // The same effect name in two files appends the second file's systems instead of replacing the
    // first's.
    EffectLibrary::LoadEffects("one.xml");
    EffectLibrary::LoadEffects("two.xml");
    ASSERT_EQ(Systems("fx").size(), 2u);
    EXPECT_EQ(Systems("fx")[0]._bornTime, 0.5f);
    EXPECT_TRUE(Systems("fx")[0]._needStartDeadCounter);
    EXPECT_EQ(Systems("fx")[0]._deadCountTime, 2.0f);
    EXPECT_EQ(Systems("fx")[1].GetParticleCount(), 2);
    EXPECT_FALSE(Systems("fx")[1]._needStartDeadCounter);
}

TEST_F(ParticleFilesTest, TheReferenceFormCopiesLibrarySystemsAndShowsAMissingOneOnce)
{
    WriteFile("systems.xml", "<P><ParticleSystem name=\"known\" lifeInitial=\"3\" numOfParticles=\"7\"/></P>");
    // A system named in an Effect is a reference to the library, with extra attributes read over
    // the copy. "marker" outside any Effect is not among fx's systems.
    WriteFile("effects.xml", "<E><ParticleSystem name=\"marker\"/>"
                             "<Effect name=\"fx\"><ParticleSystem name=\"known\" bornTime=\"1\"/>"
                             "<ParticleSystem name=\"lost\"/><ParticleSystem name=\"lost\"/><ParticleSystem/>"
                             "</Effect></E>");
    EffectLibrary::LoadParticleSystems("systems.xml");
    EffectLibrary::LoadEffects("effects.xml");
    ASSERT_EQ(Systems("fx").size(), 4u);
    EXPECT_EQ(Systems("fx")[0].GetParticleCount(), 7);
    EXPECT_EQ(Systems("fx")[0]._bornTime, 1.0f);
    // The born time went into the effect's copy; the library's system keeps 0.
    EXPECT_EQ(EffectLibrary::FindParticleSystem("known")._bornTime, 0.0f);
    // A missing reference still leaves an empty system in the list. Named twice, it is shown in
    // only one message box.
    EXPECT_EQ(Systems("fx")[1].GetParticleCount(), 0);
    ASSERT_EQ(platform::RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::RecordedMessageBoxes()[0].text, "System lost not found!");
    EXPECT_TRUE(checks::Logged("System lost not found!"));
}

TEST_F(ParticleFilesTest, PictureNamesFollowTheParticleFolderRule)
{
    // [locale] is replaced from the stored "temp:locale" value.
    PermanentStorage::SetGlobalString("temp:locale", "de");
    // A bare name goes into the particle folder, while a name that already has a folder is kept as
    // it is.
    EXPECT_EQ(ParticleTextures::GetFullName("smoke.png"), "textures/Particles/smoke.png");
    EXPECT_EQ(ParticleTextures::GetFullName("textures/fx/smoke.png"), "textures/fx/smoke.png");
    // The backslash after the placeholder becomes a slash in the result.
    EXPECT_EQ(ParticleTextures::GetFullName("[locale]\\spark.png"), "textures/Particles/de/spark.png");
    // One picture per name, however many systems name it.
    ParticleSystem a;
    ParticleSystem b;
    a.SetTexture("spark.png");
    b.SetTexture("spark.png");
    // Both systems share one picture, loaded with a single step of the load screen.
    EXPECT_EQ(a.GetPicture(), b.GetPicture());
    EXPECT_EQ(_steps, 1);
}

TEST_F(ParticleFilesTest, TheBinaryFileBesideIsPreferredAndShortNamesAreRefused)
{
    // The binary file beside the named one, with the same stem and "pbi" in place of its
    // extension, is read instead of the named XML.
    WriteFile("fx.abc", "<E><Effect name=\"xml\"/></E>");
    PbiWriter pbi;
    pbi.Header(1, 1);
    pbi.Effect("binary", 1);
    pbi.System(EMITTER_ELLIPSE);
    pbi.Save(_folder + "fx.pbi");
    EffectLibrary::LoadEffects("fx.abc");
    EXPECT_TRUE(EffectLibrary::HasEffect("binary"));
    EXPECT_FALSE(EffectLibrary::HasEffect("xml"));
    const ParticleSystem& system = Systems("binary")[0];
    EXPECT_EQ(system._emitterType, EMITTER_ELLIPSE);
    EXPECT_EQ(system._shapeSize1, 30.0f);
    // The ellipse takes its sizes from the six floats of the system.
    EXPECT_EQ(system._shapeSize3, 2.0f);
    EXPECT_EQ(system._deadCountTime, 2.0f);
    EXPECT_EQ(system._bornTime, 0.75f);
    EXPECT_TRUE(system._needStartDeadCounter);
    EXPECT_TRUE(system._params[PARAM_V].isCurve);
    EXPECT_EQ(system._params[PARAM_V].keys[1].initial, 100.0f);
    EXPECT_EQ(system._params[PARAM_RED].initial, 6.0f);

    // FirstFailure returns the first failure logged while the lambda runs. "a.x" is too short to
    // have its extension swapped.
    EXPECT_EQ(checks::FirstFailure([] { EffectLibrary::LoadEffects("a.x"); }),
        "Assertion failed: filename.length() > 3");
    // With neither file present, the reader reports the name it was given.
    EXPECT_EQ(checks::FirstFailure([] { EffectLibrary::LoadEffects("none.xml"); }),
        "Error: Cannot find file \"none.xml\"");
}

TEST_F(ParticleFilesTest, AWrongVersionLoadsNothing)
{
    PbiWriter pbi;
    pbi.Header(2, 1);
    pbi.Effect("fx", 1);
    pbi.System(EMITTER_POINT);
    pbi.Save(_folder + "v2.pbi");
    // The binary file v2.pbi sits beside v2.xml and is refused for its version, leaving no effect.
    EXPECT_EQ(checks::FirstFailure([] { EffectLibrary::LoadEffects("v2.xml"); }),
        "Error: Unsupported binary effects version: 2");
    EXPECT_FALSE(EffectLibrary::HasEffect("fx"));
}

TEST_F(ParticleFilesTest, AnUnknownEmitterTypeKeepsThePoint)
{
    PbiWriter pbi;
    pbi.Header(1, 1);
    pbi.Effect("fx", 1);
    // Emitter type 7 is not a known type.
    pbi.System(7);
    pbi.Save(_folder + "seven.pbi");
    EffectLibrary::LoadEffects("seven.xml");
    EXPECT_TRUE(checks::LoggedReport("Error: Unknown emitter type7"));
    ASSERT_EQ(Systems("fx").size(), 1u);
    // The system is kept as a point, and the shape sizes written in the file are not kept.
    EXPECT_EQ(Systems("fx")[0]._emitterType, EMITTER_POINT);
    EXPECT_EQ(Systems("fx")[0]._shapeSize1, 0.0f);
}

TEST_F(ParticleFilesTest, CountsBeyondTheFileAreRefusedAndWhatCameBeforeStays)
{
    PbiWriter huge;
    // The effect count is compared with the bytes left in the file before anything is read, so
    // nothing of fx loads.
    huge.Header(1, INT_MAX);
    huge.Effect("fx", 1);
    huge.System(EMITTER_POINT);
    huge.Save(_folder + "huge.pbi");
    EffectLibrary::LoadEffects("huge.xml");
    EXPECT_TRUE(checks::Logged("effect count 2147483647 is more than the rest of the file holds"));
    EXPECT_FALSE(EffectLibrary::HasEffect("fx"));

    PbiWriter systems;
    systems.Header(1, 2);
    systems.Effect("first", 1);
    systems.System(EMITTER_LINE);
    // The count is refused only at the second effect; the first effect, read before it, stays.
    systems.Effect("second", INT_MAX);
    systems.System(EMITTER_LINE);
    systems.Save(_folder + "systems.pbi");
    EffectLibrary::LoadEffects("systems.xml");
    EXPECT_TRUE(checks::Logged("particle system count 2147483647 is more than the rest of the file holds"));
    EXPECT_EQ(Systems("first").size(), 1u);
    EXPECT_FALSE(EffectLibrary::HasEffect("second"));
}

TEST_F(ParticleFilesTest, ACurveOfOneKeyInABinaryFileStaysAValue)
{
    PbiWriter pbi;
    pbi.Header(1, 1);
    pbi.Effect("fx", 2);
    // A curve of one key is refused by the assertion and the parameter stays a value. The next
    // system's three keys are read as a curve.
    pbi.System(EMITTER_POINT, 1);
    pbi.System(EMITTER_POINT, 3);
    pbi.Save(_folder + "short.pbi");
    EffectLibrary::LoadEffects("short.xml");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: size >= 2"));
    ASSERT_EQ(Systems("fx").size(), 2u);
    EXPECT_FALSE(Systems("fx")[0]._params[PARAM_V].isCurve);
    EXPECT_TRUE(Systems("fx")[1]._params[PARAM_V].isCurve);
    EXPECT_EQ(Systems("fx")[1]._params[PARAM_V].keys.size(), 3u);
}

// Every cut of a good file: only the reader's reports, nothing read past
// the end, the whole records before the cut kept.
void ExpectEveryCutStopsCleanly(const std::string& folder, const std::string& bytes, std::size_t allSystems)
{
    // previousSystems holds the count of the previous, shorter cut; a longer cut must keep at
    // least as many systems.
    std::size_t previousSystems = 0;
    // The cut runs from 0 bytes up to one byte short of the whole file, so every length fails
    // somewhere.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        // The library is cleared each time, so only this cut's systems are counted.
        EffectLibrary::Clear();
        testing_support::ClearLog();
        image_test_files::Write(folder + "cut.pbi", bytes.substr(0, length));
        EffectLibrary::LoadEffects(folder + "cut.xml");
        std::string log = testing_support::ReadLog();
        // The log escapes angle brackets (&lt;, &gt;), so the expected reader messages are matched
        // in that form.
        int reports = Count(log, "ERROR");
        EXPECT_GE(reports, 1) << length;
        // A check that keeps failing ends with the line that leaves the
        // rest out (its own reports are among those above).
        EXPECT_EQ(reports, Count(log, "ptr + sizeof(value) &lt;= data.size()") +
                               Count(log, "ptr + size &lt;= data.size()") + Count(log, "size &gt; 0") +
                               Count(log, "is more than the rest of the file holds") +
                               Count(log, "keeps failing: its further failures are left out of the log"))
            << length << log;
        std::size_t systems = 0;
        // The names cover both callers: a and b written here, and coin_burst from the game.
        for (const char* effect : {"a", "b", "coin_burst"}) {
            systems += EffectLibrary::HasEffect(effect) ? EffectLibrary::FindEffect(effect).GetSystems().size() : 0;
        }
        EXPECT_GE(systems, previousSystems) << length;
        // A cut file never yields every system.
        EXPECT_LT(systems, allSystems) << length;
        previousSystems = systems;
    }
}

TEST_F(ParticleFilesTest, EveryTruncationStopsAtTheFirstFailedRead)
{
    PbiWriter pbi;
    pbi.Header(1, 2);
    pbi.Effect("a", 2);
    pbi.System(EMITTER_RECT);
    pbi.System(EMITTER_LINE);
    pbi.Effect("b", 1);
    pbi.System(EMITTER_ELLIPSE);
    // The whole file loads all three systems, which shows that the failures come from the cuts
    // alone.
    const std::vector<unsigned char>& bytes = pbi.out.GetBytes();
    ExpectEveryCutStopsCleanly(_folder, std::string(bytes.begin(), bytes.end()), 3);
    EffectLibrary::Clear();
    image_test_files::Write(_folder + "cut.pbi", std::string(bytes.begin(), bytes.end()));
    EffectLibrary::LoadEffects(_folder + "cut.xml");
    EXPECT_EQ(Systems("a").size() + Systems("b").size(), 3u);
}

// The game's binary effects file, converted from its XML file by the data
// generator: both load to the same systems, and every cut of it is refused
// cleanly.
TEST_F(ParticleFilesTest, TheGamesBinaryEffectsMatchTheirXml)
{
    const std::string data = GAME_DATA_FOLDER;
    // The game's paths are relative, so the working folder is set to the data folder.
    ASSERT_EQ(::chdir(data.c_str()), 0);
    // The XML is copied to the test folder where no .pbi sits beside it, so it is read as XML. The
    // same name in the data folder reads the binary file.
    testing_support::WriteFile(_folder + "burst.xml", testing_support::ReadFile(data + "particles/burst.xml"));
    EffectLibrary::LoadEffects(_folder + "burst.xml");
    // Copied, because the library is cleared before the binary read.
    std::vector<ParticleSystem> fromXml = Systems("coin_burst");
    EffectLibrary::Clear();
    EffectLibrary::LoadEffects("particles/burst.xml");
    const std::vector<ParticleSystem>& fromBinary = Systems("coin_burst");
    ASSERT_EQ(fromXml.size(), 2u);
    ASSERT_EQ(fromBinary.size(), fromXml.size());
    for (std::size_t i = 0; i < fromXml.size(); ++i) {
        EXPECT_TRUE(fromBinary[i].HasSameSettings(fromXml[i])) << i;
        ASSERT_NE(fromBinary[i].GetPicture(), nullptr);
        EXPECT_GT(fromBinary[i].GetPicture()->width, 1);
    }
    EXPECT_FALSE(checks::Logged("ERROR"));
    // Cuts of the game's binary file must also fail with the reader's reports alone; it holds 2
    // systems.
    ExpectEveryCutStopsCleanly(_folder, testing_support::ReadFile(data + "particles/burst.pbi"), 2);
}

// The game's particle files read without a report, in the order the start
// script reads them.
TEST_F(ParticleFilesTest, TheGamesParticleFilesLoadCleanly)
{
    const std::string data = GAME_DATA_FOLDER;
    ASSERT_EQ(::chdir(data.c_str()), 0);
    // effects.xml is read once for its library systems and again for its effects.
    EffectLibrary::LoadParticleSystems("particles/particles.xml");
    EffectLibrary::LoadParticleSystems("particles/effects.xml");
    EffectLibrary::LoadEffects("particles/effects.xml");
    EffectLibrary::LoadEffects("particles/burst.xml");
    for (const char* effect : {"welcome", "ambient", "bubble_trail", "coin_burst"}) {
        EXPECT_TRUE(EffectLibrary::HasEffect(effect)) << effect;
    }
    // "welcome" is expected to end and "ambient" not.
    EXPECT_TRUE(EffectLibrary::IsEffectFinite("welcome"));
    EXPECT_FALSE(EffectLibrary::IsEffectFinite("ambient"));
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
    EXPECT_FALSE(checks::Logged("ERROR"));
    // A turn of the load screen per picture (4), library system (6) and
    // system of an effect (14).
    EXPECT_EQ(_steps, 24);
}

// Every effect of the game's files, read as the start script reads them,
// has particles to show and a picture for them: an effect whose systems came
// out empty (a file read in the wrong form, say) ends in its first frame and
// is never seen.
TEST_F(ParticleFilesTest, EveryEffectOfTheGameHasParticlesWithAPicture)
{
    const std::string data = GAME_DATA_FOLDER;
    ASSERT_EQ(::chdir(data.c_str()), 0);
    EffectLibrary::LoadParticleSystems("particles/particles.xml");
    EffectLibrary::LoadParticleSystems("particles/effects.xml");
    // Effect names are taken from the file text itself, so every effect written in it is checked,
    // not a fixed list.
    const std::regex effectName("<Effect name=\"([^\"]+)\"");
    int effects = 0;
    for (const char* file : {"effects.xml", "burst.xml", "fish_effects.xml", "plant_effects.xml", "field.xml"}) {
        const std::string path = std::string("particles/") + file;
        // Each file is loaded before its names are checked, with the library systems already read.
        EffectLibrary::LoadEffects(path);
        const std::string text = testing_support::ReadFile(data + path);
        for (std::sregex_iterator it(text.begin(), text.end(), effectName), end; it != end; ++it) {
            const std::string name = (*it)[1];
            ++effects;
            const std::vector<ParticleSystem>& systems = Systems(name);
            EXPECT_FALSE(systems.empty()) << file << ": " << name;
            for (std::size_t i = 0; i < systems.size(); ++i) {
                // An effect is counted only if each of its systems has particles and a picture
                // wider than one pixel.
                EXPECT_GT(systems[i].GetParticleCount(), 0) << file << ": " << name << " system " << i;
                EXPECT_TRUE(systems[i].GetPicture() != nullptr && systems[i].GetPicture()->width > 1)
                    << file << ": " << name << " system " << i;
            }
        }
    }
    // The count shows that the pattern matched the files at all.
    EXPECT_GT(effects, 20);
    EXPECT_FALSE(checks::Logged("ERROR"));
}

} // namespace
