#pragma once

#include "engine/fonts/DataElement.h"

#include <memory>
#include <vector>

namespace Orvel {

// A parenthesised list of elements; the list owns its items.
class ListDataElement : public DataElement {
public:
    std::vector<std::unique_ptr<DataElement>> mElements;

    ListDataElement() : DataElement(true) {}
    ListDataElement(const ListDataElement& other);
    ListDataElement& operator=(const ListDataElement& other);
    ListDataElement(ListDataElement&&) noexcept = default;
    ListDataElement& operator=(ListDataElement&&) noexcept = default;

    std::unique_ptr<DataElement> Clone() const override;
};

} // namespace Orvel
