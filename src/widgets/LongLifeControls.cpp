/*
 * Lets one control outlive the parent that shows it. A parent takes the control from a named
 * storage when it is built, and hands it back from its destructor. The storage holds the control
 * through a short countdown of its own updates. TakeChild and StoreChild keep the counter and the
 * pointer in step, which Update checks.
 */
#include "widgets/LongLifeControls.h"

#include "controls/ControlFactory.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "xml/XmlElement.h"

namespace {

const int FRAMES_TO_KEEP = 2;

} // namespace

LongLifeStorageControl::LongLifeStorageControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), MessageReceiver(xe), _framesToLive(0)
{
    if (xe == NULL) {
        return;
    }
    if (WeakPointer<XmlElement> templateXml = xe->GetRequiredChildElement("template")) {
        _templateName = templateXml->GetAttributeValue("name");
    }
}

HardPointer<Control> LongLifeStorageControl::TakeChild(const WeakPointer<Control>& parent)
{
    if (_child != NULL) {
        HardPointer<Control> child = _child;
        _child = nullptr;
        // The counter goes back to 0 with the pointer, since Update expects no child while the
        // counter is 0.
        _framesToLive = 0;
        return child;
    }
    WeakPointer<XmlElement> body = TemplateLib::GetTemplate(_templateName);
    if (body == NULL) {
        return HardPointer<Control>();
    }
    // With no kept control, a fresh one is built for the parent from the template; an unknown
    // template gives none.
    TemplateLib::CheckFullyInstantiated(body);
    body->VisitAll();
    return ControlFactory::CreateControl(parent, body);
}

void LongLifeStorageControl::StoreChild(const HardPointer<Control>& child)
{
    if (!Verify(child != NULL)) {
        return;
    }
    _child = child;
    _framesToLive = FRAMES_TO_KEEP;
    // The kept control is detached from its old parent, whose tree is being torn down.
    _child->SetParent(WeakPointer<Control>());
}

void LongLifeStorageControl::Update(float)
{
    Assert(_framesToLive >= 0);
    if (_framesToLive <= 0) {
        Assert(_child == NULL);
        return;
    }
    // With FRAMES_TO_KEEP at 2, the control survives the first update after it is stored and is
    // dropped on the second.
    --_framesToLive;
    if (_framesToLive == 0) {
        Assert(_child != NULL);
        _child = nullptr;
    }
}

LongLifeParentControl::LongLifeParentControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : SingleChildControl(parent, xe)
{
    if (xe == NULL) {
        return;
    }
    WeakPointer<XmlElement> storageXml = xe->GetRequiredChildElement("storage");
    if (storageXml == NULL) {
        return;
    }
    // A missing receiver is reported by the server; one of another kind here.
    WeakPointer<MessageReceiver> receiver = MessageServer::GetReceiver(storageXml->GetAttributeValue("receiverName"));
    if (receiver == NULL || !Verify(receiver.IsKindOf<LongLifeStorageControl>())) {
        return;
    }
    _storage = receiver.DynamicCast<LongLifeStorageControl>();
    WeakPointer<Control> self(this);
    HardPointer<Control> child = _storage->TakeChild(self);
    if (child != NULL) {
        // The parent is set again because a kept control was detached when it was stored.
        child->SetParent(self);
        SetChild(child);
    }
}

LongLifeParentControl::~LongLifeParentControl()
{
    // The root is taken out of the parent before the hand-over, so the parent no longer holds it.
    HardPointer<Control> controlPtr = _rootControl;
    _rootControl = nullptr;
    // The storage may have gone first, with the rest of the tree.
    if (!_storage.IsAlive() || !VerifyNoThrow(controlPtr != NULL)) {
        return;
    }
    // Failures are caught here because the destructor must not throw.
    try {
        _storage->StoreChild(controlPtr);
    } catch (const AssertionFailedException&) {
        // Already reported; the control goes with this parent.
    }
}
