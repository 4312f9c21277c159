#pragma once
// Russian agreement of a noun with a number: 1, 21 take the form for one;
// 2-4, 22-24 the form for few; 0, 5-20, 25-30, 111-114 the form for many.
#include <cstdint>
#include <string>

std::string PluralForm(std::int64_t number, const std::string& one, const std::string& many, const std::string& few);
