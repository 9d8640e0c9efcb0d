// The application shell in a real window: the dialog, the game window, and the three
// ways a session ends without an error (Esc, the close button, Cancel).
#include "tests/window/GameSession.h"

#include <gtest/gtest.h>

using namespace window;

TEST(FoundationWindow, AcceptedDialogOpensTheGameWindowAndEscEndsWithZero)
{
    RunFolder folder(currentTestName());
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    session.launch();
    ASSERT_TRUE(session.acceptDialog()) << session.ogreLogTail();
    ASSERT_NE(session.waitForGameWindow(), 0u) << "no drawn \"" << GAME_WINDOW_TITLE << "\"\n"
                                                << session.ogreLogTail();
    int width = 0, height = 0;
    ASSERT_TRUE(session.windowSize(width, height));
    // The default settings the run folder ships with.
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    session.shot("title");

    session.holdEscapeUntilExit();
    ASSERT_NO_FATAL_FAILURE(expectQuietNormalEnd(session));
    const std::string log = session.ogreLog();
    EXPECT_NE(log.find("***  OIS: Initializing... ***"), std::string::npos);
    EXPECT_NE(log.find("*** OIS: Working ***"), std::string::npos);
    // Accepting the dialog saves the chosen settings for the next start.
    EXPECT_NE(folder.read("ogre.cfg").find("Render System=OpenGL Rendering Subsystem"), std::string::npos);
}

TEST(FoundationWindow, ClosingTheWindowEndsWithZero)
{
    RunFolder folder(currentTestName());
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    ASSERT_TRUE(session.startToTitle()) << session.ogreLogTail();
    session.requestClose();
    ASSERT_NO_FATAL_FAILURE(expectQuietNormalEnd(session));
}

TEST(FoundationWindow, CancelledDialogEndsWithZeroAndNoOutput)
{
    RunFolder folder(currentTestName());
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    session.launch();
    ASSERT_NE(session.waitForDialog(), 0u) << session.ogreLogTail();
    session.screenShot("dialog");
    ASSERT_TRUE(session.cancelDialog());
    ASSERT_NO_FATAL_FAILURE(expectQuietNormalEnd(session));
    EXPECT_FALSE(session.ogreLog().empty()) << "Ogre.log was not written";
    EXPECT_EQ(session.ogreLog().find("OIS: Initializing"), std::string::npos)
        << "the game went on past a cancelled dialog";
}
