/*
 * Tests the storage-backed variable wrappers against a two-player store that the fixture loads.
 * Each wrapper is read through Get. IsChanged is true before the first Get, and afterwards
 * whenever the stored value differs from the one last read, whether it changed through Set, a
 * direct PermanentStorage write or a switch of active player. An absent name with a default gets
 * that default written into storage, while a wrapper without a default reports the missing name
 * when it is read.
 */
#include "StorageFixture.h"

#include "storage/PermanentVariable.h"

using storage_testing::StorageTest;
using testing_support::ClearLog;
using testing_support::ReadLog;

class PermanentVariableTest : public StorageTest {
protected:
    // Anna (active, no Score) and Ben (Score 9).
    void SetUp() override
    {
        StorageTest::SetUp();
        WriteStorage("<Storage><Globals>" + VariableXml("isCursorCustom", "bool", "true") +
                     "</Globals><Player name=\"Anna\"/><Player name=\"Ben\">" + VariableXml("Score", "int", "9") +
                     "</Player><ActivePlayer name=\"Anna\"/></Storage>");
        PermanentStorage::Load();
    }
};

TEST_F(PermanentVariableTest, LocalVariableFollowsItsValueAndThePlayer)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    {
        // Anna has no Score, so the default 5 is expected to be written into her profile, as
        // GetLocalInt then shows.
        HardPointer<Variable<int>> score(new PermanentVariableOrDef<Local, int>("Score", 5));
        EXPECT_TRUE(score->IsChanged());
        EXPECT_EQ(score->Get(), 5);
        EXPECT_EQ(PermanentStorage::GetLocalInt("Score"), 5);
        EXPECT_FALSE(score->IsChanged());

        // An equal value writes nothing; a new one is stored and seen as a change.
        score->Set(5);
        EXPECT_FALSE(score->IsChanged());
        score->Set(6);
        EXPECT_TRUE(score->IsChanged());
        EXPECT_EQ(score->Get(), 6);

        // Another writer of the same name.
        PermanentStorage::SetLocalInt("Score", 7);
        EXPECT_TRUE(score->IsChanged());
        EXPECT_EQ(score->Get(), 7);
        PermanentStorage::SetLocalInt("Score", 7);
        EXPECT_FALSE(score->IsChanged());

        // Ben already stores 9, so the default is not applied, and the switch alone marks a
        // change.
        PermanentStorage::SetActivePlayer("Ben");
        EXPECT_TRUE(score->IsChanged());
        EXPECT_EQ(score->Get(), 9);
        EXPECT_FALSE(score->IsChanged());
    }
    EXPECT_EQ(ReadLog(), "");
    // The block has ended, so score is gone before Shutdown, which is expected to succeed with
    // nothing logged.
    EXPECT_TRUE(PermanentStorage::Shutdown());
    EXPECT_EQ(ReadLog(), "");
}

TEST_F(PermanentVariableTest, MissingVariableIsReportedAndNotListenedTo)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    HardPointer<Variable<bool>> flag(new PermanentVariable<Global, bool>("missing"));
    EXPECT_TRUE(flag->IsChanged());
    EXPECT_EQ(ReadLog(), "");
    // The error is logged on Get, not at construction, and Get falls back to false.
    EXPECT_FALSE(flag->Get());
    EXPECT_TRUE(checks::Logged("Error: Bool variable missing does not exist"));
    ClearLog();
    // Releasing the wrapper is expected to log nothing.
    flag = nullptr;
    EXPECT_EQ(ReadLog(), "");
}

TEST_F(PermanentVariableTest, VariableOutlivingTheStoreLeavesNothingBehind)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    HardPointer<Variable<float>> volume(new PermanentVariableOrDef<Global, float>("Volume", 0.5f));
    EXPECT_FLOAT_EQ(volume->Get(), 0.5f);
    EXPECT_TRUE(PermanentStorage::Shutdown());
    volume = nullptr;
    EXPECT_EQ(ReadLog(), "");
}

TEST_F(PermanentVariableTest, GlobalLocalSettingKeepsPlayerAndGlobalInStep)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    // Anna has no local value, so the global true is read and copied into her profile.
    HardPointer<Variable<bool>> cursor(new PermanentGlobalLocalVariable<bool>("isCursorCustom"));
    EXPECT_TRUE(cursor->Get());
    EXPECT_TRUE(PermanentStorage::GetLocalBool("isCursorCustom"));

    // Ben's own value wins and becomes the global one.
    PermanentStorage::SetActivePlayer("Ben");
    PermanentStorage::SetLocalBool("isCursorCustom", false);
    EXPECT_TRUE(cursor->IsChanged());
    EXPECT_FALSE(cursor->Get());
    EXPECT_FALSE(PermanentStorage::GetGlobalBool("isCursorCustom"));

    cursor->Set(true);
    EXPECT_TRUE(PermanentStorage::GetLocalBool("isCursorCustom"));
    EXPECT_TRUE(PermanentStorage::GetGlobalBool("isCursorCustom"));
    EXPECT_TRUE(cursor->Get());
    EXPECT_EQ(ReadLog(), "");

    // A missing name with a default gets that default both globally and locally.
    HardPointer<Variable<float>> gamma(new PermanentGlobalLocalVariable<float>("gamma", 1.5f));
    EXPECT_FLOAT_EQ(gamma->Get(), 1.5f);
    EXPECT_FLOAT_EQ(PermanentStorage::GetGlobalFloat("gamma"), 1.5f);
    EXPECT_FLOAT_EQ(PermanentStorage::GetLocalFloat("gamma"), 1.5f);
}
