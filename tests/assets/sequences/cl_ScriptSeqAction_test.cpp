/*
 * Runs Lua scripts as actions of a sequence in the world of the demo chapter. It checks on whose
 * behalf a script runs, read from a global the script writes, and how a failing script is logged.
 * The owner is set on the sequence after it is read and before Start, and the script has run by
 * the time Start returns.
 */
#include "assets/sequences/cl_ScriptSeqAction.h"

#include "assets/sequences/cl_SequenceAsset.h"
#include "assets/sequences/cl_SequencePool.h"
#include "common/cl_Logger.h"
#include "support/ArgumentText.h"
#include "support/AssetWorld.h"
#include "support/SequenceStandIns.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(ScriptAction, RunsOnBehalfOfTheOwnerElseOnlyWhenBuiltAsTarqScriptAction)
{
    AssetWorld world;
    world.LoadChapter(DemoChapterFolder());
    ASSERT_TRUE(world.LoadGameState(DemoNewGameState()));
    cl_SequencePool pool;
    const struct
    {
        const char* name;
        const char* type;
        bool owner;
        const char* ran;
        const char* error;
    } cases[] = {
        {"a script of the owner", "ScriptAction", true, "string items_door", ""},
        {"either word runs for the owner", "TarqScriptAction", true, "string items_door", ""},
        {"without owner it runs as it stands", "TarqScriptAction", false, "string plain", ""},
        {"without owner a plain script action cannot run", "ScriptAction", false, "string nothing",
         "ScriptSeqAction 'lua' failed to execute!"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Three outcomes can be told apart this way. A script run for the owner finds items_door
        // in "this", one run as it stands finds the global 'plain', and one that did not run
        // leaves 'nothing' in "ran".
        ASSERT_TRUE(world.script.ExecuteString("this = 'plain' ran = 'nothing'"));
        world.log.Clear();
        std::unique_ptr<cl_SequenceAsset> sequence =
            ReadSequence(pool, std::string("<asset id='s'><action id='lua' type='") + c.type +
                                   "'>ran = this</action></asset>");
        sequence->SetOwnerLogic(c.owner ? &world.Logic("items_door") : nullptr);
        sequence->Start();
        EXPECT_EQ(ReturnedText("return ran"), c.ran);
        // Even a script that cannot run must finish its action, or the sequence would stay stuck
        // on it.
        EXPECT_TRUE(sequence->FindAction("lua")->IsDone()) << "it finishes in every case";
        if (*c.error)
            EXPECT_TRUE(world.log.Contains(c.error, cl_Logger::LEVEL_ERROR));
        else
            EXPECT_EQ(world.log.Count(cl_Logger::LEVEL_ERROR), 0u);
    }
}

TEST(ScriptAction, AFailingScriptIsNamedOnceWithItsActionSequenceAndFile)
{
    AssetWorld world;
    world.LoadChapter(DemoChapterFolder());
    ASSERT_TRUE(world.LoadGameState(DemoNewGameState()));
    cl_SequencePool pool;
    for (const bool owner : {true, false})
    {
        SCOPED_TRACE(owner ? "for the owner" : "without owner");
        world.log.Clear();
        // The script has two lines and the call of the unknown function is on the second, hence
        // "script:2" in the message. The sequence is built anew for each round, so each round
        // expects its own single error.
        std::unique_ptr<cl_SequenceAsset> sequence =
            ReadSequence(pool, "<asset id='seq_bell'><action id='ring' type='TarqScriptAction'>x = "
                               "1\nnowhere()</action></asset>");
        sequence->SetSourceFile("pimb/chapter1/sequences/bell.xml");
        sequence->SetOwnerLogic(owner ? &world.Logic("items_door") : nullptr);
        // A background sequence reruns, every time into the same error.
        for (int run = 0; run < 3; ++run)
        {
            sequence->Start();
            EXPECT_TRUE(sequence->FindAction("ring")->IsDone());
        }
        // Three runs, one line: the repeats of the same error are not logged again.
        EXPECT_EQ(world.log.Count(cl_Logger::LEVEL_ERROR), 1u);
        EXPECT_TRUE(world.log.Contains("The script of the action 'ring' of the sequence 'seq_bell' "
                                       "(pimb/chapter1/sequences/bell.xml) failed: script:2: attempt to call "
                                       "global 'nowhere'",
                                       cl_Logger::LEVEL_ERROR));
    }
}
