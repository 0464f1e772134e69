// Main menu, display menu, explanations menu and the leave question.
#include "app/menus.h"

#include <cstdint>
#include <string>

#include "app/bindings.h"
#include "app/explanations.h"
#include "app/parameter_files.h"
#include "app/state_link.h"
#include "input/console_keys.h"
#include "input/key_input.h"
#include "masks/mask_binding.h"
#include "masks/mask_run.h"
#include "masks/screen_stack.h"
#include "model/state.h"
#include "platform/console/console.h"
#include "platform/host/backend.h"
#include "platform/language/language.h"
#include "platform/video/notice.h"
#include "poincare/map_runs.h"
#include "views/chaos_map.h"
#include "views/chaos_views.h"
#include "views/run_loop.h"

namespace app {
namespace {

using model::ViewMode;

// Fields of the main menu and the explanations menu.
namespace mainmenu {
inline constexpr int kExplanations = 0, kParameters = 1, kLoad = 2, kSave = 3, kDisplay = 4, kMethod = 5, kLeave = 6;
}
namespace explanations {
inline constexpr int16_t kGeometry = 0, kInformation = 1, kBack = 2;
}

// View 7: the run to file when the settings chose saving, else the
// interactive run.
void RunPoincareView() {
    if (model::poincareSettings.saveToFile) {
        poincare::RunPoincareToFile();
    } else {
        poincare::RunPoincareInteractive();
    }
}

std::string noticeOverNextMenu;

// The main menu with its values, under a submenu after a screen that
// replaced the text screen.
void RedrawMainMenu() {
    masks::ShowMask("zehauptmenu");
    masks::DisplayAllFields();
}

}  // namespace

void NoticeOverNextMenu(std::string_view text) { noticeOverNextMenu = text; }

void RunMenuMask(std::string_view name) {
    masks::ShowMask(name);
    if (!noticeOverNextMenu.empty()) {
        platform::video::ShowNotice(noticeOverNextMenu);
        noticeOverNextMenu.clear();
    }
    masks::StartMaskRun();
    for (;;) {
        const masks::MaskStepResult step = masks::MaskStep();
        masks::MaskFieldNo = step.fieldNo;
        const masks::MaskField* field = masks::maskModule.currentField;
        masks::MaskButtonChosen =
            !step.escaped && step.activated && field != nullptr && field->type == masks::fieldtype::kButton;
        if (step.escaped) {
            masks::MaskFieldNo = mainmenu::kLeave;
            return;
        }
        if (masks::MaskButtonChosen) {
            return;
        }
    }
}

void MainLoop() {
    while (!model::runFlags.quitRequested) {
        // The main menu is where a session recorded from the middle starts:
        // its replay starts afresh with the link of the state, and the
        // menus and forms here start at their first fields as they do then.
        if (platform::host::Current().AtStartScreen(MakeStateLink(LinkedView::None))) {
            masks::StartAtFirstFields();
        }
        RunMenuMask("zehauptmenu");
        MainMenuAction(masks::MaskFieldNo);
    }
}

void MainMenuAction(int fieldNo) {
    switch (fieldNo) {
    case mainmenu::kExplanations:
        ExplanationsMenu();
        break;
    case mainmenu::kParameters:
        EditParameters();
        break;
    case mainmenu::kLoad:
        LoadParameters();
        break;
    case mainmenu::kSave:
        SaveParameters();
        break;
    case mainmenu::kDisplay:
        DisplayLoop();
        break;
    case mainmenu::kMethod:
        ChooseMethod();
        break;
    case mainmenu::kLeave:
        LeaveQuestion();
        break;
    default:
        break;
    }
}

void DisplayLoop() {
    do {
        masks::RunMask("zedarstwahl");
        ChooseView();
        const ViewMode view = model::runFlags.view;
        const bool chaos = views::IsChaosView(view);
        if (view <= ViewMode::AlgorithmComparison || chaos) {
            views::RunSimulation();
        } else if (view == ViewMode::PoincareMap) {
            RunPoincareView();
        } else if (view == ViewMode::ChaosMap) {
            views::RunChaosMap();
        }
        if (view <= ViewMode::PoincareMap || chaos || view == ViewMode::ChaosMap) {
            // A graphics run has replaced the text screen; a click made
            // there is not for the menu.
            input::DropMouseKeys();
            RedrawMainMenu();
        }
    } while (model::runFlags.view != ViewMode::LeaveDisplayMenu);
}

void ExplanationsMenu() {
    masks::ShowMask("zeerklwahl");
    masks::SetCurrentField(explanations::kGeometry);
    masks::StartMaskRun();
    for (;;) {
        const masks::MaskStepResult step = masks::MaskStep();
        if (step.escaped || (step.activated && step.fieldNo == explanations::kBack)) {
            return;
        }
        if (step.activated && (step.fieldNo == explanations::kGeometry || step.fieldNo == explanations::kInformation)) {
            if (step.fieldNo == explanations::kGeometry) {
                ShowGeometry();
            } else {
                ShowInfoText();
            }
            // Both screens replace the text screen.
            input::DropMouseKeys();
            RedrawMainMenu();
            masks::ShowMask("zeerklwahl");
            masks::StartMaskRun();
        }
    }
}

void LeaveQuestion() {
    masks::ShowMessageBox(platform::language::Text(platform::language::TextId::LeaveQuestion));
    const uint8_t key = input::ReadUpperKey();
    // An extended key is a no as well; its scan code is read here so that it
    // does not reach the main menu as a character of its own.
    if (key == 0 && platform::console::KeyPressed()) {
        platform::console::ReadKey();
    }
    model::runFlags.quitRequested = key == 'J' || key == 'Y';
    // The question reads the keyboard only: a click there is dropped.
    input::DropMouseKeys();
    masks::PopScreen();
}

}  // namespace app
