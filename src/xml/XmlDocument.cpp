/*
 * Holds a document as an optional declaration, comments before the root, the root element and
 * comments after it, and writes these parts in that order. A copy rebuilds each part the source
 * has. Save writes the whole text to a ".new" file and only then swaps it in through renames,
 * keeping the old file as ".bak" and syncing the folder around the final rename.
 */
#include "xml/XmlDocument.h"

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"
#include "xml/XmlOutText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// XmlDeclaration

XmlDeclaration::XmlDeclaration(const XmlDeclaration& copy)
    : Object(), Interface(), _doesDeclarationPresent(copy._doesDeclarationPresent), _encodingName(copy._encodingName)
{
}

void XmlDeclaration::SetPresent()
{
    Assert(!_doesDeclarationPresent);
    // The flag is set once, and SetEncoding may only be called after it.
    _doesDeclarationPresent = true;
}

void XmlDeclaration::SetEncoding(const std::string& name)
{
    Assert(_doesDeclarationPresent);
    Assert(_encodingName == "");
    _encodingName = name;
}

void XmlDeclaration::Write(WeakPointer<XmlOutText> out)
{
    if (!_doesDeclarationPresent) {
        return;
    }
    XmlOutText& o = *out;
    o.WriteString("<?xml version=\"1.0\"");
    if (!_encodingName.empty()) {
        o.WriteString(" encoding=\"");
        o.WriteString(_encodingName);
        o.WriteChar('"');
    }
    o.WriteString("?>");
    o.SetDeclaration();
}

// XmlMisc

XmlMisc::XmlMisc(const XmlMisc& copy) : Object(), Interface(), _comments(copy._comments)
{
}

void XmlMisc::AddComment(HardPointer<XmlComment> comment)
{
    if (!Verify(comment != NULL)) {
        return;
    }
    _comments.push_back(comment);
}

void XmlMisc::Write(WeakPointer<XmlOutText> out)
{
    for (const HardPointer<XmlComment>& comment : _comments) {
        comment->Write(out);
    }
}

// XmlDocument

XmlDocument::XmlDocument(HardPointer<XmlElement> root)
    : _declaration(new XmlDeclaration), _miscBefore(new XmlMisc), _root(root), _miscAfter(new XmlMisc)
{
    Assert(root != NULL);
}

XmlDocument::XmlDocument(const XmlDocument& copy) : Object(), Interface()
{
    if (copy._declaration != NULL) {
        _declaration = HardPointer<XmlDeclaration>(new XmlDeclaration(*copy._declaration));
    }
    if (copy._miscBefore != NULL) {
        _miscBefore = HardPointer<XmlMisc>(new XmlMisc(*copy._miscBefore));
    }
    if (copy._root != NULL) {
        // The root is rebuilt through XmlElement's constructor that copies from a source element.
        _root = HardPointer<XmlElement>(new XmlElement(WeakPointer<XmlElement>(copy._root)));
    }
    if (copy._miscAfter != NULL) {
        _miscAfter = HardPointer<XmlMisc>(new XmlMisc(*copy._miscAfter));
    }
}

void XmlDocument::Write(WeakPointer<XmlOutText> out)
{
    if (_declaration != NULL) {
        _declaration->Write(out);
    }
    if (_miscBefore != NULL) {
        _miscBefore->Write(out);
    }
    if (Verify(_root != NULL)) {
        _root->Write(out);
    }
    if (_miscAfter != NULL) {
        _miscAfter->Write(out);
    }
}

namespace {

bool FileExists(const std::string& name)
{
    struct stat info;
    // lstat looks at a link itself, so a dangling symbolic link counts as existing.
    return ::lstat(utils::ResolvePath(name).c_str(), &info) == 0;
}

// Makes the renames in the file's folder durable.
void SyncFolder(const std::string& fileName)
{
    std::string path = utils::ResolvePath(fileName);
    std::string::size_type slash = path.rfind('/');
    // The folder is everything before the last slash: "/a/b.xml" gives "/a", "/b.xml" gives "/",
    // and "b.xml" gives ".".
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // EINVAL, which fsync returns for a folder that cannot be synced, counts as synced.
    bool isSynced = fd >= 0 && (::fsync(fd) == 0 || errno == EINVAL);
    if (fd >= 0) {
        ::close(fd);
    }
    AssertNoThrow(isSynced);
}

} // namespace

bool XmlDocument::Save(const std::string& fileName)
{
    const std::string backupName = fileName + ".bak";
    const std::string newName = fileName + ".new";

    // The new text is complete and on the disk before anything is renamed,
    // so a failed write leaves the file and its backup as they were.
    bool isWritten = false;
    try {
        // An AssertionFailedException thrown during the write is caught below and treated as a
        // failed write.
        AssertThrowGuard guard;
        HardPointer<XmlOutText> out(new XmlOutText(newName));
        Write(out);
        isWritten = out->Close();
    } catch (const AssertionFailedException&) {
        isWritten = false;
    }
    if (!isWritten) {
        DeleteFile(newName);
        return false;
    }

    // A file missing beside its backup is an interrupted save: the backup is
    // the last good copy and is put back first.
    MoveFile(backupName, fileName);
    if (FileExists(fileName)) {
        DeleteFile(backupName);
        if (!MoveFile(fileName, backupName)) {
            DeleteFile(newName);
            ReportErrorNoThrow("Не удалось переименовать " + fileName + " в " + backupName);
            return false;
        }
    }
    // The rename of the old file to its backup is made durable before the new file takes the
    // file's name.
    SyncFolder(fileName);
    // If this rename fails, the file is missing and the backup holds the last saved text, which is
    // the state the first move of the next save puts back.
    if (!MoveFile(newName, fileName)) {
        ReportErrorNoThrow("Не удалось переименовать " + newName + " в " + fileName);
        return false;
    }
    SyncFolder(fileName);
    return true;
}
