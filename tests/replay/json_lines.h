// A small reader of the replay tool's trace: JSON Lines holding integers,
// strings, arrays, objects and null (no floating point, as the trace has none).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct JsonValue {
    enum Type { Null, Number, String, Array, Object } Kind = Null;
    int64_t Integer = 0;
    std::string Text;
    std::vector<JsonValue> Items;                            // Array
    std::vector<std::pair<std::string, JsonValue>> Members;  // Object, in the order read
};

// Parses one JSON text; false with the reason in error.
bool ParseJson(const std::string& text, JsonValue* value, std::string* error);
// Reads a JSON Lines file, one value per non-empty line; false with the line and reason in error.
bool ReadJsonLines(const std::string& path, std::vector<JsonValue>* lines, std::string* error);
// The member of an object, or null when it has none.
const JsonValue* JsonMember(const JsonValue& object, const char* key);
// An array of integers (or of arrays of integers) as plain vectors.
std::vector<int64_t> JsonIntegers(const JsonValue& array);
std::vector<std::vector<int64_t>> JsonRows(const JsonValue& array);
