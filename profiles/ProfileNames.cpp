/*
 * Decides which player names are accepted and converts them to file stems and back. The escaping
 * works byte by byte, and the way back accepts a stem only if escaping its result gives the same
 * stem.
 */
#include "profiles/ProfileNames.h"

#include <utf8.h>

namespace PelorinEngine {
namespace {

// Capitals are left out on purpose: "Ann" becomes "%41nn" and "ann" stays "ann", so they differ
// even where file names ignore case.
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
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // U+0080..U+009F are C2 80..C2 9F in UTF-8.
        const bool c1 = byte == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9F;
        if (byte < 0x20 || byte == 0x7F || c1)
            return "the name holds a control character";
    }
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

std::string NameOfFileStem(const std::string& stem) {
    std::string name;
    for (std::size_t i = 0; i < stem.size(); ++i) {
        if (stem[i] != '%') {
            name += stem[i];
            continue;
        }
        // Two characters must follow the sign: "%4" is refused, while "%41" gives 4 * 16 + 1 = 65,
        // the letter A.
        if (i + 2 >= stem.size())
            return {};
        const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
        const int high = digit(stem[i + 1]), low = digit(stem[i + 2]);
        if (high < 0 || low < 0)
            return {};
        name += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Only the one stem the name makes counts.
    return EscapedFileStem(name) == stem ? name : std::string();
}

} // namespace PelorinEngine
