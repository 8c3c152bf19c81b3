#include "profiles/ProfileNames.h"

#include <utf8.h>

namespace PelorinEngine {
namespace {

bool KeepsItsByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' || c == '-';
}

} // namespace

std::string CheckPlayerName(const std::string& name) {
    if (name.empty())
        return "the name is empty";
    if (name.size() > kMaxPlayerNameBytes)
        return "the name is longer than " + std::to_string(kMaxPlayerNameBytes) + " bytes";
    if (!utf8::is_valid(name.begin(), name.end()))
        return "the name is not UTF-8 text";
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "the name holds a control character";
    return {};
}

std::string EscapedFileStem(const std::string& name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string stem;
    stem.reserve(name.size());
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (KeepsItsByte(byte)) {
            stem += c;
        } else {
            stem += '%';
            stem += kHex[byte >> 4];
            stem += kHex[byte & 0x0F];
        }
    }
    return stem;
}

} // namespace PelorinEngine
