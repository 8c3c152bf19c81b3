#include "foundation/WideFormat.h"

#include "foundation/TextConvert.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <vector>

namespace PelorinEngine {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

class Output {
public:
    Output(std::u16string& out, size_t maxUnits) : out_(out), max_(maxUnits) { out_.clear(); }
    void Put(char16_t c) {
        if (out_.size() < max_)
            out_.push_back(c);
    }
    void Put(std::u16string_view text) {
        for (const char16_t c : text)
            Put(c);
    }
    void PutAscii(const char* text) {
        for (; *text; ++text)
            Put(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    }
    // Text padded with blanks to the width, on the left unless left-justified.
    void PutPadded(std::u16string_view text, size_t width, bool left) {
        const size_t pad = width > text.size() ? width - text.size() : 0;
        if (!left)
            PutBlanks(pad);
        Put(text);
        if (left)
            PutBlanks(pad);
    }
    bool Full() const { return out_.size() >= max_; }
    size_t Room() const { return Full() ? 0 : max_ - out_.size(); }

private:
    void PutBlanks(size_t count) {
        for (; count > 0 && !Full(); --count)
            out_.push_back(u' ');
    }

    std::u16string& out_;
    size_t max_;
};

// One conversion after its '%': flags, width, precision, length and the conversion letter.
struct Spec {
    std::string flags;
    bool left = false;
    size_t width = 0;    // a '*' width of INT_MIN turned around still fits
    int precision = -1;  // -1: none given
    std::string length;
    char16_t conversion = 0;
};

size_t ParseSpec(std::u16string_view format, size_t at, va_list& args, Spec& spec) {
    while (at < format.size() && std::u16string_view(u"-+ #0'").find(format[at]) != std::u16string_view::npos) {
        spec.left |= format[at] == u'-';
        spec.flags += static_cast<char>(format[at++]);
    }
    if (at < format.size() && format[at] == u'*') {
        const long long width = va_arg(args, int);
        ++at;
        spec.left |= width < 0;
        spec.width = static_cast<size_t>(width < 0 ? -width : width);
    } else {
        while (at < format.size() && IsDigit(format[at])) {
            if (spec.width < 100000)
                spec.width = spec.width * 10 + (format[at] - u'0');
            ++at;
        }
    }
    if (at < format.size() && format[at] == u'.') {
        ++at;
        spec.precision = 0;
        if (at < format.size() && format[at] == u'*') {
            const int precision = va_arg(args, int);
            ++at;
            spec.precision = precision < 0 ? -1 : precision;  // as if none were given, as in C
        } else {
            while (at < format.size() && IsDigit(format[at])) {
                if (spec.precision < 100000)
                    spec.precision = spec.precision * 10 + (format[at] - u'0');
                ++at;
            }
        }
    }
    while (at < format.size() && std::u16string_view(u"hlLjzt").find(format[at]) != std::u16string_view::npos)
        spec.length += static_cast<char>(format[at++]);
    if (at < format.size())
        spec.conversion = format[at++];
    return at;
}

// Beyond this many digits the decimal expansion of any long double has ended, so a larger
// precision only adds zeros, while a smaller one could round digits that still show.
constexpr size_t kExactDigits = 16500;

// `length` is the one the value is passed with, not necessarily the one written.
std::string NarrowFormat(const Spec& spec, size_t width, int precision, const char* length) {
    std::string format = "%" + spec.flags;
    if (spec.left)
        format += '-';
    if (width > 0)
        format += std::to_string(width);
    if (precision >= 0)
        format += '.' + std::to_string(precision);
    return format + length + static_cast<char>(spec.conversion);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// Width and precision are cut down to what can still show, so that a '*' of INT_MAX
// neither overflows snprintf nor changes the characters that fit.
template <class T>
void PutNumber(Output& out, const Spec& spec, const char* length, T value) {
    const size_t room = out.Room();
    int precision = spec.precision;
    if (precision >= 0)
        precision = static_cast<int>(std::min<size_t>(static_cast<size_t>(precision), std::max(room, kExactDigits)));
    size_t width = std::min<size_t>(spec.width, INT_MAX);
    if (width > room) {
        // Padding past the room shows only as padding: keep room's worth besides the number.
        const int bare = std::snprintf(nullptr, 0, NarrowFormat(spec, 0, precision, length).c_str(), value);
        if (bare < 0)
            return;
        width = std::min(width, room + static_cast<size_t>(bare));
    }
    const std::string format = NarrowFormat(spec, width, precision, length);
    char text[512];
    const int written = std::snprintf(text, sizeof text, format.c_str(), value);
    if (written < 0)
        return;
    if (static_cast<size_t>(written) < sizeof text) {
        out.PutAscii(text);
        return;
    }
    std::vector<char> longer(std::min(static_cast<size_t>(written), room) + 1);
    std::snprintf(longer.data(), longer.size(), format.c_str(), value);
    out.PutAscii(longer.data());
}
#pragma GCC diagnostic pop

// The lengths a conversion takes; with any other the text is no conversion.
bool LengthFits(char16_t conversion, const std::string& length) {
    switch (conversion) {
    case u'd': case u'i': case u'o': case u'u': case u'x': case u'X': case u'n':
        return length.empty() || length == "hh" || length == "h" || length == "l" || length == "ll" || length == "j" ||
               length == "z" || length == "t";
    case u'e': case u'E': case u'f': case u'F': case u'g': case u'G': case u'a': case u'A':
        return length.empty() || length == "l" || length == "L";
    case u'c': return length.empty() || length == "l";
    case u's': return length.empty() || length == "l" || length == "h";
    default: return length.empty();
    }
}

// Integers are read as the length says, cut as C cuts "h" and "hh", and passed on as
// intmax_t / uintmax_t with "j".
intmax_t ReadSigned(const std::string& l, va_list& args) {
    if (l == "hh")
        return static_cast<signed char>(va_arg(args, int));
    if (l == "h")
        return static_cast<short>(va_arg(args, int));
    if (l == "l")
        return va_arg(args, long);
    if (l == "ll")
        return va_arg(args, long long);
    if (l == "j")
        return va_arg(args, intmax_t);
    if (l == "z")
        return va_arg(args, std::make_signed_t<size_t>);
    if (l == "t")
        return va_arg(args, ptrdiff_t);
    return va_arg(args, int);
}

uintmax_t ReadUnsigned(const std::string& l, va_list& args) {
    if (l == "hh")
        return static_cast<unsigned char>(va_arg(args, unsigned int));
    if (l == "h")
        return static_cast<unsigned short>(va_arg(args, unsigned int));
    if (l == "l")
        return va_arg(args, unsigned long);
    if (l == "ll")
        return va_arg(args, unsigned long long);
    if (l == "j")
        return va_arg(args, uintmax_t);
    if (l == "z")
        return va_arg(args, size_t);
    if (l == "t")
        return va_arg(args, std::make_unsigned_t<ptrdiff_t>);
    return va_arg(args, unsigned int);
}

// A double stays a double: "%La" writes the same value with other digits than "%a".
void PutFloating(Output& out, const Spec& spec, va_list& args) {
    if (spec.length == "L")
        PutNumber(out, spec, "L", va_arg(args, long double));
    else
        PutNumber(out, spec, "", va_arg(args, double));
}

void PutString(Output& out, const Spec& spec, va_list& args) {
    std::u16string_view text;
    std::u16string converted;
    if (spec.length == "h") {
        const char* narrow = va_arg(args, const char*);
        converted = Utf8ToWide(narrow ? narrow : "(null)");
        text = converted;
    } else {
        const char16_t* wide = va_arg(args, const char16_t*);
        text = wide ? std::u16string_view(wide) : std::u16string_view(u"(null)");
    }
    if (spec.precision >= 0 && static_cast<size_t>(spec.precision) < text.size())
        text = text.substr(0, static_cast<size_t>(spec.precision));
    out.PutPadded(text, spec.width, spec.left);
}

} // namespace

void FormatWide(std::u16string& out, std::u16string_view format, va_list args, size_t maxUnits) {
    Output output(out, maxUnits);
    va_list ap;
    va_copy(ap, args);
    size_t at = 0;
    while (at < format.size() && !output.Full()) {
        const char16_t c = format[at++];
        if (c != u'%') {
            output.Put(c);
            continue;
        }
        const size_t start = at - 1;
        Spec spec;
        at = ParseSpec(format, at, ap, spec);
        switch (LengthFits(spec.conversion, spec.length) ? spec.conversion : 0) {
        case u'%': output.Put(u'%'); break;
        case u'd': case u'i': PutNumber(output, spec, "j", ReadSigned(spec.length, ap)); break;
        case u'o': case u'u': case u'x': case u'X': PutNumber(output, spec, "j", ReadUnsigned(spec.length, ap)); break;
        case u'e': case u'E': case u'f': case u'F': case u'g': case u'G': case u'a': case u'A':
            PutFloating(output, spec, ap);
            break;
        case u'p': PutNumber(output, spec, "", va_arg(ap, void*)); break;
        case u'c': {
            const char16_t unit = static_cast<char16_t>(va_arg(ap, int));
            output.PutPadded(std::u16string_view(&unit, 1), spec.width, spec.left);
            break;
        }
        case u's': PutString(output, spec, ap); break;
        case u'n': va_arg(ap, void*); break;  // nothing is written through the pointer
        default: output.Put(format.substr(start, at - start)); break;  // not a conversion: kept as written
        }
    }
    va_end(ap);
}

} // namespace PelorinEngine
