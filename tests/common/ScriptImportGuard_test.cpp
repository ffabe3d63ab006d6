/*
 * Tests the guard that keeps scripts with malformed imports away from OGRE's parser. The first
 * test asks the check directly for the line of the first broken import in a text. The second runs
 * a real resource group initialisation over a folder with a good and a bad script, and looks at
 * which materials exist and what was logged.
 */
#include "common/ScriptImportGuard.h"

#include "common/cl_Logger.h"
#include "support/HeadlessOgre.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

#include <OgreMaterialManager.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace std::string_literals;

// OGRE's parser reads freed memory, or past the script's words, for imports not of the plain form.
TEST(ScriptImportGuard, LetsThroughOnlyPlainImports)
{
    // An admitted import has a target, the word "from" and a source, all on one line with nothing
    // but white space behind. The word import does not count inside comments or quotes, nor as
    // part of a variable name. An unclosed quote runs on over line ends, so the import in
    // "\"x\nimport a" is part of the quoted text.
    const struct
    {
        const char* name;
        // A std::string, because the fuzzer's row holds zero bytes and a plain C string would end
        // at the first of them.
        std::string text;
        // Counted from 1, with "\r\n" as one line end: "x\r\nimport a" gives 2.
        unsigned line; // 0: the script is admitted
    } cases[] = {
        {"an import alone", "import a", 1},
        {"an import after a material", "material m\n{\n}\nimport a", 4},
        {"after a comment", "// base\nimport a", 2},
        {"lines ended by carriage returns", "x\r\nimport a", 2},
        {"a comment after its target", "import a // from nowhere", 1},
        {"a block comment after its target", "import a /* b */", 1},
        {"a newline after its target", "import a\n", 1},
        {"a newline for its source", "import a from\n", 1},
        {"no target", "import", 1},
        {"a variable for its target", "import $a from b", 1},
        {"a variable for its source", "import a from $b", 1},
        {"a brace for its target", "import }l from b", 1},
        {"a brace for its source", "x\nimport a b}v", 2},
        {"a brace after its source", "x\nimport a from b}", 2},
        {"another word for from", "import a to b", 1},
        {"more on its line", "import a from b c", 1},
        {"a quote never closed for its source", "import a from \"b", 1},
        {"the second import", "import a from b\nimport c", 2},
        {"the fuzzer's bytes", "/#ll\nimport \0\0\0D\0\0"s, 2},
        {"a plain import", "import * from \"base.material\"\nmaterial m\n{\n}\n", 0},
        {"a plain import ending the script", "import Demo/Light from \"light.material\"", 0},
        {"a plain import in a block", "x {\nimport a from b\n}", 0},
        {"a plain import before a carriage return", "import a from b\r\nm", 0},
        {"import in a comment", "// import a", 0},
        {"import in a block comment", "/* x */ /* import a */", 0},
        {"import quoted", "\"import\" a", 0},
        {"a variable", "$import a", 0},
        {"a quote never closed", "\"x\nimport a", 0},
        {"an empty script", "", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScriptImportGuard::BrokenImportLine(c.text), c.line);
    }
}

// As the game starts: initialising a group skips and names the broken script, and parses the others.
TEST(ScriptImportGuard, ResourceGroupSkipsTheBrokenScriptAndNamesIt)
{
    HeadlessOgre ogre;
    TemporaryFolder folder;
    folder.WriteFile("data/broken.material", "material Broken\n{\n}\nimport a");
    folder.WriteFile("data/fine.material", "material Fine\n{\n}\n");
    LogCapture log;
    // Must exist before the group is initialised, since that is when OGRE parses the scripts.
    ScriptImportGuard guard;
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // Adding the location creates the group SCRIPTS if needed; nothing is parsed until the next
    // call.
    groups.addResourceLocation(folder.PathOf("data"), "FileSystem", "SCRIPTS");
    groups.initialiseResourceGroup("SCRIPTS");

    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    EXPECT_FALSE(materials.resourceExists("Broken", "SCRIPTS"));
    EXPECT_TRUE(materials.resourceExists("Fine", "SCRIPTS"));
    EXPECT_TRUE(
        log.Contains("The script broken.material is not used: an import is not \"import <name> from <file>\" "
                     "(line 4)",
                     cl_Logger::LEVEL_ERROR));
    // A second error would mean that the good script was refused too or that OGRE's parser still
    // saw the broken one.
    EXPECT_EQ(log.Count(cl_Logger::LEVEL_ERROR), 1u);
}
} // namespace
