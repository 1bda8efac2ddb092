/*
 * Copies each listed source's choice in order, so an index into the result also fits the listing.
 */
#include "capture/core/ListedSource.h"

std::vector<SourceChoice> ListedChoices(const std::vector<ListedSource>& listed) {
    std::vector<SourceChoice> choices;
    choices.reserve(listed.size());
    for (const ListedSource& source : listed) choices.push_back(source.Choice);
    return choices;
}
