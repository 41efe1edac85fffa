/*
 * The base constructor only checks that an element was given; nothing is stored.
 */
#include "controls/Definition.h"

#include "xml/XmlElement.h"

Definition::Definition(const WeakPointer<XmlElement>& xe)
{
    Assert(xe != NULL);
}
