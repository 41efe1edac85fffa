#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Point.h"
#include "Utilites/Variable.h"

#include <map>
#include <string>

class XmlElement;

// The settings of a timed special message: its text (set by the owner), the
// width it is laid out in ("textWidth", required), where it stands ("x",
// "y", 0 when missing) and how long it shows ("visibleTime" seconds,
// required).
struct SpecialMessageSettings {
    explicit SpecialMessageSettings(const WeakPointer<XmlElement>& xe);

    std::string text;
    int textWidth;
    Point position;
    float visibleTime;
};

// A text of a stretchable panel in its font, beside a money amount shown as
// "MoneyPrefix" + amount + "MoneySuffix" (text resources).
class StretchPanelText {
public:
    StretchPanelText(const std::string& font, const std::string& text, const HardPointer<ReadVariable<int>>& money);

    int GetTextWidth() const;
    int GetMoneyTextWidth() const;

private:
    std::string _font;
    std::string _text;
    HardPointer<ReadVariable<int>> _money;
};

// The text resource a variable-driven text shows: the resource its value
// maps to, or the "default" one for any other value. Choosing forgets the
// resource shown, so that the owner rebuilds its text at its next update.
template <class T>
class VariableResourceChoice {
public:
    VariableResourceChoice(const HardPointer<ReadVariable<T>>& variable, std::map<T, std::string> resourceNames,
        const std::string& defaultName)
        : _variable(variable), _resourceNames(std::move(resourceNames)), _defaultName(defaultName)
    {
    }

    void ChooseResource()
    {
        auto found = _resourceNames.find(_variable->Get());
        _resourceToShow = found != _resourceNames.end() ? found->second : _defaultName;
        _shownResource.clear();
    }

    const std::string& GetResourceToShow() const { return _resourceToShow; }
    const std::string& GetShownResource() const { return _shownResource; }
    // The owner has rebuilt its text from the chosen resource.
    void SetShown() { _shownResource = _resourceToShow; }

private:
    HardPointer<ReadVariable<T>> _variable;
    std::map<T, std::string> _resourceNames;
    std::string _defaultName;
    std::string _resourceToShow;
    std::string _shownResource;
};
