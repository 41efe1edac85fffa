#include "app/ControlTree.h"

#include "Utilites/Assert.h"
#include "controls/ControlContainer.h"
#include "controls/Message.h"
#include "controls/TemplateLib.h"
#include "controls/XmlFiles.h"
#include "render/LocaleClass.h"
#include "render/TextureHandover.h"
#include "widgets/LongLifeControls.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <vector>

namespace {

HardPointer<ControlContainer>& RootContainer()
{
    static HardPointer<ControlContainer> root;
    return root;
}

// Controls that outlive the screen they came with, kept until the program
// ends.
std::vector<HardPointer<Control>>& LongLivedControls()
{
    static std::vector<HardPointer<Control>> controls;
    return controls;
}

// Whether a screen's root control outlives the screen: a keeper of
// controls across screen changes does.
bool OutlivesScreen(const HardPointer<Control>& root) { return root.IsKindOf<LongLifeStorageControl>(); }

void KeepIfLongLived(const HardPointer<ControlContainer>& outgoing)
{
    if (outgoing != NULL && outgoing->GetRoot() != NULL && OutlivesScreen(outgoing->GetRoot())) {
        LongLivedControls().push_back(outgoing->GetRoot());
    }
}

// The new screen's document, or empty after the report.
HardPointer<XmlDocumentRead> ReadScreen(const std::string& fileName)
{
    HardPointer<XmlDocumentRead> document = ReadXmlFile(fileName);
    if (document == NULL) {
        return document;
    }
    WeakPointer<XmlElement> root = document->GetRoot();
    TemplateLib::SubstituteLocale(root);
    if (!Verify(root->GetName() == "ControlContainer")) {
        root->VisitAll();
        return HardPointer<XmlDocumentRead>();
    }
    return document;
}

// Runs an entry point of the current screen, holding it alive meanwhile.
template <class Entry>
void EnterScreen(Entry entry)
{
    HardPointer<ControlContainer> root = Core::GetRootContainer();
    if (root != NULL) {
        entry(*root);
    }
}

} // namespace

namespace Core {

HardPointer<ControlContainer> GetRootContainer() { return RootContainer(); }

void ReleaseRootContainer()
{
    RootContainer() = nullptr;
    LongLivedControls().clear();
}

} // namespace Core

void LoadControlTree(const std::string& fileName)
{
    HardPointer<ControlContainer> current = RootContainer();
    if (current != NULL && current->IsControlFlowInside()) {
        current->CallWhenEntryReturns([fileName] { LoadControlTree(fileName); });
        ReportError("LoadControlTree(\"" + fileName + "\") inside an event of the screen: the screen is replaced "
                    "when the event is over");
        return;
    }
    HardPointer<XmlDocumentRead> document = ReadScreen(LocaleClass::SubstituteLocale(fileName));
    if (document == NULL) {
        return;
    }
    KeepIfLongLived(current);
    // The pictures both screens show stay loaded across the change.
    Render::TextureHandover handover;
    // The outgoing screen may still be held by the entry point that asked
    // for the change; its tree goes now, before the new one registers its
    // receivers.
    if (current != NULL) {
        current->ReleaseTree();
    }
    current = nullptr;
    RootContainer() = nullptr;
    RootContainer() = HardPointer<ControlContainer>(new ControlContainer(document->GetRoot()));
}

void RootInputTarget::OnMouseMove(int x, int y)
{
    EnterScreen([x, y](ControlContainer& root) { root.OnMouseMove(x, y); });
}

void RootInputTarget::OnMouseDown(int x, int y)
{
    EnterScreen([x, y](ControlContainer& root) { root.OnMouseDown(x, y); });
}

void RootInputTarget::OnMouseUp(int x, int y)
{
    EnterScreen([x, y](ControlContainer& root) { root.OnMouseUp(x, y); });
}

void RootInputTarget::OnDoubleClick(int x, int y)
{
    EnterScreen([x, y](ControlContainer& root) { root.OnDoubleClick(x, y); });
}

void RootInputTarget::OnRightButtonDown(int, int)
{
    EnterScreen([](ControlContainer& root) { root.OnRightButtonDown(); });
}

void RootInputTarget::OnRightButtonUp(int, int)
{
    EnterScreen([](ControlContainer& root) { root.OnRightButtonUp(); });
}

void RootInputTarget::OnRightButtonDouble(int, int)
{
    EnterScreen([](ControlContainer& root) { root.OnRightButtonDouble(); });
}

void RootInputTarget::OnMessage(const std::string& name, const std::string& param, int modifiers)
{
    EnterScreen([&name, &param, modifiers](ControlContainer& root) {
        root.OnMessage(Message(name, param, modifiers));
    });
}
