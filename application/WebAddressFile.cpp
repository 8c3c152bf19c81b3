/*
 * Reads a web address from the first line of a text file and checks its form. The address reaches
 * the caller only after the length and form checks pass; until then the output stays empty.
 */
#include "application/WebAddressFile.h"

#include "host/fs/PathResolver.h"

#include <fstream>

namespace PelorinEngine {

WebAddressRead ReadWebAddressFile(const std::string& path, std::string& address) {
    address.clear();
    std::ifstream in(host::ResolvePath(path), std::ios::binary);
    if (!in)
        return WebAddressRead::Unopened;
    // One more byte than an address may have, for the "\r" of a "\r\n" ending.
    std::string line;
    // The line stops growing at 8193 bytes: an 8192-byte address with its "\r" still fits, while a
    // longer one fails the length check below.
    for (char c; line.size() <= kMaxWebAddressLength && in.get(c) && c != '\n';)
        line += c;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() > kMaxWebAddressLength || !IsWebAddress(line))
        return WebAddressRead::NoAddress;
    address = std::move(line);
    return WebAddressRead::Address;
}

bool IsWebAddress(const std::string& text) {
    std::size_t prefix = 0;
    if (text.compare(0, 7, "http://") == 0)
        prefix = 7;
    else if (text.compare(0, 8, "https://") == 0)
        prefix = 8;
    if (prefix == 0 || text.size() == prefix)
        return false;
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned, the second catches them.
    for (char c : text)
        if (c <= ' ' || c >= 0x7F)
            return false;
    return true;
}

} // namespace PelorinEngine
