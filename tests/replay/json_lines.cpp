/*
 * Turns JSON text into a tree of JsonValue by recursive descent, and offers lookups over the
 * finished tree. One JsonReader carries the text, the position and the first error through the
 * reading functions, which on success leave Pos just behind what they consumed. ReadValue picks a
 * branch by the first character and calls itself for nested values. ReadJsonLines passes the lines
 * that are not blank to ParseJson and puts the path and line number before its reason.
 */
#include "json_lines.h"

#include <fstream>

namespace {

// Text is a reference, so the string given to ParseJson must outlive the reader. Pos is a byte
// index from 0.
struct JsonReader {
    const std::string& Text;
    size_t Pos;
    std::string Error;
};

void SkipSpace(JsonReader& r)
{
    while (r.Pos < r.Text.size()
           && (r.Text[r.Pos] == ' ' || r.Text[r.Pos] == '\t' || r.Text[r.Pos] == '\r' || r.Text[r.Pos] == '\n'))
        r.Pos++;
}

// Returns false so that a caller can fail in one statement, and keeps only the first reason. In
// "[1 2]" the 2 stands at Pos 3, which gives "',' or ']' expected at column 4".
bool Fail(JsonReader& r, const std::string& what)
{
    if (r.Error.empty())
        r.Error = what + " at column " + std::to_string(r.Pos + 1);
    return false;
}

bool ReadValue(JsonReader& r, JsonValue* v, int depth);

// Pos must be on the opening quote, which ReadValue checks before both calls. Characters are
// appended to out, so it has to start empty.
bool ReadString(JsonReader& r, std::string* out)
{
    r.Pos++;  // the opening quote
    while (r.Pos < r.Text.size() && r.Text[r.Pos] != '"') {
        char c = r.Text[r.Pos++];
        if (c == '\\') {
            if (r.Pos >= r.Text.size())
                return Fail(r, "unfinished escape");
            char e = r.Text[r.Pos++];
            switch (e) {
            case '"':
            case '\\':
            case '/': out->push_back(e); break;
            case 'n': out->push_back('\n'); break;
            case 't': out->push_back('\t'); break;
            case 'r': out->push_back('\r'); break;
            case 'b': out->push_back('\b'); break;
            case 'f': out->push_back('\f'); break;
            default: return Fail(r, "unsupported escape");
            }
        } else {
            out->push_back(c);
        }
    }
    if (r.Pos >= r.Text.size())
        return Fail(r, "unfinished string");
    r.Pos++;
    return true;
}

bool ReadNumber(JsonReader& r, JsonValue* v)
{
    bool negative = r.Text[r.Pos] == '-';
    if (negative)
        r.Pos++;
    // Taken after the sign, so that a lone "-" counts as having no digits. Leading zeros are
    // accepted: 007 reads as 7.
    size_t start = r.Pos;
    uint64_t value = 0;
    while (r.Pos < r.Text.size() && r.Text[r.Pos] >= '0' && r.Text[r.Pos] <= '9') {
        value = value * 10 + (uint64_t)(r.Text[r.Pos] - '0');
        if (value > (1ull << 62))
            return Fail(r, "number too large");
        r.Pos++;
    }
    if (r.Pos == start)
        return Fail(r, "number without digits");
    if (r.Pos < r.Text.size() && (r.Text[r.Pos] == '.' || r.Text[r.Pos] == 'e' || r.Text[r.Pos] == 'E'))
        return Fail(r, "a fraction or exponent where only integers belong");
    v->Kind = JsonValue::Number;
    v->Integer = negative ? -(int64_t)value : (int64_t)value;
    return true;
}

bool ReadValue(JsonReader& r, JsonValue* v, int depth)
{
    // The outermost value has depth 0, so one at depth 64 is still read and one at 65 fails. This
    // bounds the recursion.
    if (depth > 64)
        return Fail(r, "nesting too deep");
    SkipSpace(r);
    if (r.Pos >= r.Text.size())
        return Fail(r, "value missing");
    char c = r.Text[r.Pos];
    if (c == '"') {
        v->Kind = JsonValue::String;
        return ReadString(r, &v->Text);
    }
    if (c == '-' || (c >= '0' && c <= '9'))
        return ReadNumber(r, v);
    // Near the end of the text compare takes the shorter rest, so "nul" simply does not match.
    if (r.Text.compare(r.Pos, 4, "null") == 0) {
        r.Pos += 4;
        v->Kind = JsonValue::Null;
        return true;
    }
    if (c == '[' || c == '{') {
        bool object = c == '{';
        char close = object ? '}' : ']';
        v->Kind = object ? JsonValue::Object : JsonValue::Array;
        r.Pos++;
        SkipSpace(r);
        // The empty container is handled before the loop, which demands a value or key after each
        // comma. So "[]" is read but "[1,]" fails.
        if (r.Pos < r.Text.size() && r.Text[r.Pos] == close) {
            r.Pos++;
            return true;
        }
        for (;;) {
            SkipSpace(r);
            if (object) {
                if (r.Pos >= r.Text.size() || r.Text[r.Pos] != '"')
                    return Fail(r, "key expected");
                std::string key;
                if (!ReadString(r, &key))
                    return false;
                SkipSpace(r);
                if (r.Pos >= r.Text.size() || r.Text[r.Pos] != ':')
                    return Fail(r, "':' expected");
                r.Pos++;
                // The child is stored first and filled in place. The recursive call appends only
                // to the child's own vectors, so the pointer to it stays valid.
                v->Members.emplace_back(key, JsonValue());
                if (!ReadValue(r, &v->Members.back().second, depth + 1))
                    return false;
            } else {
                v->Items.emplace_back();
                if (!ReadValue(r, &v->Items.back(), depth + 1))
                    return false;
            }
            SkipSpace(r);
            if (r.Pos < r.Text.size() && r.Text[r.Pos] == ',') {
                r.Pos++;
                continue;
            }
            if (r.Pos < r.Text.size() && r.Text[r.Pos] == close) {
                r.Pos++;
                return true;
            }
            return Fail(r, std::string("',' or '") + close + "' expected");
        }
    }
    return Fail(r, "unexpected character");
}

}  // namespace

bool ParseJson(const std::string& text, JsonValue* value, std::string* error)
{
    JsonReader r{text, 0, {}};
    *value = JsonValue();
    if (!ReadValue(r, value, 0)) {
        *error = r.Error;
        return false;
    }
    SkipSpace(r);
    // ReadValue stops behind the first complete value, so "1 2" is caught only here.
    if (r.Pos != text.size()) {
        Fail(r, "text after the value");
        *error = r.Error;
        return false;
    }
    return true;
}

bool ReadJsonLines(const std::string& path, std::vector<JsonValue>* lines, std::string* error)
{
    lines->clear();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = "cannot open " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        number++;
        // Blank lines add no value but are counted in number, so errors name the real line. The
        // "\r" covers files with CRLF ends, as getline removes only the "\n".
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        lines->emplace_back();
        std::string why;
        if (!ParseJson(line, &lines->back(), &why)) {
            *error = path + ":" + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

// With a repeated key the first one read wins. A value that is not an object has no Members and
// gives null.
const JsonValue* JsonMember(const JsonValue& object, const char* key)
{
    for (const auto& member : object.Members)
        if (member.first == key)
            return &member.second;
    return nullptr;
}

// Items are not checked for their kind: one that is not a number adds its default Integer, so
// [1,"a",3] becomes 1, 0, 3.
std::vector<int64_t> JsonIntegers(const JsonValue& array)
{
    std::vector<int64_t> values;
    for (const JsonValue& item : array.Items)
        values.push_back(item.Integer);
    return values;
}

// An item that is not an array becomes an empty row, which a caller can detect by its width.
std::vector<std::vector<int64_t>> JsonRows(const JsonValue& array)
{
    std::vector<std::vector<int64_t>> rows;
    for (const JsonValue& item : array.Items)
        rows.push_back(JsonIntegers(item));
    return rows;
}
