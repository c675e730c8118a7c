#include "ui/CurrencyListener.h"

namespace vyn {

void SetCurrencyText(engine::Text* text, const std::string& digits) {
    if (!text) return;
    text->SetText(digits.size() < 5 ? StringUtils::ToDotCurrency(digits) : StringUtils::ToBigNumber(digits));
}

}  // namespace vyn
