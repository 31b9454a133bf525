#pragma once

#include <string>

namespace Orvel::Platform {

// The system clipboard's text.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::u16string GetText() const = 0; // empty when there is none
    virtual bool SetText(const std::u16string& text) = 0;
};

} // namespace Orvel::Platform
