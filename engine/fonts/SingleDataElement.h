#pragma once

#include "engine/fonts/DataElement.h"

#include <string>

namespace Orvel {

// One word, number or quoted text of a command; quotes stay in the text until unquoted.
class SingleDataElement : public DataElement {
public:
    std::u16string mString;

    SingleDataElement() : DataElement(false) {}
    explicit SingleDataElement(std::u16string text) : DataElement(false), mString(std::move(text)) {}
    SingleDataElement(const SingleDataElement&) = default;
    SingleDataElement& operator=(const SingleDataElement&) = default;

    std::unique_ptr<DataElement> Clone() const override;
};

} // namespace Orvel
