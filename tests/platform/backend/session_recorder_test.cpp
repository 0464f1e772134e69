// The session recorder: the person's input held until a tick, given to the
// program there one input a tick, and written as the script that does the
// same.
#include "platform/backend/headless/session_recorder.h"

#include <gtest/gtest.h>

#include "platform/backend/headless/headless_backend.h"
#include "platform/console/keyboard.h"
#include "platform/dos/dos_fixture.h"
#include "platform/mouse/mouse_device.h"

namespace {

namespace backend = platform::backend;
namespace console = platform::console;
namespace mouse = platform::mouse;
namespace script = backend::script;
using SessionRecorderTest = DosFixture;

TEST_F(SessionRecorderTest, InputWaitsForATickAndIsWrittenWithTheQuietTicksBeforeIt) {
    mouse::SetMode(mouse::PointerMode::Pointing);
    std::string error;
    const std::string path = cFolder + "/session.script";
    auto session = backend::SessionRecorder::Open(path, error, backend::SaveScreenshot);
    ASSERT_TRUE(session) << error;
    session->Tick();
    session->Tick();
    session->Hold(script::Point{1, 2});
    session->Hold(script::Point{30, 40});  // only where the motion ends counts
    session->Hold(script::Click{0, true, false, script::Point{30, 40}});
    session->Hold(script::Click{2, true, true, std::nullopt});  // the middle button: no script name
    session->Hold(script::Keys{{console::ExtendedKey(120, console::kAlt), console::KeyForCharacter('a')}});
    session->Hold(script::Keys{{console::KeyForCharacter(' ')}});
    session->Hold(script::Screenshot{});
    session->Hold(script::Wheel{-3});
    EXPECT_EQ(console::KeysWaiting(), 0u);
    EXPECT_FALSE(mouse::PointerPosition());

    session->Tick();  // the first held input, the pointer's move
    EXPECT_EQ(mouse::PointerPosition(), (std::pair<int, int>{30, 40}));
    session->Tick();
    session->Tick();  // the keys, at once
    EXPECT_EQ(console::KeysWaiting(), 2u);
    console::FlushKeyboard();
    session->Tick();  // the screenshot, and the wheel at the same tick
    session->Tick();  // quiet ticks at the end are not written
    ASSERT_TRUE(session->Finish());
    EXPECT_EQ(FileText(path),
              "# A session recorded in the window; replay it with pendulum --headless --script FILE\n"
              "ticks 2\n"
              "point 30 40\n"
              "press left 30 40\n"
              "key a Space\n"
              "screenshot\n"
              "wheel -3\n");
    EXPECT_FALSE(std::filesystem::is_empty(cFolder + "/screenshots"));
}

TEST_F(SessionRecorderTest, ManyKeysAtOnceMakeLinesTheScriptReaderTakes) {
    std::string error;
    const std::string path = cFolder + "/paste.script";
    auto session = backend::SessionRecorder::Open(path, error, backend::SaveScreenshot);
    ASSERT_TRUE(session) << error;
    session->Hold(script::Keys{std::vector<console::KeyPair>(100, console::ExtendedKey(77, console::kCtrl))});
    session->Tick();
    EXPECT_EQ(console::KeysWaiting(), 64u);
    console::FlushKeyboard();
    session->Tick();
    EXPECT_EQ(console::KeysWaiting(), 36u);
    ASSERT_TRUE(session->Finish());
    std::string keys64 = "key", keys36 = "key";
    for (int i = 0; i < 64; ++i) {
        keys64 += " Right";
    }
    for (int i = 0; i < 36; ++i) {
        keys36 += " Right";
    }
    const std::string text = FileText(path);
    EXPECT_NE(text.find("\n" + keys64 + "\n" + keys36 + "\n"), std::string::npos) << text;
    std::string parseError;
    EXPECT_TRUE(backend::ParseScript(text, path, parseError)) << parseError;
}

TEST_F(SessionRecorderTest, AFileThatCannotBeMadeIsSaidAtOnce) {
    std::string error;
    EXPECT_FALSE(backend::SessionRecorder::Open(cFolder + "/missing/session.script", error, backend::SaveScreenshot));
    EXPECT_NE(error.find("cannot write the session '" + cFolder + "/missing/session.script'"), std::string::npos)
        << error;
}

}  // namespace
