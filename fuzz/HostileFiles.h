#pragma once
// Files built to make the reader work or allocate as much as the format
// lets them claim: huge sizes backed by a few bytes, million-value arrays,
// full directories whose values cover the whole file, directories that
// point at each other. The memory tool measures them; the regression test
// checks each is answered as stated here.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct THostileCase {
    std::string Name;
    std::string Claim;  // what the file pretends
    std::function<std::vector<std::uint8_t>()> Build;
    std::string Refusal;  // start of the expected message; empty: the file loads
    bool Heavy = false;   // legitimately needs gigabytes: measured, not tested
    bool Save = false;    // the memory tool also saves it as the crop job would
};

const std::vector<THostileCase>& HostileCases();
