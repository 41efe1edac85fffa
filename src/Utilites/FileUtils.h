#pragma once

#include <cstddef>
#include <string>

#include "Utilites/FileAttributesCondition.h"

namespace utils {

// The path as the file system knows it. Every '\\' becomes '/'; when the exact
// name does not exist, each component is looked up without regard to ASCII
// letter case, so "Textures\\Fish.PNG" finds textures/fish.png. Components
// that match nothing are kept as written (a file about to be created). Every
// file access of the program goes through this.
std::string ResolvePath(const std::string& path);

// Whether the file (not a folder) can be opened for reading.
bool FileExists(const std::string& name);

// Removes a file (not a folder); true when it was removed.
bool DeleteFile(const std::string& name);

// Renames or moves a file or folder; true when it was moved. An existing
// target is never replaced: the move then fails and changes nothing.
bool MoveFile(const std::string& from, const std::string& to);

// Copies a file; true when the copy is complete. With failIfExists an
// existing destination is left alone and the answer is false. A source held by
// the loaded texture pack is copied out of the pack. A failed copy leaves no
// partial destination; a file is never copied onto itself.
bool CopyFile(const std::string& source, const std::string& destination, bool failIfExists);

// Makes the bytes the whole content of the file: they are written beside it
// under the name + ".new" and then moved over it, so that a failed write
// never leaves a cut file behind. False, with the file as it was, when that
// fails.
bool ReplaceFileContent(const std::string& name, const void* data, std::size_t size);

// Creates every folder named by the text before each separator ('\\' or '/')
// of the path. Errors, an existing folder included, are ignored.
void CreateDirectories(const std::string& path);

// Where a packed copy of a file is looked up first: the texture pack, which
// the graphics layer registers at start-up. Answers the file's bytes, which
// stay valid until the next lookup, or false when the pack lacks the name.
using PackedFileReader = bool (*)(const std::string& name, const unsigned char*& data, std::size_t& size);
void SetPackedFileReader(PackedFileReader reader);

// The process's current folder, without a trailing separator.
std::string GetCurrentDirectoryString();

// The folder that was current when the program started, before start-up
// changed it.
const std::string& GetStartDirectoryString();

} // namespace utils

// The file operations are also known by their bare names.
using utils::CopyFile;
using utils::DeleteFile;
using utils::MoveFile;
