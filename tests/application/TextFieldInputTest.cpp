// Text fields made by scripts in the running game, typed into with key and text events
// pushed to the window as the window system delivers them, one pass of the real frame loop
// per typed key.

#include "FrameScript.h"
#include "RunningGame.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

using namespace apptest;

namespace {

class TextFieldInputTest : public RunningGame {
protected:
    void SetUp() override {
        RunningGame::SetUp();
        RunLua(R"(
            done = 0
            function Done() done = done + 1 end
            function MakeField(x, y)
                local f = CreateTextField()
                f:SetRect(0, 0, 300, 40)
                f:SetXY(x, y)
                f:SetEditable(true)
                f:SetAction('Done')
                return f
            end
            field = MakeField(400, 300)
        )");
        Settle();
    }
    void TearDown() override {
        RunLua("field, other = nil, nil");
        RunningGame::TearDown();
    }

    // Frames separated by '|'. Each word in a frame is one key going down and up: a letter or
    // digit with the text it types (a capital with shift), a named key ("BS", "ENTER", "TAB",
    // "ESC", "A" without its text), or any other text typed without a key, as an input
    // method sends it. An empty frame has no input.
    void Keys(const std::string& frames) { PlayFrames(*Pge(), frames, &TypeWord); }

    std::string Text(const char* field = "field") {
        RunLua(std::string("text = ") + field + ":GetText()");
        return GlobalAs<std::string>("text").value_or("?");
    }
    int Done() { return GlobalAs<int>("done").value_or(-1); }

    void Settle() { SettleFrames(*Pge()); }

private:
    static bool TypeWord(const std::string& key) {
        static const std::map<std::string, SDL_Scancode> named = {
            {"BS", SDL_SCANCODE_BACKSPACE}, {"ENTER", SDL_SCANCODE_RETURN}, {"TAB", SDL_SCANCODE_TAB},
            {"ESC", SDL_SCANCODE_ESCAPE},   {"A", SDL_SCANCODE_A},
        };
        const auto name = named.find(key);
        if (name != named.end())
            Press(name->second, KMOD_NONE, nullptr);
        else if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0])))
            Press(LetterOrDigit(key[0]), std::isupper(static_cast<unsigned char>(key[0])) ? KMOD_LSHIFT : KMOD_NONE,
                  key.c_str());
        else
            testsupport::PushText(WindowPointer::Window(), key.c_str());
        return true;
    }
    static SDL_Scancode LetterOrDigit(char c) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            return c == '0' ? SDL_SCANCODE_0 : static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (c - '1'));
        return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (std::tolower(static_cast<unsigned char>(c)) - 'a'));
    }
    // The window system sends a key's text right behind its key-down.
    static void Press(SDL_Scancode code, std::uint16_t mod, const char* text) {
        const std::uint32_t window = WindowPointer::Window();
        testsupport::PushKey(window, code, true, mod);
        if (text)
            testsupport::PushText(window, text);
        testsupport::PushKey(window, code, false, mod);
    }
};

TEST_F(TextFieldInputTest, TypingDeletingAndEnter) {
    const struct {
        const char* frames;
        const char* setup;
        const char* text;
        int actions;
    } cases[] = {
        {"M | a | r | i | e | 7", "", "Marie7", 0},
        {"a | b | BS | | c", "", "ac", 0},
        {"a | BS | BS", "", "", 0},
        {"a | TAB | ESC | % | ,", "", "a", 0},
        {"a | ENTER | |", "", "a", 1},
        {"ENTER", "", "", 1},
        {"a | b | c | d", "field:SetMaxLength(3)", "abc", 0},
        {"ä | ö | BS", "field:SetAcceptsEuropeanCharacters(true)", "ä", 0},
        {"ä | д", "", "", 0},
        {"д | ж | я | BS", "field:SetAcceptsCyrillicCharacters(true) field:SetMaxLength(2)", "д", 0},
        {"a | b", "field:SetEditable(false)", "", 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.frames << " after " << k.setup);
        RunLua(std::string("done = 0 field:Destroy() field = MakeField(400, 300) ") + k.setup);
        Settle();
        Keys(k.frames);
        EXPECT_EQ(Text(), k.text);
        EXPECT_EQ(Done(), k.actions);
    }
    EXPECT_EQ(CountEntries(Log(), "Error: "), 0u) << Log();
}

TEST_F(TextFieldInputTest, TheKeyEquivalentOfAFieldThatIsNotEditable) {
    RunLua("field:SetEditable(false) field:SetKeyEquivalent(65)");
    Keys("a | | A");
    EXPECT_EQ(Done(), 2);
    EXPECT_EQ(Text(), "");
}

TEST_F(TextFieldInputTest, EveryEditableFieldTakesWhatIsTyped) {
    RunLua("other = MakeField(400, 100) third = MakeField(400, 500) third:SetEditable(false)");
    Settle();
    Keys("h | i | ENTER");
    EXPECT_EQ(Text("field"), "hi");
    EXPECT_EQ(Text("other"), "hi");
    EXPECT_EQ(Text("third"), "");
    EXPECT_EQ(Done(), 2);
    RunLua("third = nil");
}

} // namespace
