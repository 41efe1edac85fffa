#pragma once

#include "ReportedChecks.h"
#include "TestEnvironment.h"

#include "controls/Control.h"
#include "controls/ControlContainer.h"
#include "controls/MessageReceiver.h"
#include "controls/MousePosRememberer.h"
#include "xml/XmlDocumentRead.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace controls_test {

// What the recording controls saw, in order: "A draw", "B update 1",
// "C move 10,20", "A down", "A up", "A key 13", "A char 65", "A wheel
// forward", "A right down", "A right up" ...
std::vector<std::string>& Journal();
// Only the journal entries of one kind ("draw", "move" ...), without the kind.
std::vector<std::string> JournalOf(const std::string& kind);

// A control that writes every call into the journal under its "name". With
// "capture" it captures the mouse on a press and confirms the capture on
// each later event while "confirm" (default true); with "handle" it marks
// every move handled. A test may give a control a reaction, run after each
// journal entry of that control.
class RecordingControl : public Control, public MousePosRememberer {
public:
    RecordingControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~RecordingControl() override;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;

    const std::string& GetName() const { return _name; }

    using Reaction = std::function<void(RecordingControl& control, const std::string& entry)>;
    static std::map<std::string, Reaction>& Reactions();
    // The live recording controls by name.
    static std::map<std::string, RecordingControl*>& Live();

    bool _confirm;

private:
    void Record(const std::string& entry);

    std::string _name;
    bool _capture;
    bool _handle;
    bool _hasCapture;
};

// A receiver made by a test, recording what it is sent.
class TestReceiver : public MessageReceiver {
public:
    explicit TestReceiver(const std::string& name) : MessageReceiver(name) {}

    void AcceptMessage(const std::string& message) override;
    std::string QueryMessage(const std::string& message) override;

    std::vector<std::string> _received;
    std::function<void(const std::string&)> _onMessage;
    std::string _answer;
};

// Every test starts with a loaded storage (active player "Tester", locale
// "en"), the control core's classes and "RecordingControl" registered, an
// empty journal and log, and ends with no object, template, stored element,
// posted message or receiver left and every hook removed.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A container built from a UI file's text, read as the shell reads it.
    // Reports of a missing element name the file, each once a run: a test
    // that looks for one gives its text a file name of its own.
    HardPointer<ControlContainer> LoadTree(const std::string& text, const std::string& fileName = "test.xml");
    HardPointer<XmlDocumentRead> Parse(const std::string& text, const std::string& fileName = "test.xml");
    // A detached copy of the root element of the text.
    HardPointer<XmlElement> Element(const std::string& text);
    // A file in the test's folder; answers its path.
    std::string WriteFile(const std::string& name, const std::string& text);

    std::string _folder;
    std::string _previousFolder;

private:
    testing_support::NoObjectsLeftCheck _noObjectsLeft;
};

} // namespace controls_test
