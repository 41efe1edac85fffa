#pragma once

// A render device, a folder of its own as the current folder (fonts and
// pictures are read relative to it), a loaded storage with the text settings
// and a template-library stand-in for the resource manager; everything the
// manager holds is released after each test and both texture byte counters
// must be back at 0.

#include "ImageTestFiles.h"
#include "TextureTestDevice.h"

#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <string>

namespace resource_test {

using image_test_files::Picture;
using image_test_files::Rgba;

// The font of the checks: a 256 x 128 sheet, ascent 14, descent 4, height 22,
// xOffset 1, yOffset 2, and the glyphs 'A' (the example line), 'a' and 'b'
// (stored as A, B, C = 0, 5, 1 and 1, 6, 0, their cells at x 100 and 120 and
// rows 80 .. 101 from the bottom, opaque white; the rest of the sheet is
// transparent).
std::string StandardMetrics();
Picture StandardSheet(int width = 256, int height = 128);
// fonts/<name>.png and fonts/<name>.txt in the folder (no text file when the
// metrics are null).
void WriteFont(const std::string& folder, const std::string& name, const Picture& sheet, const char* metrics);
void WriteStandardFont(const std::string& folder, const std::string& name);

// A picture whose pixel (x, y from the bottom) is (x, y, 200, 255), so that
// a read-back pixel tells where it came from.
Picture CoordinatePicture(int width, int height);

class ResourceTest : public texture_test::GlobalDeviceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file of the test's folder, relative to it (the current folder).
    std::string Write(const std::string& name, const std::string& content);
    std::string WritePng(const std::string& name, const Picture& picture);
    // The root of a resources text, kept alive by the test.
    WeakPointer<XmlElement> Parse(const std::string& text);
    void Load(const std::string& resourcesText);

    std::string _folder;
    testing_support::NoObjectsLeftCheck _noLeaks;

private:
    std::string _previousFolder;
    HardPointer<XmlDocumentRead> _parsed;
};

} // namespace resource_test
