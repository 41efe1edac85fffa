// Reading text tables into the resource manager's strings and texts.

#include "render/ResourceManager.h"

#include "Utilites/Assert.h"
#include "Utilites/FileWrapper.h"
#include "Utilites/Int.h"
#include "storage/TextSettings.h"
#include "xml/XmlInText.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include <tinyxml.h>

using namespace Render;

namespace {

const char LINE_BREAK = '\n';

// TinyXML's white-space condensing is one switch for the whole process: it is
// off while a table is read, so that the cells keep their blanks and line
// breaks, and back as it was however the load ends.
class WhiteSpaceKept {
public:
    WhiteSpaceKept() : _wasCondensed(TiXmlBase::IsWhiteSpaceCondensed()) { TiXmlBase::SetCondenseWhiteSpace(false); }
    ~WhiteSpaceKept() { TiXmlBase::SetCondenseWhiteSpace(_wasCondensed); }
    WhiteSpaceKept(const WhiteSpaceKept&) = delete;
    WhiteSpaceKept& operator=(const WhiteSpaceKept&) = delete;

private:
    bool _wasCondensed;
};

// The file's bytes, within the size the program's XML files may have; false
// after the report.
bool ReadTableFile(const std::string& fileName, std::string& content)
{
    HardPointer<FileWrapper> file(new FileWrapper(fileName, "rb"));
    if (!file->IsOpen()) {
        return false;
    }
    file->Seek(0, SEEK_END);
    const long size = file->Tell();
    if (!Verify(size >= 0)) {
        return false;
    }
    if (static_cast<unsigned long>(size) > XmlInText::MAX_FILE_SIZE) {
        ReportError(fileName + " is too large for a text table: " + std::to_string(size) + " bytes, at most " +
                    std::to_string(XmlInText::MAX_FILE_SIZE));
        return false;
    }
    file->Seek(0, SEEK_SET);
    std::vector<char> bytes(static_cast<std::size_t>(size));
    file->Read(bytes);
    content.assign(bytes.begin(), bytes.end());
    return true;
}

// A cell's value: the text of its "Data" element ("" without one).
std::string CellText(const TiXmlElement* data)
{
    const char* text = data->GetText();
    return text != nullptr ? text : "";
}

// The leading decimal number of an "ss:Index"; 0 when there is none.
int ScanIndex(const char* text)
{
    const long value = std::strtol(text, nullptr, 10);
    if (value < 0 || value > std::numeric_limits<int>::max()) {
        return 0;
    }
    return static_cast<int>(value);
}

// The column of the locale in the head row; 0 when none has it.
int FindLanguageColumn(const TiXmlElement* head, const std::string& locale)
{
    int column = 0;
    for (const TiXmlElement* cell = head->FirstChildElement("Cell"); cell != nullptr;
         cell = cell->NextSiblingElement("Cell")) {
        const char* index = cell->Attribute("ss:Index");
        column = index != nullptr ? Int::Parse(index) : column + 1;
        const TiXmlElement* data = cell->FirstChildElement("Data");
        if (data != nullptr && CellText(data) == locale) {
            return column;
        }
    }
    return 0;
}

// The column of the locale's texts; 0 after the report when the table has
// none. A locale without a column, where the table has one for the default
// locale, gives way to that for the rest of the run: its screens would
// otherwise show no caption at all, and report each one they look up.
int LanguageColumn(const TiXmlElement* head, const std::string& locale)
{
    const int column = FindLanguageColumn(head, locale);
    if (column != 0) {
        return column;
    }
    const int defaultColumn = locale != DEFAULT_LOCALE ? FindLanguageColumn(head, DEFAULT_LOCALE) : 0;
    if (defaultColumn == 0) {
        ReportError("Unknown language " + locale);
        return 0;
    }
    ReportError("Unknown language " + locale + ": the texts of \"" + DEFAULT_LOCALE + "\" are used");
    SetCurrentLocale(DEFAULT_LOCALE);
    return defaultColumn;
}

// The id, the parameters and the text of a row.
struct TableRow {
    std::string id;
    std::string parameters;
    std::string text;
};

TableRow ReadRow(const TiXmlElement* row, int languageColumn)
{
    TableRow result;
    int column = 0;
    for (const TiXmlElement* cell = row->FirstChildElement("Cell"); cell != nullptr;
         cell = cell->NextSiblingElement("Cell")) {
        const char* index = cell->Attribute("ss:Index");
        column = index != nullptr ? ScanIndex(index) : column + 1;
        const TiXmlElement* data = cell->FirstChildElement("Data");
        if (data == nullptr) {
            continue;
        }
        if (column == 1) {
            result.id = CellText(data);
        } else if (column == 2) {
            result.parameters = CellText(data);
        } else if (column == languageColumn) {
            result.text = CellText(data);
        }
    }
    return result;
}

// Gives the element every "name=value" piece of the parameters as an
// attribute (the name's first letter lower-cased); pieces without '=' are
// ignored.
void SetParameters(TiXmlElement& element, const std::string& parameters)
{
    std::string::size_type start = 0;
    while (start <= parameters.length()) {
        std::string::size_type end = parameters.find_first_of("\n ;", start);
        if (end == std::string::npos) {
            end = parameters.length();
        }
        const std::string token = parameters.substr(start, end - start);
        start = end + 1;
        const std::string::size_type equals = token.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        std::string name = token.substr(0, equals);
        if (name.empty()) {
            ReportError("Text parameter '" + token + "' has no name");
            continue;
        }
        name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        element.SetAttribute(name, token.substr(equals + 1));
    }
}

// The element Text::Read takes: one "string" a line of the text, each with
// the parameters and its line as "text".
void BuildTextElement(TiXmlElement& element, const std::string& id, const std::string& parameters,
    const std::string& text)
{
    element.SetAttribute("id", id);
    std::string::size_type start = 0;
    while (start < text.length()) {
        std::string::size_type end = text.find(LINE_BREAK, start);
        if (end == std::string::npos) {
            end = text.length();
        }
        TiXmlElement line("string");
        SetParameters(line, parameters);
        line.SetAttribute("text", text.substr(start, end - start));
        element.InsertEndChild(line);
        start = end + 1;
    }
}

} // namespace

void ResourceManager::LoadText(const std::string& fileName)
{
    const std::string locale = GetCurrentLocale();
    std::string content;
    if (!ReadTableFile(fileName, content)) {
        return;
    }
    WhiteSpaceKept whiteSpaceKept;
    TiXmlDocument document(fileName);
    document.Parse(content.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error()) {
        ReportError(fileName + ": " + document.ErrorDesc() + " at line " + std::to_string(document.ErrorRow()));
        return;
    }
    TiXmlHandle docHandle(&document);
    if (!Verify(docHandle.FirstChildElement("Workbook").Element())) {
        return;
    }
    const TiXmlElement* workbook = docHandle.FirstChildElement("Workbook").Element();
    const TiXmlElement* worksheet = workbook->FirstChildElement("ss:Worksheet");
    if (worksheet == nullptr) {
        worksheet = workbook->FirstChildElement("Worksheet");
    }
    if (!Verify(worksheet != NULL)) {
        return;
    }
    const TiXmlElement* table = worksheet->FirstChildElement("Table");
    if (!Verify(table != NULL)) {
        return;
    }
    const TiXmlElement* head = table->FirstChildElement("Row");
    if (!Verify(head != NULL)) {
        return;
    }
    const int languageColumn = LanguageColumn(head, locale);
    if (languageColumn == 0) {
        return;
    }
    for (const TiXmlElement* row = head->NextSiblingElement("Row"); row != nullptr;
         row = row->NextSiblingElement("Row")) {
        const TableRow cells = ReadRow(row, languageColumn);
        if (cells.id.empty()) {
            continue;
        }
        if (cells.parameters.empty() && cells.text.find(LINE_BREAK) == std::string::npos) {
            AddString(cells.id, cells.text);
            continue;
        }
        if (IsTextIdTaken(cells.id)) {
            continue;
        }
        TiXmlElement element("text");
        BuildTextElement(element, cells.id, cells.parameters, cells.text);
        Text text;
        text.Read(&element);
        Instance()._texts.emplace(cells.id, text);
    }
}
