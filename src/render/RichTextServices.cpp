/*
 * Keeps the one set of rich-text services in a function-local static; SetRichTextServices replaces
 * it whole and GetRichTextServices hands out a reference to it.
 */
#include "render/RichTextServices.h"

#include <utility>

namespace Render {

namespace {

RichTextServices& Services()
{
    static RichTextServices services;
    return services;
}

} // namespace

void SetRichTextServices(RichTextServices services) { Services() = std::move(services); }

const RichTextServices& GetRichTextServices() { return Services(); }

} // namespace Render
