#pragma once

#include <exception>
#include <string>

namespace Orvel {

// Thrown by the manager's throwing lookups; carries the manager's error text.
class ResourceManagerException : public std::exception {
public:
    std::string mText;

    explicit ResourceManagerException(std::string text) : mText(std::move(text)) {}
    ~ResourceManagerException() override = default;
    const char* what() const noexcept override { return mText.c_str(); }
};

} // namespace Orvel
