// The particle engine without a device: births, lives, parameters, shapes,
// frames and the steps of velocity mode.

#include "EffectsTestSupport.h"

#include "Utilites/Math.h"
#include "Utilites/Random.h"
#include "controls/EffectLibrary.h"
#include "controls/ParticleSystem.h"
#include "xml/XmlElement.h"

#include <cmath>

using namespace effects_test;

namespace {

// The random generator at a fixed number (0 .. 32767) while it lives.
class FixedRandom {
public:
    // Stores the value first so the installed source returns it from its first call, then keeps
    // whatever source was active so the destructor can put it back.
    explicit FixedRandom(int value)
    {
        Value() = value;
        // The lambda captures nothing and reads the function-local static through Value(), so the
        // value can be changed while the source stays installed.
        _previous = Math::SetRandomSource([] { return Value(); });
    }
    // Restoring here means a FixedRandom on the stack fixes the draws only inside its own scope;
    // nested instances restore in reverse order.
    ~FixedRandom() { Math::SetRandomSource(_previous); }

    static int& Value()
    {
        // Shared by every FixedRandom, so the latest constructor's value wins until its destructor
        // runs.
        static int value = 0;
        return value;
    }

private:
    Math::RandomSource _previous;
};

class ParticleSystemTest : public EffectsTest {
protected:
    // Wraps the attributes and optional Param children in one ParticleSystem element and reads it
    // into a fresh system, so each test describes a system as a single line of markup.
    ParticleSystem Read(const std::string& attributes, const std::string& params = "")
    {
        HardPointer<XmlElement> xe = Element("<ParticleSystem " + attributes + ">" + params + "</ParticleSystem>");
        ParticleSystem system;
        ReadParticleSystem(xe, system);
        return system;
    }
};

TEST_F(ParticleSystemTest, EvenlySpacedFirstBirthsSpanTheStartTime)
{
    // Five births over a start time of 2 give ages that step by 2 / (5 - 1) = 0.5, from 0 down to
    // -2.
    ParticleSystem system = Read("startTime=\"2\" isEqualCreateTime=\"true\" numOfParticles=\"5\" lifeInitial=\"10\"");
    system.Reset();
    std::vector<float> ages;
    for (const Particle& particle : system.GetParticles()) {
        ages.push_back(particle.age);
    }
    EXPECT_EQ(ages, (std::vector<float>{0.0f, -0.5f, -1.0f, -1.5f, -2.0f}));
}

TEST_F(ParticleSystemTest, APoolHoldsAtMostThreeHundredParticles)
{
    // 500 is held to 300 and -3 to 0; with no numOfParticles at all the pool is expected to be
    // empty.
    EXPECT_EQ(Read("numOfParticles=\"500\"").GetParticleCount(), 300);
    EXPECT_EQ(Read("numOfParticles=\"-3\"").GetParticleCount(), 0);
    EXPECT_EQ(Read("lifeInitial=\"1\"").GetParticleCount(), 0);
}

TEST_F(ParticleSystemTest, ALifeIsNeverShorterThanATenThousandthOfASecond)
{
    ParticleSystem system = Read("numOfParticles=\"3\" lifeInitial=\"0\"");
    system.Reset();
    for (const Particle& particle : system.GetParticles()) {
        // A lifeInitial of 0 is raised to MIN_LIFE instead of giving particles that die the moment
        // they are born.
        EXPECT_EQ(particle.life, ParticleSystem::MIN_LIFE);
    }
    // A rebirth with a life too short keeps the particle as it was: only the
    // life is set and the age starts over.
    system.Advance(0.00015f);
    for (const Particle& particle : system.GetParticles()) {
        EXPECT_EQ(particle.life, ParticleSystem::MIN_LIFE);
        EXPECT_TRUE(particle.alive);
    }
}

TEST_F(ParticleSystemTest, EqualDirectionsSpreadOverTheRangeShortOfItsEnd)
{
    // With a range of 90 around 90 degrees, four directions start at 90 - 45 = 45 and step by 90 /
    // 4 = 22.5, so the last is 112.5 and the end of the range, 135, is never used.
    ParticleSystem system = Read("numOfParticles=\"4\" isEqual=\"true\" emitterAngle=\"90\" emitterRange=\"90\" "
                                 "lifeInitial=\"5\"");
    system.Reset();
    std::vector<float> degrees;
    for (const Particle& particle : system.GetParticles()) {
        // Turns radians into degrees and rounds to one decimal so float error does not break the
        // exact comparison.
        degrees.push_back(std::round(particle.direction * 360.0f / 6.2831855f * 10.0f) / 10.0f);
    }
    EXPECT_EQ(degrees, (std::vector<float>{45.0f, 67.5f, 90.0f, 112.5f}));
}

TEST_F(ParticleSystemTest, AVariationBelowOneThousandthIsNoRange)
{
    // A size variation of 0.0005 falls below the threshold and gives exactly 7, while the red
    // variation of 50 gives values in [50, 150).
    ParticleSystem system = Read("numOfParticles=\"20\" lifeInitial=\"5\"",
        "<Param name=\"size\" initial=\"7\" variation=\"0.0005\"/>"
        "<Param name=\"red\" initial=\"100\" variation=\"50\"/>");
    system.Reset();
    bool redVaries = false;
    for (const Particle& particle : system.GetParticles()) {
        EXPECT_EQ(particle.params[PARAM_SIZE].value, 7.0f);
        // Over twenty particles at least one red value is expected to differ from the first, which
        // shows the range is really drawn.
        redVaries = redVaries || particle.params[PARAM_RED].value != system.GetParticles()[0].params[PARAM_RED].value;
        EXPECT_GE(particle.params[PARAM_RED].value, 50.0f);
        EXPECT_LT(particle.params[PARAM_RED].value, 150.0f);
    }
    EXPECT_TRUE(redVaries);
}

TEST_F(ParticleSystemTest, AnglesAreReadInDegreesAndHeldInRadians)
{
    ParticleSystem system = Read("numOfParticles=\"1\" lifeInitial=\"5\" emitterOrientation=\"180\"",
        "<Param name=\"angle\" initial=\"90\"/><Param name=\"spin\" initial=\"-45\"/>");
    // 180 degrees becomes pi, 90 becomes pi / 2 and -45 becomes -pi / 4.
    EXPECT_FLOAT_EQ(system._emitterOrientation, 3.1415927f);
    system.Reset();
    const Particle& particle = system.GetParticles()[0];
    EXPECT_FLOAT_EQ(particle.params[PARAM_ANGLE].value, 1.5707963f);
    EXPECT_FLOAT_EQ(particle.params[PARAM_SPIN].value, -0.7853982f);
}

TEST_F(ParticleSystemTest, AnOffsetKeyContinuesFromThePreviousDrawnValue)
{
    // Every draw of random(lo, hi) gives lo + (hi - lo - 0.001) x 0.5.
    FixedRandom half(16384);
    // 16384 / 32767 is slightly above one half, so the expected values are worked out with this
    // exact ratio.
    float r = 16384.0f / 32767.0f;
    ParticleSystem system = Read("numOfParticles=\"1\" lifeInitial=\"1\"",
        "<Param name=\"x\"><spline>"
        "<key time=\"0\" initial=\"10\" variation=\"2\"/>"
        "<key time=\"0.5\" initial=\"0\" offset=\"true\"/>"
        "<key time=\"1\"/>"
        "</spline></Param>");
    system.Reset();
    // The first key draws from 10 - 2 to 10 + 2, so its value is 8 + r x (4 - 0.001).
    float first = 8.0f + r * (4.0f - 0.001f);
    // The offset key adds a draw from -2 to 2 to the value drawn before it rather than to its own
    // initial of 0.
    float second = first + (-2.0f + r * (4.0f - 0.001f));
    // The key without attributes takes the offset and the variation of the key before it, so it
    // adds one more draw from -2 to 2.
    float third = second + (-2.0f + r * (4.0f - 0.001f));
    const Particle& particle = system.GetParticles()[0];
    ASSERT_EQ(particle.curves.size(), 1u);
    const std::vector<ParamSpline::Key>& keys = particle.curves[0].GetKeys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_FLOAT_EQ(keys[0].value, first);
    EXPECT_FLOAT_EQ(keys[1].value, second);
    EXPECT_FLOAT_EQ(keys[2].value, third);
    // At age 0 the particle's x equals the value of the first key.
    EXPECT_FLOAT_EQ(particle.params[PARAM_X].value, first);
}

TEST_F(ParticleSystemTest, KeysWithoutTimesAreSpreadEvenly)
{
    ParticleSystem system = Read("numOfParticles=\"1\"",
        "<Param name=\"alpha\"><spline><key initial=\"0\" variation=\"0\"/><key/><key/><key/><key/></spline></Param>");
    const std::vector<ParticleParam::Key>& keys = system._params[PARAM_ALPHA].keys;
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[1].time, 0.25f);
    EXPECT_EQ(keys[4].time, 1.0f);
}

TEST_F(ParticleSystemTest, ACurveOfOneKeyIsReportedAndStaysAValue)
{
    ParticleSystem system = Read("numOfParticles=\"2\" lifeInitial=\"1\"",
        "<Param name=\"size\" initial=\"4\"><spline><key initial=\"9\" variation=\"0\"/></spline></Param>");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: size >= 2"));
    EXPECT_FALSE(system._params[PARAM_SIZE].isCurve);
    system.Reset();
    EXPECT_EQ(system.GetParticles()[0].params[PARAM_SIZE].value, 4.0f);
}

TEST_F(ParticleSystemTest, VelocityModeMovesInStepsOfFiveThousandths)
{
    // Speed 100 and a size change of 1 per second, so a step of 0.0167 should move x by 1.67 and
    // grow the size to 1.0167.
    ParticleSystem system = Read("numOfParticles=\"1\" lifeInitial=\"10\" isVelocity=\"true\"",
        "<Param name=\"v\" initial=\"100\"/><Param name=\"size\" initial=\"1\" d=\"1\"/>");
    system.Reset();
    // 0.0167 is three whole steps of 0.005 and a remainder of 0.0017; the expected values show the
    // remainder is applied too.
    system.Advance(0.0167f);
    const Particle& particle = system.GetParticles()[0];
    // The direction is drawn from [-0.001, 0] radians even without a range.
    EXPECT_NEAR(particle.motionX, 1.67f, 1e-4);
    // A direction of up to 0.001 radians below the axis moves y by at most about 1.67 x 0.001,
    // within the 2e-3 tolerance.
    EXPECT_NEAR(particle.motionY, 0.0f, 2e-3);
    EXPECT_NEAR(system.GetTime(), 0.0167f, 1e-6);
    EXPECT_NEAR(particle.params[PARAM_SIZE].value, 1.0167f, 1e-5);
}

TEST_F(ParticleSystemTest, AStoppedSystemCountsTheDeathsOfItsLiveParticles)
{
    // Every particle lives one second, so after 0.5 + 0.4 seconds none has died, and after another
    // 0.2 all four have.
    ParticleSystem system = Read("numOfParticles=\"4\" lifeInitial=\"1\"");
    system.Reset();
    system.Advance(0.5f);
    system.StopEmitting();
    system.Advance(0.4f);
    EXPECT_EQ(system.GetDeathCount(), 0);
    system.Advance(0.2f);
    EXPECT_EQ(system.GetDeathCount(), 4);
    for (const Particle& particle : system.GetParticles()) {
        EXPECT_FALSE(particle.alive);
    }
    // Once stopped, dead particles are not born again, so later steps add no deaths.
    system.Advance(2.0f);
    EXPECT_EQ(system.GetDeathCount(), 4);
}

TEST_F(ParticleSystemTest, ShapesPlaceTheBirthsOnTheEmitter)
{
    // A line of length 100 turned by 90 degrees lies along y, so births have x near 0 and y within
    // half the length.
    ParticleSystem line = Read("numOfParticles=\"50\" lifeInitial=\"5\" emitterType=\"line\" lineLength=\"100\" "
                               "emitterOrientation=\"90\"");
    // An ellipse with thickness 0 places births on its rim; lineLength does not apply to this
    // shape, and the first shape size takes the horizontal radius.
    ParticleSystem ring = Read("numOfParticles=\"50\" lifeInitial=\"5\" emitterType=\"ellipse\" ellipseRHor=\"40\" "
                               "ellipseRVert=\"20\" ellipseThickness=\"0\" lineLength=\"7\"");
    line.Reset();
    ring.Reset();
    EXPECT_EQ(ring._shapeSize1, 40.0f);
    for (const Particle& particle : line.GetParticles()) {
        EXPECT_NEAR(particle.spawnX, 0.0f, 1e-3);
        EXPECT_LE(std::fabs(particle.spawnY), 50.0f);
    }
    for (const Particle& particle : ring.GetParticles()) {
        float x = particle.spawnX / 40.0f;
        float y = particle.spawnY / 20.0f;
        // Dividing each coordinate by its radius puts a point on the rim at distance 1 from the
        // centre.
        EXPECT_NEAR(x * x + y * y, 1.0f, 1e-3);
    }
}

TEST_F(ParticleSystemTest, FramesRunAtTheirRateAndAHugeRateEndsAtOnce)
{
    // A 4 x 2 picture cut into 1 x 1 frames gives eight frames, numbered 0 to 7.
    WritePicture("textures/Particles/sheet.png", FlatPicture(4, 2, Rgba{255, 255, 255, 255}));
    ParticleSystem system = Read("numOfParticles=\"1\" lifeInitial=\"100\" texture=\"sheet.png\" "
                                 "isAnimation=\"true\" frameWidth=\"1\" frameHeight=\"1\"",
        "<Param name=\"fps\" initial=\"10\"/>");
    system.Reset();
    int first = system.GetParticles()[0].currentFrame;
    EXPECT_EQ(system.GetParticles()[0].lastFrame, 7);
    system.Advance(0.25f);
    // At 10 frames a second, 0.25 seconds is 2.5 frames; two whole frames are taken, wrapping past
    // the last frame.
    EXPECT_EQ(system.GetParticles()[0].currentFrame, (first + 2) % 8);

    ParticleSystem racing = Read("numOfParticles=\"1\" lifeInitial=\"100\" texture=\"sheet.png\" "
                                 "isAnimation=\"true\" frameWidth=\"1\" frameHeight=\"1\"",
        "<Param name=\"fps\" initial=\"1e30\"/>");
    racing.Reset();
    racing.Advance(1.0f);
    int frame = racing.GetParticles()[0].currentFrame;
    EXPECT_GE(frame, 0);
    EXPECT_LE(frame, 7);
}

TEST_F(ParticleSystemTest, ASystemWithoutAnimationOrPictureHasOneFrame)
{
    // With no texture and no animation, even a zero width and a negative height leave exactly one
    // frame.
    ParticleSystem system = Read("numOfParticles=\"2\" lifeInitial=\"1\" frameWidth=\"0\" frameHeight=\"-4\"");
    system.Reset();
    system.Advance(0.5f);
    for (const Particle& particle : system.GetParticles()) {
        EXPECT_EQ(particle.lastFrame, 0);
        EXPECT_EQ(particle.currentFrame, 0);
    }
}

} // namespace
