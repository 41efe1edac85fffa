#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/UsingPointer.h"
#include "Utilites/Variable.h"
#include "controls/Control.h"
#include "render/Texture.h"

// The progress bar of the load screen: a start cap, a stretched body and an
// end cap, as wide as the load has come relative to the whole load of the
// previous start (the global int "Number of UpdateLoadScreen calls", or its
// screensaver twin "... in screensaver"). While the application loads, the
// bar counts the application's load steps, those taken before the load
// screen appeared and those that handled an event included, so that a load
// like the last one ends with the bar full; elsewhere each update is a step.
// The count never passes the expected number. With the attribute "value"
// (0..1) the bar stands at that fraction whatever the load does.
//
// XML: optional "value"; child "texture" with the texture ids "start",
// "body" and "end" (all required).
class StartupProgressControl : public MouseTransparentControl {
public:
    static const char* const LOAD_CALLS;
    static const char* const LOAD_CALLS_IN_SCREENSAVER;

    StartupProgressControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    // The bar's width now, in logical units: round(full width x value) in
    // fixed mode, else full width x steps / expected steps (integer
    // division); the full width when the expected number is 0 or less.
    int GetBarWidth();
    int GetFullWidth() const { return _fullWidth; }
    int GetStepCount() const { return _updateCount; }

    // The bar of width w drawn from the three pictures at the origin; a bar
    // narrower than its two caps shows the left part of the start cap and
    // the right part of the end cap in proportion to their widths.
    static void DrawBar(Render::Texture& start, Render::Texture& body, Render::Texture& end, int w);

private:
    int _updateCount;
    HardPointer<Variable<int>> _expectedSteps;
    UsingPointer<Render::Texture> _bodyTexture;
    UsingPointer<Render::Texture> _startTexture;
    UsingPointer<Render::Texture> _endTexture;
    int _fullWidth;
    float _fixedValue;
    bool _isFixed;
};
