// Headless scripts executed: the input's first byte picks the view (0 to
// 6), the rest is a script whose key, typing, tick and pointer lines (point,
// click, press, release, wheel, mouse) drive a run of that view; its other
// lines, which end the process (expect) or write files, are left out. After
// a bounded number of polls Escape ends the run, so the script never ends
// the process either. A wait for a key that Escapes do not end aborts.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "draw/world_draw.h"
#include "fuzz_machine.h"
#include "graphics/float_exceptions.h"
#include "graphics/graphics_start.h"
#include "input/key_input.h"
#include "model/state.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/printer/printer.h"
#include "views/run_loop.h"

namespace {

constexpr long kScriptPolls = 400;
constexpr int kMaxEscapes = 50;

// The script for its polls, then Escape at every poll and wait.
class ScriptThenEscape final : public platform::host::Backend {
public:
    explicit ScriptThenEscape(std::unique_ptr<platform::backend::HeadlessBackend> script)
        : script_(std::move(script)) {}

    int Poll() override {
        if (++polls_ <= kScriptPolls) {
            return script_->Poll();
        }
        Escape();
        return 1;
    }
    void Idle() override {
        if (polls_ <= kScriptPolls) {
            ++polls_;
            script_->Poll();
            return;
        }
        Escape();
    }
    void Delay(int milliseconds) override { script_->Delay(milliseconds); }
    void Bell() override {}
    void Shutdown() override {}

private:
    void Escape() {
        if (++escapes_ > kMaxEscapes) {
            std::fputs("fuzz: still waiting for a key after many Escapes\n", stderr);
            std::abort();
        }
        platform::console::PushKey({27, 1});
    }

    std::unique_ptr<platform::backend::HeadlessBackend> script_;
    long polls_ = 0;
    int escapes_ = 0;
};

// The lines of the text whose command drives the run; a last one of ticks
// keeps the script from running out.
std::string RunnableLines(std::string_view text) {
    static constexpr std::string_view kVerbs[] = {"key",   "type",  "ticks",   "mouse", "point",
                                                  "click", "press", "release", "wheel"};
    std::string kept;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::string_view verb = line.substr(0, line.find(' '));
        for (const std::string_view known : kVerbs) {
            if (verb == known) {
                kept.append(line).push_back('\n');
                break;
            }
        }
    }
    return kept + "ticks 1000000\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const auto view = model::ViewMode(in.Byte() % 7);
    auto loaded = platform::backend::HeadlessBackend::FromText(RunnableLines(in.Rest()), "fuzz.script",
                                                               fuzz::DriveFolder('C'), {});
    if (!loaded.backend) {
        if (loaded.error.empty()) {
            std::abort();  // a refusal says why
        }
        return 0;
    }
    fuzz::PowerOn();
    // Hardcopies (h in a view) go into drive C: of the fuzz run.
    if (platform::printer::Configure("", fuzz::DriveFolder('C') + "/hardcopy")) {
        std::abort();
    }
    platform::host::Install(std::make_unique<ScriptThenEscape>(std::move(loaded.backend)));
    input::ResetKeyInput();
    graphics::InitUsrCoord();
    graphics::MaskFloatExceptions();
    model::ResetSettings();
    model::ResetRunRecords();
    model::runFlags.view = view;
    draw::ResetWorldDraw();
    draw::SetWorldWindow(0, 639, 0, 349);
    views::RunSimulation();
    graphics::CloseGraphics(graphics::CloseKind::TextMode);
    return 0;
}
