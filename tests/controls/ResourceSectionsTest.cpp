// The resources files' sections of the control framework reach their readers
// through the resource manager once they are registered.
#include "ResourceTestSupport.h"

#include "controls/ResourceSections.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/ResourceManager.h"

#include "GeneratedSound.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <tinyxml.h>

namespace {

class ResourceSectionsTest : public resource_test::ResourceTest {};

// Init comes before registration and loading, and Shutdown ends the test, so the sounds loaded
// here exist only within it.
TEST_F(ResourceSectionsTest, SoundsAndMusicOfAResourcesFileLoadIntoTheSoundSystem)
{
    ::mkdir((_folder + "sound").c_str(), 0755);
    // Files of 1 s and 1.5 s, so the lengths checked below tell the two entries apart.
    Write("sound/click.wav", testing_support::MakeWav(1.0));
    Write("sound/theme.wav", testing_support::MakeWav(1.5));
    Sound::SoundSystemImpl& sound = Sound::GetSoundSystem();
    sound.Init();
    RegisterResourceSections();
    Load("<Resources><Sounds><sample id=\"click\" path=\"click.wav\" mix=\"2\"/><sampleEx id=\"tap\" aliasOf=\"click\"/>"
         "</Sounds><Music><track id=\"theme\" path=\"theme.wav\"/></Music></Resources>");
    // RegisterResourceSections installed readers for these three sections; setting them back to
    // null keeps later loads in the run from reaching the sound system that is shut down below.
    for (const char* section : {"Animations", "Sounds", "Music"}) {
        ResourceManager::SetSectionReader(section, nullptr);
    }
    EXPECT_FALSE(checks::Logged("ERROR")) << testing_support::ReadLog();
    // tap is only an alias of click, so it reports click's length of 1.0 s.
    EXPECT_NEAR(sound.GetSampleLength("tap"), 1.0, 0.01);
    EXPECT_NEAR(sound.GetTrackLength("theme"), 1.5, 0.01);
    sound.Shutdown();
}

// "[locale]" and the parameters of a folder's template are the template
// library's own.
TEST_F(ResourceSectionsTest, TheTemplateLibraryFillsLocalesAndFolderTemplates)
{
    CreateDevice(false);
    ::mkdir((_folder + "en").c_str(), 0755);
    // The expected ids are "fish" and "shell", so the test counts on [name] coming out in lower
    // case even from "Fish.PNG". The widths 8 and 6 tell the two textures apart.
    WritePng("en/Fish.PNG", resource_test::CoordinatePicture(8, 4));
    WritePng("en/shell.png", resource_test::CoordinatePicture(6, 4));
    RegisterResourceSections();
    // The only folder written is "en", so the test expects [locale] to resolve to it.
    Load("<Resources><ForEachFile directory=\"[locale]\"><Resources><Textures upload=\"refcount\" "
         "storage=\"disk-preload\"><texture id=\"[name]\" path=\"[directory]/[name].[ext]\"/></Textures>"
         "</Resources></ForEachFile></Resources>");
    EXPECT_EQ(ResourceManager::FindTexture("fish")->GetRectangle().width, 8);
    EXPECT_EQ(ResourceManager::FindTexture("shell")->GetRectangle().width, 6);
    EXPECT_FALSE(checks::Logged("ERROR")) << testing_support::ReadLog();

    // A template that leaves a parameter is the library's report.
    Load("<Resources><ForEachFile directory=\"en\"><Resources><Textures><texture id=\"[name]\" "
         "path=\"[directory]/[name].[ext]\" kind=\"[kind]\"/></Textures></Resources></ForEachFile></Resources>");
    // Nothing fills [kind], so the library reports the element as not fully instantiated.
    EXPECT_TRUE(checks::Logged("not-fully-instantiated.xml"));
    // Same reset as in the first test, since RegisterResourceSections ran here too.
    for (const char* section : {"Animations", "Sounds", "Music"}) {
        ResourceManager::SetSectionReader(section, nullptr);
    }
}

// A text record of the manager's text table is what the template library
// hands out under its id: a "div" of its lines.
TEST_F(ResourceSectionsTest, TextRecordsBecomeTemplates)
{
    CreateDevice(false);
    // Both strings of the text name the font "Test", so the font is written and loaded before the
    // text is read.
    resource_test::WriteStandardFont(_folder, "Test");
    Load("<Resources><Fonts><font name=\"Test\" track=\"1\"/></Fonts></Resources>");
    TiXmlDocument document;
    document.Parse("<text height=\"1.5\"><string font=\"Test\" text=\"ab\"/><string font=\"Test\" text=\"b a\"/>"
                   "</text>");
    Render::Text text;
    text.Read(document.RootElement());
    ResourceManager::AddText("greeting", text);
    // The div carries the text's font and height as fontName and heightScale, and one child per
    // string in order.
    WeakPointer<XmlElement> div = TemplateLib::GetTemplate("greeting");
    ASSERT_TRUE(div);
    EXPECT_EQ(div->GetName(), "div");
    EXPECT_EQ(div->GetAttributeValue("fontName"), "Test");
    EXPECT_EQ(div->GetAttributeValue("heightScale"), "1.5");
    EXPECT_EQ(div->GetFirstChildElement()->GetText(), "ab");
    EXPECT_EQ(div->GetLastChildElement()->GetText(), "b a");
    // The manager's lookup answers the very element that the template library gave out, not an
    // equal copy.
    EXPECT_TRUE(ResourceManager::FindElementResource("greeting") == div);
    EXPECT_FALSE(checks::Logged("ERROR")) << testing_support::ReadLog();
}

} // namespace
