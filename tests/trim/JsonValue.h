#pragma once
// Reads back what the report writes: a strict reader of one JSON value, so
// a torn or badly escaped line fails to parse rather than passing unseen.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct TJsonValue {
    enum class TKind { Null, Bool, Number, String, Array, Object } Kind = TKind::Null;
    bool Bool = false;
    double Number = 0;
    std::string String;
    std::vector<TJsonValue> Array;
    std::map<std::string, TJsonValue> Object;

    // The member `key`; throws when this is no object or has no such member.
    const TJsonValue& operator[](const std::string& key) const;
    bool Has(const std::string& key) const { return Object.count(key) != 0; }
};

// The whole text must be one value, with nothing but spaces around it.
std::optional<TJsonValue> ParseJson(const std::string& text);
