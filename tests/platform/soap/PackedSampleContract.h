#pragma once

// The contract of SampleContract.h once more, in packed form, as the contract
// generator would emit it; only the unit is named "PackedSample".

#include "platform/soap/PackedContract.h"

namespace sample {

extern const korva::soap::PackedUnit kPackedSample;

}  // namespace sample
