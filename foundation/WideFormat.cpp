#include "foundation/WideFormat.h"

#include "foundation/TextConvert.h"

#include <cstdint>
#include <cstdio>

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
    void PutPadded(std::u16string_view text, int width, bool left) {
        const size_t pad = width > 0 && static_cast<size_t>(width) > text.size() ? width - text.size() : 0;
        if (!left)
            PutBlanks(pad);
        Put(text);
        if (left)
            PutBlanks(pad);
    }
    bool Full() const { return out_.size() >= max_; }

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
    std::string narrow = "%";  // rebuilt for snprintf with '*' values filled in
    bool left = false;
    int width = 0;
    int precision = -1;
    std::string length;
    char16_t conversion = 0;
};

size_t ParseSpec(std::u16string_view format, size_t at, va_list& args, Spec& spec) {
    while (at < format.size() && std::u16string_view(u"-+ #0'").find(format[at]) != std::u16string_view::npos) {
        spec.left |= format[at] == u'-';
        spec.narrow += static_cast<char>(format[at++]);
    }
    if (at < format.size() && format[at] == u'*') {
        spec.width = va_arg(args, int);
        ++at;
        if (spec.width < 0) {
            spec.left = true;
            spec.width = -spec.width;
            spec.narrow += '-';
        }
        spec.narrow += std::to_string(spec.width);
    } else {
        while (at < format.size() && IsDigit(format[at])) {
            if (spec.width < 100000)
                spec.width = spec.width * 10 + (format[at] - u'0');
            spec.narrow += static_cast<char>(format[at++]);
        }
    }
    if (at < format.size() && format[at] == u'.') {
        spec.narrow += '.';
        ++at;
        spec.precision = 0;
        if (at < format.size() && format[at] == u'*') {
            spec.precision = va_arg(args, int);
            ++at;
            spec.narrow += std::to_string(spec.precision < 0 ? 0 : spec.precision);
            if (spec.precision < 0)
                spec.precision = -1;
        } else {
            while (at < format.size() && IsDigit(format[at])) {
                if (spec.precision < 100000)
                    spec.precision = spec.precision * 10 + (format[at] - u'0');
                spec.narrow += static_cast<char>(format[at++]);
            }
        }
    }
    while (at < format.size() && std::u16string_view(u"hlLjzt").find(format[at]) != std::u16string_view::npos)
        spec.length += static_cast<char>(format[at++]);
    if (at < format.size())
        spec.conversion = format[at++];
    spec.narrow += spec.length;
    spec.narrow += static_cast<char>(spec.conversion);
    return at;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <class T>
void PutNumber(Output& out, const Spec& spec, T value) {
    char text[512];
    std::snprintf(text, sizeof text, spec.narrow.c_str(), value);
    out.PutAscii(text);
}
#pragma GCC diagnostic pop

void PutSigned(Output& out, const Spec& spec, va_list& args) {
    const std::string& l = spec.length;
    if (l == "l")
        PutNumber(out, spec, va_arg(args, long));
    else if (l == "ll")
        PutNumber(out, spec, va_arg(args, long long));
    else if (l == "j")
        PutNumber(out, spec, va_arg(args, intmax_t));
    else if (l == "z" || l == "t")
        PutNumber(out, spec, va_arg(args, ptrdiff_t));
    else
        PutNumber(out, spec, va_arg(args, int));
}

void PutUnsigned(Output& out, const Spec& spec, va_list& args) {
    const std::string& l = spec.length;
    if (l == "l")
        PutNumber(out, spec, va_arg(args, unsigned long));
    else if (l == "ll")
        PutNumber(out, spec, va_arg(args, unsigned long long));
    else if (l == "j")
        PutNumber(out, spec, va_arg(args, uintmax_t));
    else if (l == "z" || l == "t")
        PutNumber(out, spec, va_arg(args, size_t));
    else
        PutNumber(out, spec, va_arg(args, unsigned int));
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
        switch (spec.conversion) {
        case u'%': output.Put(u'%'); break;
        case u'd': case u'i': PutSigned(output, spec, ap); break;
        case u'o': case u'u': case u'x': case u'X': PutUnsigned(output, spec, ap); break;
        case u'e': case u'E': case u'f': case u'F': case u'g': case u'G': case u'a': case u'A':
            if (spec.length == "L")
                PutNumber(output, spec, va_arg(ap, long double));
            else
                PutNumber(output, spec, va_arg(ap, double));
            break;
        case u'p': PutNumber(output, spec, va_arg(ap, void*)); break;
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
