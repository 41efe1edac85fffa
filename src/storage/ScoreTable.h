#pragma once

#include <string>

// The score table: named score values read once from "scores.xml" in the
// current folder (with its backup), each item with a score, a bonus and a
// spontaneous bonus. A missing file with no readable backup throws
// AssertionFailedException out of the first getter.

// (Re)reads "scores.xml" into the table; the getters call it on first use.
void LoadScores();

// The values of a named item. A name not in the table is reported, added with
// all three values 0, and gives 0.
float GetScore(const std::string& tag);
float GetBonus(const std::string& tag);
float GetSpontaneBonus(const std::string& tag);

// The global flag "temp:ignoreSpaces" that text drawing and cutting consult.
bool IsIgnoreSpaces();
