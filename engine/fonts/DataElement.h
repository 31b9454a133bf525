#pragma once

#include <memory>

namespace Orvel {

// The value of one argument of a descriptor command: a single text or a list.
class DataElement {
public:
    bool mIsList = false;

    explicit DataElement(bool isList) : mIsList(isList) {}
    DataElement(const DataElement&) = default;
    DataElement& operator=(const DataElement&) = default;
    virtual ~DataElement() = default;

    virtual std::unique_ptr<DataElement> Clone() const = 0;
};

} // namespace Orvel
