#pragma once

// The inputs every benchmark shares, built once: the carried definition as the program loads
// it, sample answers of three sizes and sample requests, each as the reference's struct and as
// the bytes on the wire.

#include <string>

#include "protocol/protocol_definitions.h"
#include "reference_codec.h"

namespace bench {

const protocol::ProtocolDefinitions& CarriedDefinitions();
// The carried definition's document text, inflated.
const std::string& CarriedDefinitionText();

MainRoleData SampleMainRoleData();
TownEnter SampleTownEnter();
// A round of a four-on-four fight; `scale` multiplies its results.
NextRound SampleNextRound(int scale = 1);

LoginRequest SampleLogin();
SortItemRequest SampleSortItem();
// The same requests as the parameter text a sender hands to the program's encoder.
std::string LoginParams(const LoginRequest& request);
std::string SortItemParams(const SortItemRequest& request);

}  // namespace bench
