#include "ReportedChecks.h"
#include "XmlTestSupport.h"

#include <gtest/gtest.h>

#include "xml/XmlInText.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

using testing_support::ClearLog;
using testing_support::MakeTempFolder;
using testing_support::NoObjectsLeftCheck;
using testing_support::PathExists;
using testing_support::ReadFile;
using testing_support::ReadLog;
using testing_support::WriteFile;
using xml_test::Logged;

namespace {

const char GOOD[] = "<Storage>\n\t<Variable name=\"score\" value=\"1\"/>\n</Storage>";
const char BACKUP[] = "<Storage>\n\t<Variable name=\"score\" value=\"0\"/>\n</Storage>";
// The end tag on line 7 does not match.
const char MISMATCH[] = "<Storage>\n\t<a/>\n\t<b/>\n\t<c/>\n\t<d>\n\t\tx\n\t</e>\n</Storage>";

// The peak resident size of this process so far, in bytes.
long PeakMemory()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6) * 1024;
        }
    }
    return -1;
}

// A file of the given size that starts with small elements; the rest is a
// hole that takes no room on the disk, so only the size check can keep the
// reader from taking it all in.
void WriteFileOfSize(const std::string& name, const std::string& start, std::size_t size)
{
    WriteFile(name, start);
    ASSERT_EQ(::truncate(name.c_str(), static_cast<off_t>(size)), 0);
}

std::string SmallElements(std::size_t count)
{
    std::string text = "<r>";
    for (std::size_t i = 0; i < count; ++i) {
        text += "<b c=\"1\"/>";
    }
    return text;
}

} // namespace

class XmlReadWithBackup : public ::testing::Test {
protected:
    void SetUp() override
    {
        _name = MakeTempFolder("backup") + "Storage.xml";
        ClearLog();
        _depth = AssertThrowDepth();
    }
    void TearDown() override { EXPECT_EQ(AssertThrowDepth(), _depth); }

    std::string Score(XmlDocument& document)
    {
        return document.GetRoot()->FindChildElement("Variable")->GetAttributeValue("value");
    }

    NoObjectsLeftCheck _noLeaks;
    std::string _name;
    int _depth = 0;
};

TEST_F(XmlReadWithBackup, GoodFileIsReadAndNothingIsTouched)
{
    WriteFile(_name, GOOD);
    XmlDocumentRead document(_name);
    EXPECT_EQ(Score(document), "1");
    EXPECT_EQ(ReadFile(_name), GOOD);
    EXPECT_FALSE(PathExists(_name + ".bak"));
    EXPECT_FALSE(Logged("ERROR"));
}

TEST_F(XmlReadWithBackup, MissingFileIsRestoredFromItsBackup)
{
    WriteFile(_name + ".bak", BACKUP);
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::Open(_name);
    EXPECT_EQ(Score(*document), "0");
    EXPECT_EQ(ReadFile(_name), BACKUP);
    EXPECT_FALSE(PathExists(_name + ".bak"));
    EXPECT_TRUE(Logged("Ошибка при чтении с диска содержимого файла\n" + _name));
    EXPECT_TRUE(Logged("Не удалось открыть файл " + _name + " в режиме rb"));
}

// The backup stands in for a broken file: no error, one line of the log
// names the file and why it was not read, the line and the check that
// failed there.
TEST_F(XmlReadWithBackup, MismatchOnLineSevenFallsBackAndNamesTheLine)
{
    WriteFile(_name, MISMATCH);
    WriteFile(_name + ".bak", BACKUP);
    XmlDocumentRead document(_name);
    EXPECT_EQ(Score(document), "0");
    std::string log = ReadLog();
    std::size_t note = log.find(HtmlLog::Escape("\"" + _name + "\" was read from its backup:\n"));
    std::size_t line = log.find(HtmlLog::Escape("Ошибка в строке 7 файла\n" + _name + "\n"));
    std::size_t mismatch = log.find(HtmlLog::Escape("Имя закрывающего тега e\nне соответствует имени открывающего тега d"));
    EXPECT_NE(note, std::string::npos) << log;
    EXPECT_LT(note, line) << log;
    EXPECT_LT(line, mismatch) << log;
    EXPECT_EQ(checks::CountOf(log, "<BR>"), 1u) << log;
    EXPECT_EQ(checks::CountOf(log, "ERROR"), 0u) << log;
    EXPECT_EQ(ReadFile(_name), BACKUP);
    EXPECT_FALSE(PathExists(_name + ".bak"));
}

TEST_F(XmlReadWithBackup, BothBrokenThrowsBothReportsAndTouchesNothing)
{
    WriteFile(_name, MISMATCH);
    WriteFile(_name + ".bak", "<Storage>");
    std::string message;
    try {
        XmlDocumentRead document(_name);
        ADD_FAILURE() << "no exception";
    } catch (const AssertionFailedException& e) {
        message = e.GetMessage();
    }
    EXPECT_EQ(message.rfind("Error: Ошибка чтения XML документа\n[\n", 0), 0u) << message;
    std::size_t first = message.find("Ошибка в строке 7 файла\n" + _name + "\n");
    std::size_t second = message.find("Ошибка в строке 1 файла\n" + _name + ".bak\n");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_EQ(ReadFile(_name), MISMATCH);
    EXPECT_EQ(ReadFile(_name + ".bak"), "<Storage>");
    // Logged once: the report that holds both.
    const std::string log = ReadLog();
    EXPECT_EQ(checks::CountOf(log, "ERROR"), 1u) << log;
    EXPECT_NE(log.find(HtmlLog::Escape(message)), std::string::npos) << log;

    // A failed check elsewhere is logged again afterwards.
    Assert(1 == 2);
    EXPECT_EQ(checks::CountOf(ReadLog(), "ERROR"), 2u);
}

TEST_F(XmlReadWithBackup, NeitherFileExists)
{
    EXPECT_THROW(XmlDocumentRead::Open(_name), AssertionFailedException);
    EXPECT_FALSE(PathExists(_name));
}

TEST_F(XmlReadWithBackup, SaveThenReadRoundTrip)
{
    HardPointer<XmlDocumentRead> source = xml_test::Parse(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Storage>\n\t<Variable name=\"say &quot;hi&quot;\" "
        "value=\"a&#x09;b\"/>\n\t<Text>x &amp; y</Text>\n</Storage>");
    XmlDocument copy(*source);
    ASSERT_TRUE(copy.Save(_name));
    XmlDocumentRead again(_name);
    EXPECT_EQ(again.GetRoot()->FindChildElement("Variable")->GetAttributeValue("name"), "say \"hi\"");
    EXPECT_EQ(again.GetRoot()->FindChildElement("Variable")->GetAttributeValue("value"), "a\tb");
    EXPECT_EQ(again.GetRoot()->FindChildElement("Text")->GetText(), "x & y");
    EXPECT_EQ(xml_test::WriteToText(again), ReadFile(_name));
}

// A read builds up to about a hundred times its text: a hostile file of 200 MB
// would take 20 GB. It is refused on its size, naming the file, before any of
// it is read.
TEST_F(XmlReadWithBackup, FileAboveTheSizeLimitIsRefusedBeforeItIsRead)
{
    const long MB = 1024 * 1024;
    WriteFileOfSize(_name, SmallElements(10000), 200 * MB);
    const long peakBefore = PeakMemory();
    EXPECT_THROW(XmlDocumentRead document(_name), AssertionFailedException);
    EXPECT_LT(PeakMemory(), 1024 * MB);
    EXPECT_LT(PeakMemory() - peakBefore, 64 * MB);
    EXPECT_TRUE(Logged(_name + " is too large for the XML reader: 209715200 bytes, at most 8388608"));
    EXPECT_TRUE(Logged("Ошибка при чтении с диска содержимого файла\n" + _name));

    // The limit itself is still read (and this one fails on its first byte);
    // a byte more is refused, and so is a text in memory above it.
    ClearLog();
    WriteFileOfSize(_name, "", XmlInText::MAX_FILE_SIZE);
    EXPECT_THROW(XmlDocumentRead document(_name), AssertionFailedException);
    EXPECT_FALSE(Logged("too large"));
    EXPECT_TRUE(Logged("Ошибка в строке 1 файла\n" + _name));
    WriteFileOfSize(_name, SmallElements(1), XmlInText::MAX_FILE_SIZE + 1);
    EXPECT_THROW(XmlDocumentRead document(_name), AssertionFailedException);
    EXPECT_TRUE(Logged(_name + " is too large for the XML reader: 8388609 bytes"));
    EXPECT_THROW(XmlDocumentRead::FromText("in memory", std::string(XmlInText::MAX_FILE_SIZE + 1, ' ')),
                 AssertionFailedException);
    EXPECT_TRUE(Logged("in memory is too large for the XML reader"));
}
