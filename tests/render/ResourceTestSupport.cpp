/*
 * Sets up resource tests: it writes font sheets with their metrics text under fonts/, builds a
 * picture whose pixels encode their own coordinates, and provides the ResourceTest fixture. SetUp
 * gives each test a temporary folder that serves as both the current folder and the data folder.
 * It also loads a storage with an active player named "Tester" and registers template services
 * that substitute bracketed parameters in XML attribute values. Write, Parse and Load rely on that
 * state, so they may only run between SetUp and TearDown. TearDown releases everything the
 * resource manager holds, checks that both texture counters are back at 0, clears the services and
 * returns to the previous folder.
 */
#include "ResourceTestSupport.h"

#include "Utilites/String.h"
#include "Utilites/HostServices.h"
#include "render/NativeTextureLoader.h"
#include "render/OldTexture.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlAttribute.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlText.h"

#include <sys/stat.h>
#include <utility>
#include <vector>
#include <unistd.h>

namespace resource_test {

namespace {

// The template library's replacement of a text parameter in attribute values
// and texts, as far as resources files use it.
bool ReplaceEverywhere(WeakPointer<XmlElement> where, const std::string& what, const std::string& value)
{
    // Matches are collected first and applied only after the walk, so no attribute is replaced
    // while FindNextAttribute is still stepping through the list.
    std::vector<std::pair<std::string, std::string>> replaced;
    for (WeakPointer<XmlAttribute> a = where->FindFirstAttribute(); a != NULL; a = a->FindNextAttribute()) {
        std::string text = a->GetValue();
        bool isReplaced = false;
        String::ReplaceAll(text, what, value, isReplaced);
        if (isReplaced) {
            replaced.emplace_back(a->PeekName(), text);
        }
    }
    for (const auto& [name, text] : replaced) {
        where->ReplaceAttribute(name, text);
    }
    // The result is true when this element or any descendant had at least one attribute with a
    // match.
    bool changed = !replaced.empty();
    for (WeakPointer<XmlElement> child = where->FindFirstChildElement(); child != NULL;
         child = child->FindNextElement()) {
        // The recursive call comes before "||" so every child is visited even once changed is
        // already true; the other order would skip the remaining children.
        changed = ReplaceEverywhere(child, what, value) || changed;
    }
    return changed;
}

// Only attribute values are scanned, and any '[' in them counts as a leftover parameter, anywhere
// in the subtree.
bool HasParameter(WeakPointer<XmlElement> where)
{
    for (WeakPointer<XmlAttribute> a = where->FindFirstAttribute(); a != NULL; a = a->FindNextAttribute()) {
        if (a->GetValue().find('[') != std::string::npos) {
            return true;
        }
    }
    for (WeakPointer<XmlElement> child = where->FindFirstChildElement(); child != NULL;
         child = child->FindNextElement()) {
        if (HasParameter(child)) {
            return true;
        }
    }
    return false;
}

void RegisterTemplateStandIn()
{
    ResourceManager::TemplateServices services;
    // The locale is always replaced with "en", which matches the "temp:locale" value that SetUp
    // stores.
    services.substituteLocale = [](WeakPointer<XmlElement> where) { ReplaceEverywhere(where, "[locale]", "en"); };
    services.setTextParameter = [](WeakPointer<XmlElement> where, const std::string& what, const std::string& value) {
        bool isChanged = ReplaceEverywhere(where, what, value);
        // A parameter that appears nowhere in the element or its subtree is reported.
        Assert(isChanged);
    };
    services.checkFullyInstantiated = [](WeakPointer<XmlElement> element) {
        if (HasParameter(element)) {
            ReportError("not fully instantiated");
        }
    };
    ResourceManager::SetTemplateServices(services);
}

} // namespace

std::string StandardMetrics()
{
    return "ascent = 14\ndescent = 4\nheight = 22\nxOffset = 1\nyOffset = 2\nnumChars = 3\n"
           "char = 65; A = 1; B = 9; C = 0; x = 36; y = 12; \n"
           "char = 97; A = 1; B = 3; C = 2; x = 100; y = 40; \n"
           "char = 98; A = 2; B = 4; C = 1; x = 120; y = 40; \n"
           "\n";
}

Picture StandardSheet(int width, int height)
{
    Picture sheet;
    sheet.width = width;
    sheet.height = height;
    // Every pixel starts clear. Rows counted from the bottom are stored at height - 1 - row, so
    // with height 128 the bottom-counted row 80 lands at y 47.
    sheet.pixels.assign(static_cast<std::size_t>(width) * height, image_test_files::CLEAR_RGBA);
    // Stored cells: 'a' at x 100, 5 wide; 'b' at x 120, 6 wide; both rows 80
    // to 101 from the bottom (height 18 + 2 x yOffset 2).
    for (int row = 80; row <= 101 && row < height; ++row) {
        // These are five columns from 100 and six from 120. Columns at or past the width, and rows
        // at or past the height, are skipped, so a smaller sheet is simply clipped.
        for (int x : {100, 101, 102, 103, 104, 120, 121, 122, 123, 124, 125}) {
            if (x < width) {
                sheet.At(x, height - 1 - row) = image_test_files::WHITE_RGBA;
            }
        }
    }
    return sheet;
}

void WriteFont(const std::string& folder, const std::string& name, const Picture& sheet, const char* metrics)
{
    ::mkdir((folder + "fonts").c_str(), 0755);
    image_test_files::Write(folder + "fonts/" + name + ".png",
        image_test_files::EncodePng(sheet, image_test_files::PngForm::Rgba));
    if (metrics != nullptr) {
        image_test_files::Write(folder + "fonts/" + name + ".txt", metrics);
    }
}

void WriteStandardFont(const std::string& folder, const std::string& name)
{
    // The temporary string from StandardMetrics lives until the end of the full expression, so its
    // c_str stays valid for the whole WriteFont call.
    WriteFont(folder, name, StandardSheet(), StandardMetrics().c_str());
}

Picture CoordinatePicture(int width, int height)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The channels are truncated to 8 bits, so coordinates above 255 wrap around. In a 12
            // x 9 picture, the pixel 3 from the left and 2 from the bottom is stored at row 6 and
            // holds (3, 2, 200, 255).
            picture.At(x, height - 1 - y) = Rgba{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 200, 255};
        }
    }
    return picture;
}

void ResourceTest::SetUp()
{
    GlobalDeviceTest::SetUp();
    // The temporary folder is named after the running test.
    _folder = testing_support::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    char previous[4096];
    // The previous current folder (at most 4096 bytes) is saved so that TearDown can return to it.
    ASSERT_NE(::getcwd(previous, sizeof(previous)), nullptr);
    _previousFolder = previous;
    // Relative paths such as "fonts/..." and the names returned by Write resolve inside the test's
    // folder from here on.
    ASSERT_EQ(::chdir(_folder.c_str()), 0);
    Core::SetDataFolder(_folder);
    testing_support::WriteFile(_folder + "Storage.xml", "<Storage><Globals/><ActivePlayer name=\"Tester\"/></Storage>");
    PermanentStorage::Load();
    PermanentStorage::SetGlobalBool("temp:ignoreSpaces", false);
    PermanentStorage::SetGlobalString("temp:locale", "en");
    RegisterTemplateStandIn();
    // The log is cleared so that messages from the setup do not count in a test's log checks.
    testing_support::ClearLog();
}

void ResourceTest::TearDown()
{
    // Everything is released before the counters are checked, because textures held by the manager
    // still count.
    ResourceManager::ReleaseAll();
    EXPECT_EQ(Render::NativeTextureLoader::GetCurrentLoaded(), 0);
    EXPECT_EQ(Render::OldTexture::GetUploadedBytes(), 0);
    _parsed = nullptr;
    ResourceManager::SetTemplateServices(ResourceManager::TemplateServices());
    // Shutdown runs only if the storage is still loaded.
    if (PermanentStorage::IsLoaded()) {
        PermanentStorage::Shutdown();
    }
    Core::SetDataFolder(testing_support::DataFolder());
    EXPECT_EQ(::chdir(_previousFolder.c_str()), 0);
    GlobalDeviceTest::TearDown();
}

std::string ResourceTest::Write(const std::string& name, const std::string& content)
{
    testing_support::WriteFile(_folder + name, content);
    // The bare name is returned because the current folder is the test's folder, so the name alone
    // works as a path.
    return name;
}

std::string ResourceTest::WritePng(const std::string& name, const Picture& picture)
{
    return Write(name, image_test_files::EncodePng(picture, image_test_files::PngForm::Rgba));
}

WeakPointer<XmlElement> ResourceTest::Parse(const std::string& text)
{
    // Each call replaces _parsed, so the root returned by an earlier Parse is no longer held by
    // the fixture.
    _parsed = XmlDocumentRead::FromText("resources", text);
    return _parsed->GetRoot();
}

void ResourceTest::Load(const std::string& resourcesText) { ResourceManager::LoadResources(Parse(resourcesText)); }

} // namespace resource_test
