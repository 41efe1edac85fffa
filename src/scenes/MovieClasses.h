#pragma once

// The scene player's control classes ("MoviePlayerControl", "MoviesControl",
// "MovieTextControl") for the control factory, and its text registry, which
// lives from start-up to shutdown.
void RegisterMovieClasses();
// Drops the scene text registry; before the program's leak check.
void ReleaseMovieServices();
