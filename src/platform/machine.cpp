// Command-line options and start-up of the emulated PC.
#include "platform/machine.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

#include "platform/backend/presentation.h"
#include "platform/build_info.h"
#include "platform/clock/clock.h"
#include "platform/command_line.h"
#include "platform/host/backend.h"
#ifdef __EMSCRIPTEN__
#include "platform/backend/web/web_backend.h"
#else
#include "platform/backend/headless/headless_backend.h"
#if PENDULUM_WINDOW
#include "platform/backend/sdl/sdl_backend.h"
#endif
#endif
#include "platform/console/bios.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/dos/dos.h"
#include "platform/dos/drive.h"
#include "platform/dos/runtime.h"
#include "platform/dos/user_folder.h"
#include "platform/fpu/fpu.h"
#include "platform/graph/modes.h"
#include "platform/heap/heap.h"
#include "platform/language/language.h"
#include "platform/mouse/mouse_device.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/printer/printer.h"
#include "platform/video/video.h"

namespace platform {
namespace {

// Turns the command line into one shared set of options and brings the emulated PC up from it.
// StartMachine parses first, answers help and version requests, then resets every device and
// configures language, drives, printer, heap, mouse, screen and clock before it installs the host
// that feeds the machine: the browser page, a headless script or a window. The order matters,
// because the reset puts defaults in place that the later steps overwrite, and the printer's
// default folder depends on the drives. ResetMachine can also be called alone for a machine
// without a host.
struct OptionHelp {
    const char* name;
    const char* text;
};

// Used for the help text only, in this order. ParseOptions compares the words itself, so a new
// option needs an entry here and a branch there, and limits or defaults named here must be kept in
// step with the code.
constexpr OptionHelp kOptionHelp[] = {
    {"--help", "show this list of options and exit"},
    {"--version", "show the program's name, version and source revision and exit"},
    {"--scale N", "window scale factor, 1 to 8 (default 2)"},
    {"--speed N|max|real", "key polls per second (default 1000); max: no cap; real: the views in real time"},
    {"--mono", "a monochrome adapter (video mode 7) instead of colour"},
    {"--heap BYTES", "memory the program may use (default 450000)"},
    {"--clock YYYY-MM-DDTHH:MM:SS", "start the clock at this date and time"},
    {"--drive X=FOLDER", "make FOLDER drive X: (C: is the start folder, Z: the program's)"},
    {"--user-drive", "drive C: is $XDG_DOCUMENTS_DIR/Pendulum, else ~/Pendulum (made when missing)"},
    {"--printer FOLDER|\"|COMMAND ARGS\"|none", "where print jobs go (default hardcopy/ in drive C:)"},
    {"--state LINK", "start with the state of a link: values as in m1=2&phi=120&method=rk4, and view=NAME"},
    {"--lang en|de", "the language of the screens (default from the locale: German for de, else English)"},
    {"--no-mouse", "behave as if no mouse driver were installed"},
    {"--mouse pointer|classic",
     "pointer: the mouse points and clicks (default); classic: its motion gives cursor keys"},
    {"--headless", "run without a window, fed by a script (needs --script)"},
    {"--script FILE",
     "the input script, headless or played in the window (at most 1 MiB, lines of at most 1000 characters)"},
    {"--record FILE",
     "write what is done in the window as a script that replays the session (Ctrl+F12 records one "
     "into screenshots/ on drive C: from the main menu on)"},
    {"--snap-dir DIR", "folder for the snapshots of a headless run (default .)"},
    {"--max-ticks N", "end a headless run with exit code 124 after N ticks"},
};

// The whole text must be a number: "12" passes, while "12x", "+12", " 12", an empty text and a
// value too large for long fail. After a failure out may still have changed ("12x" leaves 12 in
// it), so use it only when the result is true.
bool ParseLong(const std::string& text, long& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

#ifndef __EMSCRIPTEN__
// A script that starts with a state starts the program there, as --state
// does; both at once are refused.
bool TakeScriptState(const std::optional<std::string>& state) {
    // A script without a state leaves the value from --state in force.
    if (!state) {
        return true;
    }
    if (!Options().state.empty()) {
        std::fprintf(stderr, "pendulum: the script starts with a state of its own; --state cannot give another\n");
        return false;
    }
    // Changes the shared options after parsing, so this has to run after ParseOptions, which
    // replaces them as a whole.
    Options().state = *state;
    return true;
}
#endif

}  // namespace

// One object for the whole process, made at first use and handed out for writing. ParseOptions
// assigns to it in place, so a reference taken earlier stays valid but then shows the new values.
MachineOptions& Options() {
    static MachineOptions options;
    return options;
}

std::string HelpText() {
    std::string text =
        "usage: pendulum [OPTIONS]\n"
        "       pendulum atlas OPTIONS        chaos atlas over the start angles (see pendulum atlas --help)\n"
        "       pendulum poincare OPTIONS     Poincare map orbits to CSV and PNG (see pendulum poincare --help)\n"
        "       pendulum trajectory OPTIONS   one motion to CSV (see pendulum trajectory --help)\n"
        "       pendulum lyapunov OPTIONS     separation and Lyapunov exponent to CSV (see pendulum lyapunov --help)\n"
        "options:\n";
    for (const OptionHelp& option : kOptionHelp) {
        const std::string name = option.name;
        // Pads names to 40 columns plus one space: "--mono" has 6 characters and gets 34 + 1
        // spaces. A name of 40 or more gets just the one; without the test the unsigned
        // subtraction would wrap to a huge count.
        text += "  " + name + std::string(name.size() < 40 ? 40 - name.size() : 0, ' ') + " " + option.text + "\n";
    }
    return text;
}

// Collects into a local object and copies it to Options() only at the very end, so a refused
// command line leaves the shared options as they were. Returns the error text, or nullopt on
// success.
std::optional<std::string> ParseOptions(const std::vector<std::string>& words, bool& wantsHelp, bool& wantsVersion) {
    MachineOptions options;
    CommandLine line("", words, CommandLine::Positional::Kept);
    while (line.Next()) {
        const std::string& word = line.Option();
        std::string text;
        long number = 0;
        if (word == "--headless") {
            options.headless = true;
        } else if (word == "--mono") {
            options.mono = true;
        } else if (word == "--no-mouse") {
            options.noMouse = true;
        } else if (word == "--mouse") {
            // Choice gives the position in the list, so the order of the words matters: 0 is
            // pointer, 1 is classic.
            if (const auto choice = line.Choice({"pointer", "classic"})) {
                options.classicMouse = *choice == 1;
            }
        } else if (word == "--script") {
            line.Text(options.scriptPath);
        } else if (word == "--record") {
            line.Text(options.recordPath);
        } else if (word == "--snap-dir") {
            line.Text(options.snapDir);
        } else if (word == "--max-ticks") {
            if (line.Count(number, 0, std::numeric_limits<long>::max())) {
                options.maxTicks = number;
            }
        } else if (word == "--scale") {
            if (line.Count(number, 1, 8)) {
                options.scale = int(number);
            }
        } else if (word == "--speed") {
            // The empty branch ends the chain when no value was read; otherwise the empty text
            // would go on to the number check and be reported as a bad speed.
            if (!line.Text(text)) {
            } else if (text == "max") {
                options.speed = backend::kMaxSpeed;
            } else if (text == "real") {
                options.speed = backend::kRealTimeSpeed;
            } else if (!ParseLong(text, number) || number < 1 || number > 100000000) {
                line.Fail("--speed needs a number of polls per second (1 or more), max or real");
            } else {
                options.speed = number;
            }
        } else if (word == "--heap") {
            if (line.Count(number, 0, 16 * 1024 * 1024)) {
                options.heapBytes = size_t(number);
            }
        } else if (word == "--clock") {
            if (line.Text(text)) {
                options.clock = clock::ParseDateTime(text);
                if (!options.clock) {
                    line.Fail("--clock needs a valid date and time YYYY-MM-DDTHH:MM:SS (1980 to 2099)");
                }
            }
        } else if (word == "--drive") {
            // The shortest form accepted is three characters, as in "D=x". The casts are needed
            // because isalpha and toupper are undefined for negative char values, which bytes
            // above 127 can be.
            if (!line.Text(text)) {
            } else if (text.size() < 3 || text[1] != '=' || !std::isalpha(static_cast<unsigned char>(text[0]))) {
                line.Fail("--drive needs a drive letter and a folder, as in --drive D=/home/me/data");
            } else {
                // "d=/data" is stored as 'D' and "/data". Repeated options are all kept in the
                // order given, which decides between two folders for the same letter.
                options.drives.emplace_back(char(std::toupper(static_cast<unsigned char>(text[0]))), text.substr(2));
            }
        } else if (word == "--user-drive") {
            options.userDrive = true;
        } else if (word == "--state") {
            // An empty link is refused because an empty state stands for "none given" later, when
            // TakeScriptState checks for a conflict.
            if (line.Text(options.state) && options.state.empty()) {
                line.Fail("--state needs a link such as m1=2&phi=120");
            }
        } else if (word == "--lang") {
            if (const auto choice = line.Choice({"en", "de"})) {
                options.language = *choice == 0 ? "en" : "de";
            }
        } else if (word == "--printer") {
            line.Text(options.printer);
        } else {
            line.FailUnknown();
        }
    }
    // Both flags are set before the error check, but StartMachine looks at the error first: a
    // faulty option beside --help gives the error and exit code 2, not the help.
    wantsHelp = line.HelpAsked();
    wantsVersion = line.VersionAsked();
    if (line.Failed()) {
        return line.Error(HelpText());
    }
    if (options.headless && options.scriptPath.empty() && !line.Done()) {
        return "--headless needs --script FILE";
    }
    // Since this refuses --record together with --script, StartMachine has at most one of a
    // recorder and a script to hand to the window.
    if (!options.recordPath.empty() && (options.headless || !options.scriptPath.empty())) {
        return "--record records the window's session, not a script's";
    }
    options.arguments = line.Arguments();
    Options() = options;
    return std::nullopt;
}

// Returns the exit code with which the process should end, or nullopt when the machine is up and
// the program can run. The code is 0 after help or version, 2 for a mistake in options, folders or
// scripts, and 1 when there is no window to run in.
std::optional<int> StartMachine(int argc, char** argv, Arguments arguments) {
    std::vector<std::string> words(argv + 1, argv + argc);
    bool wantsHelp = false;
    bool wantsVersion = false;
    if (auto error = ParseOptions(words, wantsHelp, wantsVersion)) {
        std::fprintf(stderr, "pendulum: %s\n", error->c_str());
        return 2;
    }
    if (wantsHelp) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (wantsVersion) {
        std::printf("%s\n", VersionLine().c_str());
        return 0;
    }
    // The caller decides whether words that are not options are welcome; where they are, it finds
    // them in Options().arguments.
    if (arguments == Arguments::Refused && !Options().arguments.empty()) {
        std::fprintf(stderr, "pendulum: unexpected argument '%s' (see pendulum --help)\n",
                     Options().arguments.front().c_str());
        return 2;
    }
    MachineOptions& options = Options();
    // A --drive C= given as well takes precedence: it comes later.
    if (options.userDrive) {
        const dos::UserFolder folder = dos::MakeUserFolder();
        if (!folder.error.empty()) {
            std::fprintf(stderr, "pendulum: %s\n", folder.error.c_str());
            return 2;
        }
        options.drives.insert(options.drives.begin(), {'C', folder.path});
    }
    // Must come before the settings below: it sets English, the default heap and video mode 3 and
    // resets DOS and the printer, and so would undo them. The parsed options are not touched.
    ResetMachine();
    // The dereference relies on ParseOptions storing only "en", "de" or nothing. The three locale
    // variables matter only when --lang was not given.
    language::SetLanguage(
        options.language.empty()
            ? language::LanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"))
            : *language::ParseLanguage(options.language));
    if (auto error = dos::StartDos(options.drives)) {
        std::fprintf(stderr, "pendulum: %s\n", error->c_str());
        return 2;
    }
    // Comes after StartDos because the default folder for print jobs is looked up through drive
    // C:.
    if (auto error = printer::Configure(options.printer, dos::DriveHostFolder('C') + "/hardcopy")) {
        std::fprintf(stderr, "pendulum: %s\n", error->c_str());
        return 2;
    }
    // Also sets the used bytes to 0, so no heap block may be held across this call: it would no
    // longer be counted.
    heap::Configure(options.heapBytes);
    mouse::SetDriverInstalled(!options.noMouse);
    mouse::SetMode(options.classicMouse ? mouse::PointerMode::Classic : mouse::PointerMode::Pointing);
    console::SetVideoMode(options.mono ? 7 : 3);
#ifdef __EMSCRIPTEN__
    // In a browser the page is the only host: a canvas, its keys and mouse.
    clock::Configure(options.clock, clock::Pace::RealTime);
    host::Install(backend::WebBackend::Open(options.speed));
#else
    if (options.headless) {
        clock::Configure(options.clock, clock::Pace::Virtual);
        auto headless = backend::HeadlessBackend::Load(options.scriptPath, options.snapDir, options.maxTicks);
        if (!headless.backend) {
            std::fprintf(stderr, "pendulum: %s\n", headless.error.c_str());
            return 2;
        }
        // The state is read while the backend is still owned here; the Install below moves it
        // away.
        if (!TakeScriptState(headless.backend->StartState())) {
            return 2;
        }
        host::Install(std::move(headless.backend));
    } else {
#if PENDULUM_WINDOW
        // A session recorded or played runs on the clock of a headless run,
        // which only the program's delays move: the screens that read the
        // clock (the views' time read-out) then show the same in the replay.
        const bool scripted = !options.recordPath.empty() || !options.scriptPath.empty();
        clock::Configure(options.clock, scripted ? clock::Pace::Virtual : clock::Pace::RealTime);
        // The session's file and the script first: a mistake there opens no window.
        std::string error;
        // Stays null without --record, and is passed to the window below in either case.
        std::unique_ptr<backend::SessionRecorder> session;
        if (!options.recordPath.empty() &&
            !(session = backend::SessionRecorder::Open(options.recordPath, error, backend::SaveScreenshot))) {
            std::fprintf(stderr, "pendulum: %s\n", error.c_str());
            return 2;
        }
        // Empty means that no script was asked for, which differs from a script that was loaded.
        std::optional<std::vector<backend::script::Command>> commands;
        if (!options.scriptPath.empty() && !(commands = backend::LoadScript(options.scriptPath, error))) {
            std::fprintf(stderr, "pendulum: %s\n", error.c_str());
            return 2;
        }
        // Has to read the commands before PlayScript gets them, since they are moved into the
        // player.
        if (commands && !TakeScriptState(backend::script::StartState(*commands))) {
            return 2;
        }
        // Opened only after the recording file and script were accepted. A failure here gives exit
        // code 1, unlike the 2 for those.
        auto window = backend::SdlBackend::Open(options.scale, options.speed, error);
        if (!window) {
            std::fprintf(stderr, "pendulum: %s\n", error.c_str());
            return 1;
        }
        window->RecordSession(std::move(session));
        if (commands) {
            window->PlayScript(
                std::make_unique<backend::ScriptPlayer>(std::move(*commands), options.scriptPath, options.snapDir));
        }
        host::Install(std::move(window));
#else
        std::fprintf(stderr, "pendulum: this build has no window; run it with --headless SCRIPT\n");
        return 1;
#endif
    }
#endif
    // Reached with every kind of host, after its clock::Configure. Speeds other than real pass
    // false explicitly.
    clock::SetRealTimePace(options.speed == backend::kRealTimeSpeed);
    return std::nullopt;
}

// Puts the devices back to a fixed state: no host, colour text mode 3, the default heap, a virtual
// clock and English. Options() keeps its values, so StartMachine can parse first and reset
// afterwards.
void ResetMachine() {
    // Destroys the installed backend and puts the one without input in its place, before the
    // screen and keyboard it serves are reset.
    host::Uninstall();
    video::Reset();
    graph::ResetGraph();
    console::ResetConsole();
    console::ResetKeyboard();
    console::SetVideoMode(3);
    heap::Configure(heap::kDefaultBytes);
    clock::Configure(clock::DateTime{}, clock::Pace::Virtual);
    fpu::UnmaskExceptions();
    mouse::ResetDevice();
    mouse::ResetDriver();
    dos::exitProc = nullptr;
    // Goes before the printer's set-up at the end, which asks DOS for the folder of drive C:.
    dos::ResetDos();
    language::SetLanguage(language::Language::English);
    printer::ResetPrinter();
    (void)printer::Configure("", dos::DriveHostFolder('C') + "/hardcopy");
}

}  // namespace platform
