// TinyXML: parsing a document with attributes, nested elements and UTF-8
// text, walking it, and the error position of a broken document.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

TEST(TinyXmlSmokeTest, ParsesAndWalksADocument)
{
    const char* text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<Resources>\n"
                       "  <Sounds>\n"
                       "    <sample id=\"bubble\" path=\"bubble.wav\" mix=\"3\" volume=\"80\"/>\n"
                       "    <sample id=\"splash\" path=\"splash.wav\" mix=\"1\"/>\n"
                       "  </Sounds>\n"
                       "  <Text id=\"title\">Аквариум &amp; рыбки</Text>\n"
                       "</Resources>\n";
    TiXmlDocument document;
    // Parsed as UTF-8 so that the Cyrillic text stays multi-byte UTF-8 in GetText.
    document.Parse(text, nullptr, TIXML_ENCODING_UTF8);
    ASSERT_FALSE(document.Error()) << document.ErrorDesc();

    TiXmlElement* root = document.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Value(), "Resources");

    std::vector<std::string> ids;
    int mixTotal = 0;
    TiXmlElement* sounds = root->FirstChildElement("Sounds");
    ASSERT_NE(sounds, nullptr);
    // FirstChildElement and NextSiblingElement skip non-element nodes, so only the two sample
    // elements are visited.
    for (TiXmlElement* sample = sounds->FirstChildElement(); sample; sample = sample->NextSiblingElement()) {
        ids.emplace_back(sample->Attribute("id"));
        int mix = 0;
        EXPECT_EQ(sample->QueryIntAttribute("mix", &mix), TIXML_SUCCESS);
        mixTotal += mix;
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"bubble", "splash"}));
    // The mix values 3 and 1 add up to 4.
    EXPECT_EQ(mixTotal, 4);
    int volume = 0;
    // The last child is the splash sample, which has no volume attribute, so the query reports
    // TIXML_NO_ATTRIBUTE and leaves volume at 0.
    EXPECT_EQ(sounds->LastChild()->ToElement()->QueryIntAttribute("volume", &volume), TIXML_NO_ATTRIBUTE);

    TiXmlElement* title = root->FirstChildElement("Text");
    ASSERT_NE(title, nullptr);
    // The &amp; entity is decoded to a plain ampersand in the parsed text.
    EXPECT_STREQ(title->GetText(), "Аквариум & рыбки");

    // And back to text: the printer escapes again.
    TiXmlPrinter printer;
    title->Accept(&printer);
    EXPECT_NE(std::string(printer.CStr()).find("Аквариум &amp; рыбки"), std::string::npos) << printer.CStr();
}

TEST(TinyXmlSmokeTest, BrokenDocumentReportsWhere)
{
    TiXmlDocument document;
    // The end tag </c> does not match the open <b>, so parsing fails; ErrorRow gives the row where
    // the error was found.
    document.Parse("<a>\n  <b attr=\"1\">\n  </c>\n</a>\n", nullptr, TIXML_ENCODING_UTF8);
    ASSERT_TRUE(document.Error());
    EXPECT_GT(document.ErrorRow(), 0);
    EXPECT_NE(std::string(document.ErrorDesc()), "");
}

} // namespace
