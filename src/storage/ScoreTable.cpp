/*
 * Serves the score, bonus and spontaneous bonus of a named item from a table that LoadScores fills
 * from "scores.xml". The table is loaded on the first lookup.
 */
#include "storage/ScoreTable.h"

#include "Utilites/Assert.h"
#include "Utilites/Float.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <map>

namespace {

struct ScoreItem {
    float score = 0.0f;
    float bonus = 0.0f;
    float spontaneBonus = 0.0f;
};

std::map<std::string, ScoreItem>& Scores()
{
    // The map is allocated and never freed, so the table outlives static destruction.
    static std::map<std::string, ScoreItem>* scores = new std::map<std::string, ScoreItem>();
    return *scores;
}

bool isLoaded = false;

float OptionalFloat(const WeakPointer<XmlElement>& element, const std::string& name)
{
    // An absent attribute reads as 0.
    return element->HasAttribute(name) ? utils::StringToFloat(element->GetAttributeValue(name)) : 0.0f;
}

const ScoreItem& Item(const std::string& tag)
{
    if (!isLoaded) {
        LoadScores();
    }
    std::map<std::string, ScoreItem>& scores = Scores();
    Assert(scores.find(tag) != scores.end());
    // For an unknown tag, operator[] adds an item whose three values are all 0, after the report.
    return scores[tag];
}

} // namespace

void LoadScores()
{
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::Open("scores.xml");
    // The items are filled into a local map and swapped in only at the end, so a throw while
    // reading leaves the previous table in place.
    std::map<std::string, ScoreItem> scores;
    WeakPointer<XmlElement> root = document->GetRoot();
    for (WeakPointer<XmlElement> e = root->FindFirstChildElement(); e != NULL; e = e->FindNextElement()) {
        if (e->PeekName() != "scoreItem") {
            continue;
        }
        ScoreItem item;
        item.score = OptionalFloat(e, "score");
        item.bonus = OptionalFloat(e, "bonus");
        item.spontaneBonus = OptionalFloat(e, "spontaneBonus");
        // When a name repeats, the item read last wins.
        scores[e->GetAttributeValue("name")] = item;
    }
    Scores().swap(scores);
    isLoaded = true;
}

float GetScore(const std::string& tag) { return Item(tag).score; }

float GetBonus(const std::string& tag) { return Item(tag).bonus; }

float GetSpontaneBonus(const std::string& tag) { return Item(tag).spontaneBonus; }

bool IsIgnoreSpaces() { return PermanentStorage::GetGlobalBool("temp:ignoreSpaces"); }
