#pragma once

#include <string>

// What the nodes of a layout report to their owner (a screen or dialog). Every operation
// does nothing by default.
class sListener {
public:
    virtual ~sListener() = default;

    virtual void OnButtonClick(std::string /*name*/) {}
    // The fade a dialog starts after a click has ended.
    virtual void OnButtonAction(std::string /*name*/) {}
    virtual void OnCheckChange(std::string /*name*/, bool /*checked*/) {}
    virtual void OnSliderChange(std::string /*name*/, float /*value*/) {}
    virtual void OnListSelect(std::string /*name*/, std::u16string /*item*/) {}
    // code 1 selected, 2 double-clicked
    virtual void OnPictureSelect(std::string /*bar*/, std::string /*picture*/, int /*code*/) {}
    virtual void OnAnimationEnd(std::string /*object*/, std::string /*animation*/) {}
    virtual void OnNamedEvent(std::string /*name*/) {}
};
