/*
 * Ties each text-showing control to the consumer whose children were being built when it was made,
 * through one static registration list. A consumer opens a scope that puts an empty marker on the
 * list. Its base part builds the children, each of which registers itself, and Take then copies
 * out the entries after the marker and cuts the list back to where the scope found it.
 */
#include "widgets/InscribableControl.h"

#include "Utilites/Assert.h"

std::vector<WeakPointer<InscribableControl>> InscribableConsumer::_globalChildren;

InscribableControl::InscribableControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe)
{
    InscribableConsumer::Register(WeakPointer<InscribableControl>(this));
}

InscribableConsumer::CollectingScope::CollectingScope() : _marker(_globalChildren.size()), _isOpen(false)
{
    // A consumer among the children of another is reported; it then takes
    // only the texts of its own children and leaves the outer collecting
    // as it found it.
    Assert(_globalChildren.size() == 0);
    _globalChildren.push_back(WeakPointer<InscribableControl>());
    _isOpen = true;
}

InscribableConsumer::CollectingScope::~CollectingScope()
{
    // The scope is still open here only when Take never ran, as when construction leaves by an
    // exception; the cut restores the list.
    if (_isOpen && _marker < _globalChildren.size()) {
        _globalChildren.erase(_globalChildren.begin() + static_cast<std::ptrdiff_t>(_marker), _globalChildren.end());
    }
}

std::vector<WeakPointer<InscribableControl>> InscribableConsumer::CollectingScope::Take()
{
    std::vector<WeakPointer<InscribableControl>> taken;
    if (!_isOpen) {
        return taken;
    }
    Assert(_globalChildren.size() > 0);
    for (std::size_t i = _marker + 1; i < _globalChildren.size(); ++i) {
        // A text destroyed while the children were built is skipped.
        if (_globalChildren[i].IsAlive()) {
            taken.push_back(_globalChildren[i]);
        }
    }
    if (_marker < _globalChildren.size()) {
        _globalChildren.erase(_globalChildren.begin() + static_cast<std::ptrdiff_t>(_marker), _globalChildren.end());
    }
    _isOpen = false;
    return taken;
}

// The scope is a temporary of this delegating call, so it lives until the target constructor ends.
// The base part builds the children while it is open, and the member initialiser takes them
// afterwards.
InscribableConsumer::InscribableConsumer(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : InscribableConsumer(parent, xe, CollectingScope())
{
}

InscribableConsumer::InscribableConsumer(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe,
    CollectingScope&& scope)
    : FixedChildrenListControl(parent, xe), _inscribables(scope.Take())
{
}

void InscribableConsumer::Register(const WeakPointer<InscribableControl>& control)
{
    if (!_globalChildren.empty()) {
        _globalChildren.push_back(control);
    }
}

void InscribableConsumer::CollectPoints(std::vector<FPoint>& points)
{
    points.clear();
    for (const WeakPointer<InscribableControl>& control : _inscribables) {
        if (control.IsAlive()) {
            control->CollectTextPoints(points);
        }
    }
}
