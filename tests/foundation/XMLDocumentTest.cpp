// The XML tree: serialising, loading through the parser, saving with CR LF below the
// executable's folder, and the failures of Load.
#include "foundation/XMLDocument.h"
#include "support/FileLimits.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

using namespace PelorinEngine;
namespace fs = std::filesystem;

namespace {

// Builds a detached element with optional text; it joins a tree only when a test adds it as a
// child.
std::shared_ptr<XMLElement> Element(const std::string& name, const std::string& text = "") {
    auto e = std::make_shared<XMLElement>(name);
    e->text = text;
    return e;
}

using testsupport::ReadFile;
using testsupport::WriteFile;

class XMLFileTest : public ::testing::Test {
protected:
    testsupport::TempDir temp_;
    // Initialised from temp_, so temp_ has to stay declared before it.
    const fs::path& dir_ = temp_.Path();
};

// The indent given goes before the element itself, and each level below adds four spaces. An
// element with neither text nor children closes itself, one with only text stays on one line, and
// no line end follows the outermost element.
TEST(XMLElementTest, SerialisesEachShape) {
    auto empty = Element("E");
    empty->AddAttribute("a", "1");
    empty->AddAttribute("b", "x y");

    auto parent = Element("A");
    auto child = Element("B");
    child->AddAttribute("k", "v");
    parent->AddChild(child);

    // With text present, no line end comes between it and the first child: the result starts
    // "<T>words    <C/>", the child's indent following the text directly.
    auto textAndChildren = Element("T", "words");
    textAndChildren->AddChild(Element("C"));
    textAndChildren->AddChild(Element("D", "d"));

    auto deep = Element("R");
    auto middle = Element("M");
    middle->AddChild(Element("L"));
    deep->AddChild(middle);

    // Covers all five characters that have predefined XML entities, once in text and once in an
    // attribute value, since both must be escaped.
    auto escaped = Element("S", "a<b & \"c\" 'd'>");
    escaped->AddAttribute("v", "<&\"'>");

    const struct {
        const char* name;
        std::shared_ptr<XMLElement> element;
        std::string indent, expected;
    } cases[] = {
        {"no text, no children", empty, "  ", "  <E a=\"1\" b=\"x y\"/>"},
        {"one child", parent, "", "<A>\n    <B k=\"v\"/>\n</A>"},
        {"text only", Element("T", "hi"), "\t", "\t<T>hi</T>"},
        {"text and children", textAndChildren, "", "<T>words    <C/>\n    <D>d</D>\n</T>"},
        {"nested", deep, "", "<R>\n    <M>\n        <L/>\n    </M>\n</R>"},
        {"escapes", escaped, "", "<S v=\"&lt;&amp;&quot;&apos;&gt;\">a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;</S>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.element->GetString(c.indent), c.expected) << c.name;
}

// Adding an attribute appends and does not replace. Lookup is case-sensitive and returns the first
// match, and a missing name gives a null pointer or an empty value, depending on the call. Writing
// puts out all of them in the order they were added.
TEST(XMLElementTest, DuplicateAttributesStayAndTheFirstIsFound) {
    XMLElement e("E");
    e.AddAttribute("k", "first");
    e.AddAttribute("K", "other case");
    e.AddAttribute("k", "second");
    ASSERT_EQ(e.attributes.size(), 3u);
    EXPECT_EQ(e.FindAttribute("k")->value, "first");
    EXPECT_EQ(e.GetAttributeValue("k"), "first");
    EXPECT_EQ(e.GetAttributeValue("K"), "other case");
    EXPECT_EQ(e.FindAttribute("missing"), nullptr);
    EXPECT_EQ(e.GetAttributeValue("missing"), "");
    EXPECT_EQ(e.GetString(""), "<E k=\"first\" K=\"other case\" k=\"second\"/>");
}

TEST_F(XMLFileTest, SavedTreeLoadsBackUnchanged) {
    XMLDocument doc("Players");
    auto root = doc.GetRoot();
    root->AddAttribute("quote", "say \"hi\" & 'bye' <now>");
    auto player = Element("Player", "text with <tags> & \"quotes\"");
    player->AddAttribute("name", "\xC3\x84sa");  // UTF-8 stays as it is
    player->AddAttribute("level", "3");
    root->AddChild(player);
    // The same string serves as text and as attribute value because the two come back differently:
    // the text is condensed to "a b c", while the value keeps each space and the line feed.
    auto spaced = Element("Spaced", "  a  b\n c ");
    spaced->AddAttribute("v", "  a  b\n c ");
    root->AddChild(spaced);
    auto options = Element("Options");
    options->AddChild(Element("Volume", "0.5"));
    root->AddChild(options);

    // Neither folder level exists yet, so Save has to create both.
    const std::string path = (dir_ / "sub" / "deeper" / "Players.xml").string();
    doc.Save(path);
    const std::string written = ReadFile(path);
    EXPECT_EQ(written.rfind("<Players ", 0), 0u) << "no declaration";
    EXPECT_EQ(written.back(), '>') << "no newline after the root";
    // Line ends are CR LF in the file, although GetString uses a plain line feed.
    EXPECT_NE(written.find("\r\n    <Options>\r\n        <Volume>0.5</Volume>\r\n    </Options>\r\n</Players>"),
              std::string::npos)
        << written;
    EXPECT_EQ(written.find("\n\n"), std::string::npos);

    XMLDocument loaded("other");
    ASSERT_TRUE(loaded.Load(path)) << loaded.GetErrorId();
    EXPECT_EQ(loaded.GetErrorId(), 0);
    const auto spacedBack = loaded.GetRoot()->children.at(1);
    EXPECT_EQ(spacedBack->text, "a b c") << "element text comes back whitespace-condensed";
    EXPECT_EQ(spacedBack->GetAttributeValue("v"), "  a  b\n c ") << "attribute values come back exactly";
    spaced->text = "a b c";  // all else loads back as it was
    EXPECT_EQ(loaded.GetRoot()->name, "Players");
    // Comparing the serialised trees checks names, attributes, texts and their order all at once.
    EXPECT_EQ(loaded.GetRoot()->GetString(""), root->GetString(""));
    EXPECT_EQ(loaded.GetRoot()->GetAttributeValue("quote"), "say \"hi\" & 'bye' <now>");
    EXPECT_EQ(loaded.GetRoot()->children.at(0)->text, "text with <tags> & \"quotes\"");
}

// Every control character of an attribute value comes back as it was, CR and CR LF too;
// a NUL, which XML cannot hold, is left out and the rest survives.
TEST_F(XMLFileTest, ControlCharactersInValuesSurviveASaveAndLoad) {
    std::string controls;
    // Runs from 1 to 31 and so leaves out NUL, which has its own attribute below because it does
    // not survive.
    for (char c = 1; c < 32; ++c)
        controls += c;
    // Adds CR LF, a lone CR and a final LF, since XML parsers turn raw line ends into one form
    // unless they are written as character references.
    controls += "a\r\nb\rc\n";
    XMLDocument doc("R");
    doc.GetRoot()->AddAttribute("v", controls);
    // The explicit length of 3 keeps the NUL and the "y" after it in the string.
    doc.GetRoot()->AddAttribute("nul", std::string("x\0y", 3));
    const std::string path = (dir_ / "controls.xml").string();
    ASSERT_TRUE(doc.Save(path));
    XMLDocument loaded("x");
    ASSERT_TRUE(loaded.Load(path)) << loaded.GetErrorText();
    EXPECT_EQ(loaded.GetRoot()->GetAttributeValue("v"), controls);
    EXPECT_EQ(loaded.GetRoot()->GetAttributeValue("nul"), "xy");
    // The tree that was never reloaded must give the same text as the loaded one, so the NUL has
    // to be missing from its serialised form too, and not just from the file.
    EXPECT_EQ(loaded.GetRoot()->GetString(""), doc.GetRoot()->GetString("")) << "so a checksum over it holds";
}

// Only text before the first child or comment counts: "lead" is kept, while "middle" and "late"
// are dropped. Comments and anything after the root are left out, entities are decoded, and
// attributes keep the order of the file, b before a.
TEST_F(XMLFileTest, LoadCopiesOnlyTheLeadingTextAttributesAndElements) {
    const fs::path path = dir_ / "in.xml";
    WriteFile(path,
              "<?xml version=\"1.0\"?>\n<!-- before -->\n<Root b=\"2\" a=\"1\">lead<!-- c -->"
              "<First x=\"&lt;\"/>middle<Second><!-- c -->late</Second></Root>\n<Ignored/>");
    XMLDocument doc("x");
    ASSERT_TRUE(doc.Load(path.string()));
    const auto root = doc.GetRoot();
    EXPECT_EQ(root->name, "Root");
    EXPECT_EQ(root->text, "lead");
    ASSERT_EQ(root->attributes.size(), 2u);
    EXPECT_EQ(root->attributes[0]->name, "b");
    EXPECT_EQ(root->attributes[1]->name, "a");
    ASSERT_EQ(root->children.size(), 2u);
    EXPECT_EQ(root->children[0]->GetAttributeValue("x"), "<");
    EXPECT_EQ(root->children[1]->name, "Second");
    EXPECT_EQ(root->children[1]->text, "") << "text after a comment is not leading";
}

// After a failed load the document must still hold its earlier root and attributes, so a caller
// can go on using it. The error number tells the kinds apart: 2 for a missing file, 12 for a file
// without any element, and 1 for malformed content or a folder in the file's place.
TEST_F(XMLFileTest, FailedLoadsKeepTheRootAndTellWhy) {
    WriteFile(dir_ / "broken.xml", "<Root><Open></Root>");
    WriteFile(dir_ / "declaration.xml", "<?xml version=\"1.0\"?>\n<!-- nothing else -->\n");
    WriteFile(dir_ / "empty.xml", "");
    // Every tag here is closed properly, so the depth alone can make the load fail: 40000 levels
    // against a limit of 256.
    std::string deep = "<?xml version=\"1.0\"?><font>";
    for (int i = 0; i < 40000; ++i)
        deep += "<a>";
    for (int i = 0; i < 40000; ++i)
        deep += "</a>";
    WriteFile(dir_ / "deep.xml", deep + "</font>");
    WriteFile(dir_ / "mismatch.xml", "<?xml version=\"1.0\"?>\r\n<a>\r\n<b>\r\n</c>");
    fs::create_directory(dir_ / "folder.xml");
    const struct {
        const char* file;
        int errorId;
        const char* text;
    } cases[] = {
        {"missing.xml", 2, "can't open the file"},
        {"broken.xml", 1, "line 1: </Root> closes <Open>"},
        {"declaration.xml", 12, "the file holds no element"},  // parsed, but no element to be the root
        {"empty.xml", 12, "the file is empty"},
        {"deep.xml", 1, "line 1: elements nested deeper than 256 levels"},
        {"mismatch.xml", 1, "line 4: </c> closes <b>"},  // CR LF counts as one line end
        {"folder.xml", 1, "a folder stands where the file should be"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A new document for each case, so no error number or text can be left over from the one
        // before.
        XMLDocument doc("Kept");
        doc.GetRoot()->AddAttribute("k", "v");
        EXPECT_FALSE(doc.Load((dir_ / c.file).string()));
        EXPECT_EQ(doc.GetErrorId(), c.errorId);
        EXPECT_EQ(doc.GetErrorText(), c.text);
        EXPECT_EQ(doc.GetRoot()->GetString(""), "<Kept k=\"v\"/>");
    }
    // A later successful load clears the error.
    XMLDocument doc("x");
    EXPECT_FALSE(doc.Load((dir_ / "missing.xml").string()));
    WriteFile(dir_ / "good.xml", "<G/>");
    EXPECT_TRUE(doc.Load((dir_ / "good.xml").string()));
    EXPECT_EQ(doc.GetErrorId(), 0);
    EXPECT_EQ(doc.GetErrorText(), "");
}

// Relative paths start at the executable's folder and not at the working directory, for Save and
// Load alike, and backslashes work as separators.
TEST_F(XMLFileTest, RelativePathsLeadBesideTheExecutableForSaveAndLoadAlike) {
    const fs::path exeFolder = fs::read_symlink("/proc/self/exe").parent_path();
    // The process id keeps runs at the same time out of each other's folders, since this one lies
    // beside the executable and not in the temporary folder.
    const std::string folder = "xmlsave-" + std::to_string(getpid());
    const std::string relative = folder + "/Saves/P:1.xml";  // a ':' past the start is no drive
    XMLDocument doc("Saved");
    doc.GetRoot()->AddAttribute("k", "v");
    ASSERT_TRUE(doc.Save(relative));
    EXPECT_EQ(ReadFile(exeFolder / relative), "<Saved k=\"v\"/>");

    // A file of the same name in the working folder is not the one read back.
    const fs::path oldCwd = fs::current_path();
    // From here on the working folder holds a file with the same relative path but another root,
    // so a load from the wrong place would show in the comparison at the end.
    fs::current_path(dir_);
    fs::create_directories((dir_ / relative).parent_path());
    WriteFile(dir_ / relative, "<FromWorkingFolder/>");
    XMLDocument loaded("x");
    // Results are kept in variables, so that the working directory is restored and the folder
    // beside the executable removed before they are checked.
    const bool ok = loaded.Load(relative);
    const bool okBackslashed = XMLDocument("y").Load(folder + "\\Saves\\P:1.xml");
    fs::current_path(oldCwd);
    fs::remove_all(exeFolder / folder);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(okBackslashed);
    EXPECT_EQ(loaded.GetRoot()->GetString(""), doc.GetRoot()->GetString(""));
}

TEST_F(XMLFileTest, SaveWhereNoFileCanBeMadeDoesNothing) {
    WriteFile(dir_ / "plain", "x");
    XMLDocument doc("R");
    // Save must report failure and leave the file that blocks the folder as it was.
    EXPECT_FALSE(doc.Save((dir_ / "plain" / "inside.xml").string()));  // a file stands where the folder should be
    EXPECT_EQ(ReadFile(dir_ / "plain"), "x");
}

TEST_F(XMLFileTest, SaveThatFailsHalfWayLeavesThePreviousFileWhole) {
    const std::string path = (dir_ / "Players.xml").string();
    WriteFile(path, "<Previous/>");
    XMLDocument doc("Players");
    doc.GetRoot()->AddChild(Element("Player", std::string(64, 'p')));
    {
        // Sixteen bytes hold the old 11-byte file but not the new document of 108 bytes, so
        // writing breaks off part way. The limit lasts only for this block and is gone before the
        // second Save.
        const testsupport::FileSizeLimit limit(16);
        EXPECT_FALSE(doc.Save(path));
    }
    EXPECT_EQ(ReadFile(path), "<Previous/>");
    // The one entry is Players.xml itself, so a failed save must also clean up whatever it wrote
    // on the way.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "a temporary file stayed";

    // The earlier failure must not stop a later save to the same path, which now replaces the old
    // content completely.
    EXPECT_TRUE(doc.Save(path));
    EXPECT_EQ(ReadFile(path), "<Players>\r\n    <Player>" + std::string(64, 'p') + "</Player>\r\n</Players>");
}

} // namespace
