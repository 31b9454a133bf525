/*
 * Clones one text element by copying its string, quotes included.
 */
#include "engine/fonts/SingleDataElement.h"

namespace Orvel {

std::unique_ptr<DataElement> SingleDataElement::Clone() const {
    return std::make_unique<SingleDataElement>(*this);
}

} // namespace Orvel
