/*
 * Checks a name's first byte and each later byte against their classes; an empty name fails one
 * check and returns.
 */
#include "xml/XmlUtil.h"

#include "Utilites/Assert.h"

namespace XmlUtil {

void CheckName(const std::string& name)
{
    std::string::const_iterator i = name.begin();
    Assert(i != name.end());
    if (i == name.end()) {
        return;
    }
    Assert(IsFirstNameLetter(*i));
    for (++i; i != name.end(); ++i) {
        Assert(IsSecondNameLetter(*i));
    }
}

} // namespace XmlUtil
