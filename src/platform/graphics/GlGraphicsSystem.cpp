/*
 * Implements the graphics system on OpenGL through SDL. It reports the desktop display mode or an
 * overriding size, accepts only the zero multisample count, and creates a GlDevice on a window's
 * current GL context. The override and the full-screen refusal are plain fields, so they affect
 * only calls made after they are set. CreateGraphicsSystem hands out a fresh instance with neither
 * set.
 */
#include "platform/GL.h"
#include "platform/graphics/GlDevice.h"
#include "platform/graphics/GraphicsDevice.h"

#include <SDL.h>

namespace platform::gfx {

namespace {

class GlGraphicsSystem : public GraphicsSystem {
public:
    Result GetAdapterDisplayMode(DisplayMode* mode) const override
    {
        if (!mode) {
            return Result::InvalidCall;
        }
        *mode = DisplayMode();
        // Both sides must be positive for the override to apply: OverrideDisplaySize(1024, 0)
        // leaves the desktop query in force. An overridden mode keeps the default refresh rate.
        if (_overrideWidth > 0 && _overrideHeight > 0) {
            mode->width = _overrideWidth;
            mode->height = _overrideHeight;
            return Result::Ok;
        }
        SDL_DisplayMode desktop;
        // Only display 0 is asked, and only once SDL's video subsystem is up; mode stays
        // default-constructed on failure.
        if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
            return Result::NotAvailable;
        }
        mode->width = desktop.w;
        mode->height = desktop.h;
        mode->refreshRate = desktop.refresh_rate;
        return Result::Ok;
    }

    Result CheckDeviceMultiSampleType(Format, bool, std::uint32_t samples) const override
    {
        // The back buffer is a plain framebuffer object: no multisampling.
        return samples == 0 ? Result::Ok : Result::NotAvailable;
    }

    Size MeasureDisplay(const GameWindow* window) const override
    {
        if (_overrideWidth > 0 && _overrideHeight > 0) {
            return Size{_overrideWidth, _overrideHeight};
        }
        // A null window with no override measures as an empty Size.
        return window ? window->GetDisplaySize() : Size();
    }

    Result CreateDevice(GameWindow* window, const PresentParameters& parameters, std::unique_ptr<Device>* device,
        std::string* error) override
    {
        if (!device) {
            return Result::InvalidCall;
        }
        // Cleared first so that every failure below leaves the caller holding no device.
        device->reset();
        if (!window) {
            if (error) {
                *error = "No window to create the graphics device on";
            }
            return Result::InvalidCall;
        }
        if (_refuseFullScreen && !parameters.windowed) {
            if (error) {
                *error = "The display refuses full screen";
            }
            return Result::NotAvailable;
        }
        // The window's context is made current before the check and before Initialise, whose GL
        // calls go to whatever context is current.
        window->MakeCurrent();
        if (!SDL_GL_GetCurrentContext()) {
            if (error) {
                *error = std::string("The window has no OpenGL context: ") + SDL_GetError();
            }
            return Result::NotAvailable;
        }
        DisplayMode mode;
        // The result is ignored: on failure mode stays the default DisplayMode written before the
        // query.
        GetAdapterDisplayMode(&mode);
        auto created = std::make_unique<GlDevice>(window, mode);
        // On failure the new device is destroyed here, *device stays null, and error holds
        // whatever Initialise wrote.
        if (!created->Initialise(parameters, error)) {
            return Result::NotAvailable;
        }
        *device = std::move(created);
        return Result::Ok;
    }

    void OverrideDisplaySize(int width, int height) override
    {
        _overrideWidth = width;
        _overrideHeight = height;
    }

    void RefuseFullScreen(bool refuse) override { _refuseFullScreen = refuse; }

private:
    int _overrideWidth = 0;
    int _overrideHeight = 0;
    bool _refuseFullScreen = false;
};

} // namespace

std::unique_ptr<GraphicsSystem> CreateGraphicsSystem() { return std::make_unique<GlGraphicsSystem>(); }

} // namespace platform::gfx
