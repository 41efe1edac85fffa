/*
 * An object destroyed unvisited is reported through a check that never throws.
 */
#include "xml/XmlVisitable.h"

#include "Utilites/Assert.h"

XmlVisitable::~XmlVisitable()
{
    AssertNoThrow(_isVisited);
}
