/*
 * Checks the writer and the Save of XmlDocument: the layout and escaping of built trees, the
 * declaration and comments copied from a read document, the checks guarding the writer's indent,
 * comment and declaration state, and marked writing of unvisited elements. The XmlSave fixture
 * gives each test its own temporary folder and Storage.xml path and clears the write fault hook
 * afterwards. Its tests show Save writing a .new file, keeping the previous file as .bak,
 * restoring an interrupted save, and leaving file and backup as they were when a write or rename
 * fails.
 */
#include "XmlTestSupport.h"

#include "xml/XmlComment.h"
#include "xml/XmlDocument.h"
#include "xml/XmlElement.h"
#include "xml/XmlText.h"

#include <gtest/gtest.h>

using testing_support::ClearLog;
using testing_support::MakeTempFolder;
using testing_support::NoObjectsLeftCheck;
using testing_support::PathExists;
using testing_support::ReadFile;
using testing_support::WriteFile;
using xml_test::Element;
using xml_test::FirstFailure;
using xml_test::Logged;
using xml_test::Text;
using xml_test::WriteToText;

namespace {

// A Storage root with one Variable element whose value attribute is the given value; the XmlSave
// tests read that value back with ReadVariable.
XmlDocument StorageDocument(const std::string& value)
{
    HardPointer<XmlElement> root = Element("Storage");
    HardPointer<XmlElement> variable = Element("Variable");
    variable->SetAttribute("name", "score");
    variable->SetAttribute("value", value);
    root->AppendChild(variable);
    return XmlDocument(root);
}

} // namespace

TEST(XmlWriter, LayoutBreaksBetweenTagsOnly)
{
    NoObjectsLeftCheck noLeaks;
    HardPointer<XmlElement> a = Element("a");
    HardPointer<XmlElement> b = Element("b");
    b->AppendChild(Text("x"));
    a->AppendChild(b);
    a->AppendChild(Element("c"));
    // A text child stays on its parent's line; only element children get a line break and one tab
    // per level.
    EXPECT_EQ(WriteToText(*a), "<a>\n\t<b>x</b>\n\t<c/>\n</a>");

    HardPointer<XmlElement> deep = Element("d");
    HardPointer<XmlElement> e = Element("e");
    e->AppendChild(Element("f"));
    deep->AppendChild(e);
    EXPECT_EQ(WriteToText(*deep), "<d>\n\t<e>\n\t\t<f/>\n\t</e>\n</d>");
}

TEST(XmlWriter, EscapesAttributeValuesAndTexts)
{
    NoObjectsLeftCheck noLeaks;
    struct Case {
        std::string value;
        std::string inAttribute;
        std::string inText;
    } cases[] = {
        {"<>&", "&lt;&gt;&amp;", "&lt;&gt;&amp;"},
        {"say \"hi\"", "say &quot;hi&quot;", "say \"hi\""},
        {"a\tb\nc", "a&#x09;b&#x0A;c", "a\tb\nc"},
        {"cr\r", "cr&#x0D;", "cr&#x0D;"},
        {"\x1F", "&#x1F;", "&#x1F;"},
        {"caf\xC3\xA9 '", "caf\xC3\xA9 '", "caf\xC3\xA9 '"},
    };
    // Each value is written once as an attribute and once as text: the double quote, tab and LF
    // are escaped only in attributes, while <, >, &, CR and other control bytes are escaped in
    // both, and non-ASCII bytes and the apostrophe pass through unchanged.
    for (const Case& c : cases) {
        HardPointer<XmlElement> withAttribute = Element("e");
        withAttribute->SetAttribute("v", c.value);
        EXPECT_EQ(WriteToText(*withAttribute), "<e v=\"" + c.inAttribute + "\"/>");
        HardPointer<XmlElement> withText = Element("e");
        withText->AppendChild(Text(c.value));
        EXPECT_EQ(WriteToText(*withText), "<e>" + c.inText + "</e>");
    }
}

TEST(XmlWriter, DocumentFromRootHasNoDeclaration)
{
    NoObjectsLeftCheck noLeaks;
    XmlDocument document = StorageDocument("1");
    // A document built from a root alone writes no declaration line.
    EXPECT_EQ(WriteToText(document), "<Storage>\n\t<Variable name=\"score\" value=\"1\"/>\n</Storage>");
}

TEST(XmlWriter, CommentsBeforeTheRootStartNewLines)
{
    NoObjectsLeftCheck noLeaks;
    HardPointer<XmlDocumentRead> document =
        xml_test::Parse("<?xml version=\"1.0\" encoding=\"windows-1251\"?><!-- a --><root><x/></root>");
    // The copy keeps the declaration and the leading comment, and the writer puts each on its own
    // line although the source had no line breaks.
    XmlDocument copy(*document);
    EXPECT_EQ(WriteToText(copy),
              "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<!-- a -->\n<root>\n\t<x/>\n</root>");
}

TEST(XmlWriter, WriterChecksItsState)
{
    NoObjectsLeftCheck noLeaks;
    ClearLog();
    std::string name = testing_support::DataFolder() + "state.xml";
    HardPointer<XmlOutText> out(new XmlOutText(name));
    // FirstFailure runs the lambda and returns the first failed check, showing that the writer
    // refuses to unindent at zero tabs or to end a comment it never began.
    EXPECT_EQ(FirstFailure([&] { out->Unindent(); }), "Assertion failed: _tabNumber > 0");
    EXPECT_EQ(FirstFailure([&] { out->EndComment(); }), "Assertion failed: _isInComment");
    out->WriteString("<?xml?>");
    out->SetDeclaration();
    // Once set, the declaration is no longer empty, so a second SetDeclaration fails.
    EXPECT_EQ(FirstFailure([&] { out->SetDeclaration(); }), "Assertion failed: _declaration == \"\"");
    out->Indent();
    // An Indent without a matching Unindent makes Close return false and log the tab check.
    EXPECT_FALSE(out->Close());
    EXPECT_TRUE(Logged("Assertion failed: _tabNumber == 0"));
}

TEST(XmlWriter, MarkedWritingShowsUnreadParts)
{
    NoObjectsLeftCheck noLeaks;
    class Unread : public XmlElement {
    public:
        Unread() : XmlElement("u") {}
        void Forget() { _isVisited = false; }
    };
    HardPointer<XmlElement> root = Element("r");
    root->SetAttribute("k", "v");
    HardPointer<Unread> unread(new Unread);
    root->AppendChild(unread);
    // The flag is cleared after the child is appended, so only this element is left unvisited.
    unread->Forget();
    std::string name = testing_support::DataFolder() + "marked.xml";
    {
        HardPointer<XmlOutText> out(new XmlOutText(name));
        // The inner scope ends the writer before ReadFile, and no Close is called here.
        root->WriteMarked(out);
    }
    // Only the unvisited element is wrapped in an extra pair of angle brackets, and after
    // WriteMarked the root reports itself visited.
    EXPECT_EQ(ReadFile(name), "<r k=\"v\">\n\t<<u/>>\n</r>");
    EXPECT_TRUE(root->IsVisited());
}

class XmlSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        _folder = MakeTempFolder("save");
        _name = _folder + "Storage.xml";
        ClearLog();
    }
    // The hook is set through a class function, so it is cleared after every test, even one that
    // fails before clearing it itself.
    void TearDown() override { XmlOutText::SetWriteFaultHook(nullptr); }

    std::string ReadVariable(const std::string& fileName)
    {
        // Reads the file again from disk, so the value is what was saved rather than a document
        // kept in memory.
        HardPointer<XmlDocumentRead> document(new XmlDocumentRead(fileName));
        return document->GetRoot()->FindChildElement("Variable")->GetAttributeValue("value");
    }

    NoObjectsLeftCheck _noLeaks;
    std::string _folder;
    std::string _name;
};

TEST_F(XmlSave, KeepsThePreviousFileAsBackup)
{
    EXPECT_TRUE(StorageDocument("1").Save(_name));
    EXPECT_TRUE(PathExists(_name));
    // The first save has no earlier file, so no backup is made.
    EXPECT_FALSE(PathExists(_name + ".bak"));
    EXPECT_TRUE(StorageDocument("2").Save(_name));
    EXPECT_TRUE(StorageDocument("3").Save(_name));
    EXPECT_EQ(ReadVariable(_name), "3");
    // After three saves the backup holds the second value, so a single backup is kept, and no .new
    // file is left.
    EXPECT_EQ(ReadVariable(_name + ".bak"), "2");
    EXPECT_FALSE(PathExists(_name + ".new"));
}

TEST_F(XmlSave, InterruptedSaveIsRestoredFirst)
{
    // A save stopped after the file became its backup.
    StorageDocument("old").Save(_name + ".bak");
    // Only the backup exists, as after a save stopped between its renames.
    ASSERT_FALSE(PathExists(_name));
    // Save must first move the backup back to the file name, so that this save then keeps it as
    // the backup.
    EXPECT_TRUE(StorageDocument("new").Save(_name));
    EXPECT_EQ(ReadVariable(_name), "new");
    EXPECT_EQ(ReadVariable(_name + ".bak"), "old");
}

TEST_F(XmlSave, FailedWriteLeavesFileAndBackupAsTheyWere)
{
    ASSERT_TRUE(StorageDocument("1").Save(_name));
    ASSERT_TRUE(StorageDocument("2").Save(_name));
    const std::string file = ReadFile(_name);
    const std::string backup = ReadFile(_name + ".bak");

    // A write that accepts no bytes and one that accepts only 10 both count as failed saves.
    for (std::size_t accepted : {std::size_t(0), std::size_t(10)}) {
        ClearLog();
        std::string hookedName;
        // The hook gets the name of the file written and returns how many bytes the write
        // accepted; the name it sees is the .new file.
        XmlOutText::SetWriteFaultHook([&](const std::string& fileName, std::size_t) {
            hookedName = fileName;
            return accepted;
        });
        EXPECT_FALSE(StorageDocument("3").Save(_name));
        XmlOutText::SetWriteFaultHook(nullptr);
        EXPECT_EQ(hookedName, _name + ".new");
        EXPECT_TRUE(Logged("Хотели записать "));
        EXPECT_EQ(ReadFile(_name), file);
        EXPECT_EQ(ReadFile(_name + ".bak"), backup);
        EXPECT_FALSE(PathExists(_name + ".new"));
        // The document on disk still reads as the second save.
        EXPECT_EQ(ReadVariable(_name), "2");
    }
}

TEST_F(XmlSave, FullDiskIsAFailedSave)
{
    ASSERT_TRUE(StorageDocument("1").Save(_name));
    const std::string file = ReadFile(_name);
    // Every write to the ".new" name lands on a device that is always full.
    ASSERT_EQ(::symlink("/dev/full", (_name + ".new").c_str()), 0);
    EXPECT_FALSE(StorageDocument("2").Save(_name));
    EXPECT_EQ(ReadFile(_name), file);
    // The write fails before any rename, so no backup appears.
    EXPECT_FALSE(PathExists(_name + ".bak"));
    EXPECT_EQ(ReadVariable(_name), "1");
}

TEST_F(XmlSave, BackupThatCannotBeReplacedStopsTheSave)
{
    ASSERT_TRUE(StorageDocument("1").Save(_name));
    const std::string file = ReadFile(_name);
    // A folder in the backup's place can be neither deleted nor replaced.
    ASSERT_EQ(::mkdir((_name + ".bak").c_str(), 0755), 0);
    WriteFile(_name + ".bak/keep", "x");
    EXPECT_FALSE(StorageDocument("2").Save(_name));
    // The log names the rename of the file to its backup as the step that failed.
    EXPECT_TRUE(Logged("Не удалось переименовать " + _name + " в " + _name + ".bak"));
    EXPECT_EQ(ReadFile(_name), file);
    // The .new file written before the failed rename is not left behind.
    EXPECT_FALSE(PathExists(_name + ".new"));
}

TEST_F(XmlSave, UnopenableTargetIsAFailedSave)
{
    // A missing folder makes the .new file unopenable, and the log names that .new path.
    EXPECT_FALSE(StorageDocument("1").Save(_folder + "missing/Storage.xml"));
    EXPECT_TRUE(Logged("Не удалось открыть файл " + _folder + "missing/Storage.xml.new"));
}
