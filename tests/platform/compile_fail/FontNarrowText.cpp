// Built only by the tests that expect it to fail: narrow text handed to a format of the
// font whose "%s" takes UTF-16. Each case is one NARROW_CASE_* definition.
#include "platform/pgeFont.h"

#include <string>
#include <string_view>

void HandNarrowText(pgeFont& font) {
#if defined(NARROW_CASE_pointer)
    const char* text = "words";
    font.PrintfBox(0, 0, 100, 100, PGETEXT_LEFT, "%s", text);
#elif defined(NARROW_CASE_literal)
    font.PrintfBox(0, 0, 100, 100, PGETEXT_LEFT, "%d %s", 1, "words");
#elif defined(NARROW_CASE_string)
    const std::string text = "words";
    font.PrintfBox(0, 0, 100, 100, PGETEXT_LEFT, "%s", text);
#elif defined(NARROW_CASE_string_view)
    font.GetLineCount(100, "%s", std::string_view("words"));
#elif defined(NARROW_CASE_mutable_pointer)
    char text[] = "words";
    font.GetLineCount(100, "%s %s", u"wide", &text[0]);
#endif
}
