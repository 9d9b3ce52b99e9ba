#include "platform/spreadsheet/ClassicNumbers.h"

namespace korva::spreadsheet {
namespace {

locale_t classic() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

}  // namespace

ClassicNumbers::ClassicNumbers() : previous_(classic() ? uselocale(classic()) : locale_t(nullptr)) {}

ClassicNumbers::~ClassicNumbers() {
    if (previous_) uselocale(previous_);
}

}  // namespace korva::spreadsheet
