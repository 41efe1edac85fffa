#include "xml/XmlDocumentRead.h"

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Int.h"
#include "xml/XmlInText.h"
#include "xml/XmlRead.h"

// The reads are quiet: each failure's report is logged once, where the
// read is given up or the backup stands in.
XmlDocumentRead::XmlDocumentRead(const std::string& fileName)
{
    std::string firstError;
    try {
        AssertQuietGuard guard;
        ReadFile(fileName);
        return;
    } catch (const AssertionFailedException& e) {
        firstError = e.GetMessage();
    }

    AssertThrowGuard guard;
    std::string secondError;
    bool isBackupRead = false;
    try {
        AssertQuietGuard quiet;
        ReadFile(fileName + ".bak");
        isBackupRead = true;
    } catch (const AssertionFailedException& e) {
        secondError = e.GetMessage();
    }
    if (isBackupRead) {
        _isReadFromBackup = true;
        // Nothing is lost but what the backup lacks: no error, a note of
        // why the file was not read.
        WriteToLog("\"" + fileName + "\" was read from its backup:\n" + firstError);
        // The backup becomes the file; the move never replaces an existing
        // file, so the damaged one goes first.
        DeleteFile(fileName);
        MoveFile(fileName + ".bak", fileName);
        return;
    }
    ReportError("Ошибка чтения XML документа\n[\n" + firstError + "\n]\n[\n" + secondError + "\n]");
}

void XmlDocumentRead::ReadFile(const std::string& fileName)
{
    // The reports below must end the read even when the caller has no guard.
    AssertThrowGuard reportGuard;
    HardPointer<XmlInText> in;
    try {
        AssertThrowGuard guard;
        in = HardPointer<XmlInText>(new XmlInText(fileName));
    } catch (const AssertionFailedException& e) {
        ReportError("Ошибка при чтении с диска содержимого файла\n" + fileName + "\n\n" + e.GetMessage());
        return;
    }
    ReadInput(in);
}

void XmlDocumentRead::ReadInput(WeakPointer<XmlInText> in)
{
    try {
        Parse(in);
    } catch (const AssertionFailedException& e) {
        ReportError("Ошибка в строке " + Int::ToString(in->GetLine()) + " файла\n" + in->GetFileName() + "\n" +
                    e.GetMessage());
    }
}

void XmlDocumentRead::Parse(WeakPointer<XmlInText> in)
{
    // Every check of the reader ends the parse: going on after one could
    // loop at the same position for ever.
    AssertThrowGuard guard;
    SetDeclaration(HardPointer<XmlDeclaration>(new XmlDeclarationRead(in)));
    SetMiscBefore(HardPointer<XmlMisc>(new XmlMiscRead(in)));
    SetRoot(HardPointer<XmlElement>(new XmlElementRead(in)));
    SetMiscAfter(HardPointer<XmlMisc>(new XmlMiscRead(in)));
    Assert(in->GetCurrent() == in->END);
}

HardPointer<XmlDocumentRead> XmlDocumentRead::Open(const std::string& fileName)
{
    HardPointer<XmlDocumentRead> document(new XmlDocumentRead(fileName));
    WeakPointer<XmlElement> root = document->GetRoot();
    if (root != NULL) {
        root->SetVisited();
    }
    return document;
}

HardPointer<XmlDocumentRead> XmlDocumentRead::FromText(const std::string& name, const std::string& text)
{
    HardPointer<XmlDocumentRead> document(new XmlDocumentRead(EmptyTag()));
    AssertThrowGuard reportGuard;
    HardPointer<XmlInText> in(new XmlInText(name, text));
    document->ReadInput(in);
    return document;
}
