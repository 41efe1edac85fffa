#pragma once

// What the tank says to the shop, the help movers, the tutorial and the
// script hooks while a test runs: receivers under the shop's names record
// their messages, and the script hooks record the calls of "lua:"
// receivers, all in one journal of "<receiver>: <message>" lines
// ("New Shop: placed", "lua:TutorialFunc: on put beauty").

#include "ControlsTestSupport.h"

#include <string>
#include <vector>

namespace aquarium_test {

class TankTalkRecorder {
public:
    // Registers the receivers named (by default the shop's, the movers' and
    // the tutorial's) and the script hooks; the destructor removes them.
    explicit TankTalkRecorder(const std::vector<std::string>& receivers = DefaultReceivers());
    ~TankTalkRecorder();
    TankTalkRecorder(const TankTalkRecorder&) = delete;
    TankTalkRecorder& operator=(const TankTalkRecorder&) = delete;

    static std::vector<std::string> DefaultReceivers();

    // The journal so far; Take also empties it.
    const std::vector<std::string>& Journal() const { return _journal; }
    std::vector<std::string> Take();
    // The lines for one receiver, without its name.
    std::vector<std::string> Of(const std::string& receiver) const;

private:
    std::vector<std::string> _journal;
    std::vector<HardPointer<controls_test::TestReceiver>> _receivers;
};

} // namespace aquarium_test
