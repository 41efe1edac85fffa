/*
 * Checks the life cycle of Core::ControllerManager through controllers that write each update and
 * their own deletion into a shared journal. A controller added goes on a pending list;
 * ActivatePending makes it active and steps it once with zero time, and Update steps the active
 * ones in the order they were added. A finished controller is deleted at the next Update, and a
 * paused one is skipped. DeleteAll and the manager's own end delete whatever is left.
 */
#include "app/ControllerManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes every update and its deletion into a shared journal.
class JournalController : public IController {
public:
    // The journal is held by reference and must outlive the controller; the fixture declares it
    // before the manager, so the manager and its controllers are destroyed first.
    JournalController(const std::string& name, std::vector<std::string>& journal)
        : IController(name)
        , _journal(journal)
    {
    }
    ~JournalController() override { _journal.push_back("delete " + _name); }

    void Update(float dt) override
    {
        // The step is written in whole milliseconds, cut down: 0.25 gives 250, 0.125 gives 125.
        _journal.push_back(_name + " " + std::to_string(static_cast<int>(dt * 1000)));
        if (onUpdate) {
            onUpdate();
        }
    }
    bool IsFinished() override { return finished; }

    bool finished = false;
    std::function<void()> onUpdate;

private:
    std::vector<std::string>& _journal;
};

class ControllerManagerTest : public ::testing::Test {
protected:
    // The manager is handed the raw pointer and deletes it, as the delete entries show; the
    // pointer is returned so a test can set finished or onUpdate.
    JournalController* Add(const std::string& name)
    {
        auto* controller = new JournalController(name, _journal);
        _manager.addController(controller);
        return controller;
    }

    std::vector<std::string> TakeJournal()
    {
        std::vector<std::string> taken;
        taken.swap(_journal);
        return taken;
    }

    std::vector<std::string> _journal;
    Core::ControllerManager _manager;
};

using JournalLines = std::vector<std::string>;

TEST_F(ControllerManagerTest, PendingControllersStartWithAZeroStepAndRunInOrder)
{
    Add("A");
    Add("B");
    EXPECT_TRUE(_manager.HasPending());
    _manager.Update(0.5f);
    EXPECT_TRUE(TakeJournal().empty()) << "pending controllers wait for the activation point";
    _manager.ActivatePending();
    EXPECT_FALSE(_manager.HasPending());
    EXPECT_EQ(TakeJournal(), (JournalLines{"A 0", "B 0"}));
    _manager.Update(0.25f);
    _manager.Update(0.125f);
    EXPECT_EQ(TakeJournal(), (JournalLines{"A 250", "B 250", "A 125", "B 125"}));
}

TEST_F(ControllerManagerTest, ControllerAddedDuringAnUpdateWaitsForTheNextActivation)
{
    JournalController* a = Add("A");
    _manager.ActivatePending();
    TakeJournal();
    // The callback clears itself so only one 'late' controller is added.
    a->onUpdate = [this, a] {
        a->onUpdate = nullptr;
        Add("late");
    };
    _manager.Update(0.1f);
    EXPECT_EQ(TakeJournal(), (JournalLines{"A 100"}));
    EXPECT_TRUE(_manager.HasPending());
    _manager.ActivatePending();
    _manager.Update(0.2f);
    // late's zero step comes at activation, before the update, which then steps A and late in the
    // order they were added.
    EXPECT_EQ(TakeJournal(), (JournalLines{"late 0", "A 200", "late 200"}));
}

TEST_F(ControllerManagerTest, FinishedControllerGetsItsZeroStepAndIsDeletedAtTheNextUpdate)
{
    JournalController* done = Add("done");
    done->finished = true;
    _manager.ActivatePending();
    EXPECT_EQ(TakeJournal(), (JournalLines{"done 0"}));
    _manager.Update(0.1f);
    EXPECT_EQ(TakeJournal(), (JournalLines{"delete done"}));
    EXPECT_EQ(_manager.GetActiveCount(), 0u);
}

TEST_F(ControllerManagerTest, PausedControllerStaysWithoutUpdatesUntilItFinishes)
{
    JournalController* paused = Add("paused");
    _manager.ActivatePending();
    TakeJournal();
    paused->_paused = true;
    _manager.Update(0.1f);
    _manager.Update(0.1f);
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_EQ(_manager.GetActiveCount(), 1u);
    paused->finished = true;
    _manager.Update(0.1f);
    EXPECT_EQ(TakeJournal(), (JournalLines{"delete paused"}));
}

TEST_F(ControllerManagerTest, ControllersLeftAtTheEndAreDeleted)
{
    Add("active");
    _manager.ActivatePending();
    Add("pending");
    TakeJournal();
    _manager.DeleteAll();
    EXPECT_EQ(TakeJournal(), (JournalLines{"delete active", "delete pending"}));
    EXPECT_FALSE(_manager.HasPending());
    // The manager's own end deletes what is still listed.
    {
        // This manager's controller is never activated, yet the manager's destruction deletes it.
        Core::ControllerManager local;
        local.addController(new JournalController("last", _journal));
    }
    EXPECT_EQ(TakeJournal(), (JournalLines{"delete last"}));
}

} // namespace
