/*
 * Test helpers for the controls tests. RecordingControl appends each call it gets to one shared
 * journal, then runs the reaction a test gave its name; Live maps names to constructed controls so
 * tests can reach controls built from XML, and TestReceiver records messages. SetUp prepares a
 * fresh data folder, storage and factory registrations and must run before LoadTree builds a
 * container from text. The journal and reactions are statics shared across tests, cleared by
 * SetUp, while Live empties as controls are destroyed.
 */
#include "ControlsTestSupport.h"

#include "Utilites/HostServices.h"
#include "Utilites/Int.h"
#include "controls/ControlCoreClasses.h"
#include "controls/ControlFactory.h"
#include "controls/CursorLook.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/ScriptCalls.h"
#include "controls/TemplateLib.h"
#include "render/LoadScreen.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <unistd.h>

namespace {

// The modifier keys a key came with: " shift", " ctrl", " alt" in this order.
std::string Modifiers(const HeldModifiers& held)
{
    // The order is fixed, so Ctrl with Shift prints " shift ctrl".
    return std::string(held.IsShiftHeld() ? " shift" : "") + (held.IsCtrlHeld() ? " ctrl" : "") +
           (held.IsAltHeld() ? " alt" : "");
}

} // namespace

namespace controls_test {

std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

std::vector<std::string> JournalOf(const std::string& kind)
{
    std::vector<std::string> entries;
    for (const std::string& entry : Journal()) {
        std::string::size_type space = entry.find(' ');
        // This is a prefix test on the text after the first space. For example, "K move 10,10"
        // with kind "move" gives "K" plus " 10,10", that is "K 10,10"; entries without a space are
        // skipped.
        if (space != std::string::npos && entry.compare(space + 1, kind.size(), kind) == 0) {
            entries.push_back(entry.substr(0, space) + entry.substr(space + 1 + kind.size()));
        }
    }
    return entries;
}

RecordingControl::RecordingControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe)
    , _confirm(true)
    , _name(xe->GetStringAttributeOr("name", "?"))
    , _capture(xe->GetBoolAttributeOr("capture", false))
    , _handle(xe->GetBoolAttributeOr("handle", false))
    , _hasCapture(false)
{
    // A second control with the same name replaces the first in the map, and destroying either one
    // erases the entry.
    Live()[_name] = this;
}

RecordingControl::~RecordingControl() { Live().erase(_name); }

std::map<std::string, RecordingControl::Reaction>& RecordingControl::Reactions()
{
    static std::map<std::string, Reaction> reactions;
    return reactions;
}

std::map<std::string, RecordingControl*>& RecordingControl::Live()
{
    static std::map<std::string, RecordingControl*> live;
    return live;
}

void RecordingControl::Record(const std::string& entry)
{
    // The entry is appended before the reaction runs, so a reaction already sees it in the
    // journal.
    Journal().push_back(_name + " " + entry);
    std::map<std::string, Reaction>::iterator reaction = Reactions().find(_name);
    if (reaction != Reactions().end()) {
        // A copy: the reaction may replace itself.
        Reaction react = reaction->second;
        react(*this, entry);
    }
}

void RecordingControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    bool isDouble = event.IsKindOf<MouseDoubleClickEvent>();
    // Only the first capturing control to see an uncaptured press takes it; with K before L, K
    // captures.
    if (_capture && !event->IsMouseCaptured()) {
        event->CaptureMouse();
        _hasCapture = true;
    }
    Record(isDouble ? "double" : "down");
}

void RecordingControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    if (_hasCapture && event->IsMouseCaptured()) {
        event->ReleaseMouse();
    }
    // Cleared whether or not this control released anything, so no capture is held past a release.
    _hasCapture = false;
    Record("up");
}

void RecordingControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    RememberMousePos(event);
    MouseMoveEvent& e = *event;
    // Confirms only while it holds the capture, confirmation is on, and the event is captured but
    // not yet confirmed, because a second confirm is reported.
    if (_hasCapture && _confirm && e.IsMouseCaptured() && !e.IsCaptureConfirmed()) {
        e.ConfirmCapture();
    }
    // An event arriving uncaptured means the capture lapsed, so the control stops counting itself
    // as the holder.
    if (!e.IsMouseCaptured()) {
        _hasCapture = false;
    }
    Point at = e.GetMousePos();
    // Formatted before marking handled, so a handling control's own entry lacks " handled" and
    // only later children show it.
    std::string where = Int::ToString(at.x) + "," + Int::ToString(at.y) + (e.IsMouseCaptured() ? " captured" : "") +
                        (e.IsMouseHandled() ? " handled" : "");
    if (_handle && !e.IsMouseHandled()) {
        e.SetHandled();
    }
    // Key, character, wheel and right-button events all come through this method, and each is
    // tested before the plain move fallback.
    if (event.IsKindOf<KeyDownEvent>()) {
        WeakPointer<KeyDownEvent> key = event.DynamicCast<KeyDownEvent>();
        Record("key " + Int::ToString(key->GetKeyCode()) + Modifiers(*key));
    } else if (event.IsKindOf<CharEvent>()) {
        WeakPointer<CharEvent> character = event.DynamicCast<CharEvent>();
        Record("char " + Int::ToString(character->GetChar()) + Modifiers(*character));
    } else if (event.IsKindOf<MouseWheelEvent>()) {
        Record(std::string("wheel ") + (event.DynamicCast<MouseWheelEvent>()->IsForward() ? "forward" : "back") +
               " at " + where);
    } else if (event.IsKindOf<RightButtonDownEvent>()) {
        Record("right down at " + where);
    } else if (event.IsKindOf<RightButtonUpEvent>()) {
        Record("right up at " + where);
    } else {
        Record("move " + where);
    }
}

void RecordingControl::Draw() { Record("draw"); }

void RecordingControl::Update(float dt)
{
    char image[32];
    // "%g" gives short forms: 1.0f prints as "1", 0.1f as "0.1".
    std::snprintf(image, sizeof(image), "%g", dt);
    Record(std::string("update ") + image);
}

void TestReceiver::AcceptMessage(const std::string& message)
{
    // Recorded before the hook runs, so the message is kept even when the hook releases the tree.
    _received.push_back(message);
    if (_onMessage) {
        _onMessage(message);
    }
}

std::string TestReceiver::QueryMessage(const std::string& message)
{
    // Queries are recorded with a "? " prefix to set them apart from sent messages, and they
    // answer _answer, which stays empty unless a test sets it.
    _received.push_back("? " + message);
    return _answer;
}

void ControlsTest::SetUp()
{
    _folder = testing_support::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    Core::SetDataFolder(_folder);
    // The storage file is written before Load reads it, with "Tester" as the active player.
    testing_support::WriteFile(_folder + "Storage.xml",
                               "<Storage><Globals/><ActivePlayer name=\"Tester\"/></Storage>");
    PermanentStorage::Load();
    PermanentStorage::SetGlobalString("temp:locale", "en");
    RegisterControlCoreClasses();
    ControlFactory::RegisterControl("RecordingControl", ControlFactory::Construct<RecordingControl>);
    char previous[4096];
    // Falls back to "." when getcwd fails, so TearDown still has a folder to return to.
    _previousFolder = ::getcwd(previous, sizeof(previous)) != nullptr ? previous : ".";
    // ASSERT ends SetUp if the change fails; afterwards relative paths resolve inside the test
    // folder.
    ASSERT_EQ(::chdir(_folder.c_str()), 0);
    Journal().clear();
    RecordingControl::Reactions().clear();
    testing_support::ClearLog();
}

void ControlsTest::TearDown()
{
    // Cleared first, so no reaction, whose captures may refer to the finished test's locals, runs
    // while posted messages are delivered below.
    RecordingControl::Reactions().clear();
    // Pending posted messages are delivered so the receiver check below sees the final state.
    MessageServer::DeliverPostedMessages();
    EXPECT_TRUE(MessageServer::CheckNoReceiversLeft());
    TemplateLib::UnregisterAll();
    ResourceManager::ReleaseAll();
    Core::SetScriptCallHooks(Core::ScriptCallHooks());
    Core::SetCursorLookHook(nullptr);
    Core::SetLoadScreenHook(nullptr);
    PermanentStorage::SetPlayerCheck(nullptr);
    // Shut down only when loaded, since a test may have shut storage down itself.
    if (PermanentStorage::IsLoaded()) {
        PermanentStorage::Shutdown();
    }
    EXPECT_EQ(::chdir(_previousFolder.c_str()), 0);
    Core::SetDataFolder(testing_support::DataFolder());
}

HardPointer<XmlDocumentRead> ControlsTest::Parse(const std::string& text, const std::string& fileName)
{
    // FromText takes the file name first, the reverse of Parse's arguments.
    return XmlDocumentRead::FromText(fileName, text);
}

HardPointer<XmlElement> ControlsTest::Element(const std::string& text)
{
    return HardPointer<XmlElement>(new XmlElement(Parse(text)->GetRoot()));
}

HardPointer<ControlContainer> ControlsTest::LoadTree(const std::string& text, const std::string& fileName)
{
    HardPointer<XmlDocumentRead> document = Parse(text, fileName);
    WeakPointer<XmlElement> root = document->GetRoot();
    // Replaces locale placeholders such as "[locale]" throughout the tree before any control is
    // built.
    TemplateLib::SubstituteLocale(root);
    // The check is non-fatal: a wrong root name is recorded as a failure, but the container is
    // still built.
    EXPECT_EQ(root->GetName(), "ControlContainer");
    // The local document lives until the container has been constructed from its root.
    return HardPointer<ControlContainer>(new ControlContainer(root));
}

std::string ControlsTest::WriteFile(const std::string& name, const std::string& text)
{
    testing_support::WriteFile(_folder + name, text);
    return _folder + name;
}

} // namespace controls_test
