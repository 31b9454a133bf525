/*
 * Makes deep copies of element lists: every item is duplicated through its own Clone, so a copy
 * shares no item with its source and nested lists are copied too.
 */
#include "engine/fonts/ListDataElement.h"

namespace Orvel {

ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(true) {
    mElements.reserve(other.mElements.size());
    for (const auto& item : other.mElements)
        mElements.push_back(item->Clone());
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other) {
    if (this == &other)
        return *this;
    // Built aside first, so a Clone that throws leaves this list unchanged.
    std::vector<std::unique_ptr<DataElement>> copy;
    copy.reserve(other.mElements.size());
    for (const auto& item : other.mElements)
        copy.push_back(item->Clone());
    mElements = std::move(copy);
    return *this;
}

std::unique_ptr<DataElement> ListDataElement::Clone() const {
    return std::make_unique<ListDataElement>(*this);
}

} // namespace Orvel
