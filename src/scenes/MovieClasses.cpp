/*
 * Registers the three scene controls with the control factory by name and creates the scene text
 * registry once; the release function destroys that registry again.
 */
#include "scenes/MovieClasses.h"

#include "controls/ControlFactory.h"
#include "scenes/MovieEditorResMgr.h"
#include "scenes/MoviePlayerControl.h"
#include "scenes/MovieTextControl.h"
#include "scenes/MoviesControl.h"

void RegisterMovieClasses()
{
    ControlFactory::RegisterControl("MoviePlayerControl", ControlFactory::Construct<MoviePlayerControl>);
    ControlFactory::RegisterControl("MoviesControl", ControlFactory::Construct<MoviesControl>);
    ControlFactory::RegisterControl("MovieTextControl", ControlFactory::Construct<MovieTextControl>);
    // Registering a second time keeps the existing registry, since Create refuses to make another.
    if (!MovieEditorResMgr::Exists()) {
        MovieEditorResMgr::Create();
    }
}

void ReleaseMovieServices() { MovieEditorResMgr::Destroy(); }
