/*
 * Builds one test receiver per given name, whose messages go into a shared journal as "name:
 * message". It also installs script call hooks that add "lua:function: text" lines, and the
 * destructor replaces those hooks with empty ones. Take hands over the whole journal and leaves it
 * empty. Of returns only the lines of one name, with the prefix cut off.
 */
#include "TankTalkRecorder.h"

#include "controls/ScriptCalls.h"

namespace aquarium_test {

TankTalkRecorder::TankTalkRecorder(const std::vector<std::string>& receivers)
{
    for (const std::string& name : receivers) {
        HardPointer<controls_test::TestReceiver> receiver(new controls_test::TestReceiver(name));
        // The lambda copies the name, so each receiver tags its own lines even though all of them
        // write into one journal.
        receiver->_onMessage = [this, name](const std::string& message) { _journal.push_back(name + ": " + message); };
        _receivers.push_back(receiver);
    }
    Core::ScriptCallHooks hooks;
    hooks.callWithText = [this](const std::string& function, const std::string& text) {
        _journal.push_back("lua:" + function + ": " + text);
    };
    Core::SetScriptCallHooks(hooks);
}

TankTalkRecorder::~TankTalkRecorder() { Core::SetScriptCallHooks(Core::ScriptCallHooks()); }

std::vector<std::string> TankTalkRecorder::DefaultReceivers()
{
    return {"New Shop", "Sell target", "Sell mover", "Mouse help mover", "BeautyIndicator", "TutorialControl"};
}

std::vector<std::string> TankTalkRecorder::Take()
{
    std::vector<std::string> taken;
    taken.swap(_journal);
    return taken;
}

std::vector<std::string> TankTalkRecorder::Of(const std::string& receiver) const
{
    std::vector<std::string> lines;
    const std::string head = receiver + ": ";
    for (const std::string& line : _journal) {
        // Comparing only the first head.size() characters with "name: " (colon included) keeps the
        // names apart, so Of("Sell target") never picks up a "Sell mover: ..." line.
        if (line.compare(0, head.size(), head) == 0) {
            lines.push_back(line.substr(head.size()));
        }
    }
    return lines;
}

} // namespace aquarium_test
