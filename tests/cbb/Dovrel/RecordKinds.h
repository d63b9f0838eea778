#pragma once

#include <cstdint>
#include <vector>

// Every object type VMSCreateObject makes, for tests that go over all kinds.
const std::vector<uint32_t>& AllRecordKinds();
