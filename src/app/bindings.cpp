// Mask bindings and the dialogs on the parameter, method and Poincaré masks.
#include "app/bindings.h"

#include <array>
#include <cstdint>

#include "app/parameter_files.h"
#include "filesel/file_selector_text.h"
#include "masks/mask_binding.h"
#include "masks/mask_loader.h"
#include "masks/mask_run.h"
#include "masks/screen_stack.h"
#include "model/state.h"
#include "platform/dos/path.h"
#include "platform/language/language.h"

namespace app {
namespace {

using model::IntegrationMethod;
using model::ViewMode;

// Fields of the Poincaré settings mask.
namespace poincare {
inline constexpr int16_t kAutoColour = 2, kChosenColour = 3, kSave = 4, kChooseFile = 7, kFileName = 8;
inline constexpr int16_t kStart = 9, kCancel = 10;
}  // namespace poincare

// Fields of the chaos explorer menu.
namespace chaos {
inline constexpr int16_t kMotion = 0, kButterfly = 1, kCount = 2, kSpread = 3, kBack = 4, kMap = 5, kSymplectic = 6;
}  // namespace chaos

// The variables the two dialogs bind while they run. They live as long as
// the program, so the mask fields never refer to a finished call.
struct DialogVariables {
    std::array<bool, 4> methodFlags{};  // one per integration method
    bool autoColourFlag = true;
    bool choiceFlag = false;
    bool saveFlag = false;
    bool fileFlag = false;
    platform::String79 nameText;
};

DialogVariables dialogVariables;

// Whether the settings can start a run; if not, an error box says why and
// the mask goes on. With saving on, FileName becomes the name of field 8
// (POINC in the current directory when it is empty) without extension.
bool StartAllowed(const DialogVariables& v) {
    const double energy = model::poincareSettings.energy;
    if (!(energy > 0.0)) {
        masks::ShowErrorBox(platform::language::Text(platform::language::TextId::EnergyNotAboveZero));
        return false;
    }
    if (!v.saveFlag) {
        return true;
    }
    const platform::String79 name =
        platform::dos::PathWithoutExtension(v.nameText.empty() ? model::defaultFileName : v.nameText.view());
    if (platform::dos::FSplit(name.view()).name.empty()) {
        masks::ShowErrorBox(std::string(platform::language::Text(platform::language::TextId::InvalidFileName)) + ": " +
                            name.str());
        return false;
    }
    model::fileName = name;
    return true;
}

}  // namespace

void BindMaskFields() {
    masks::LoadMaskCatalog(platform::language::DataFileName("ZELTA"));

    // The parameter mask binds the inner, then the outer pendulum's mass and
    // length before the angles and velocities.
    constexpr std::array<int16_t, kParameterCount> kParameterBindOrder{0, 1, 4, 5, 2, 3, 6, 7, 8};
    masks::SelectMask("zeparameter");
    const auto parameters = ParameterVariables();
    for (const int16_t field : kParameterBindOrder) {
        masks::BindReal(field, *parameters[size_t(field)]);
    }

    masks::SelectMask("zehauptmenu");
    masks::BindString(7, model::integrationSettings.methodName);

    masks::SelectMask("zepoincare");
    masks::BindReal(0, model::poincareSettings.energy);
    masks::BindReal(1, model::integrationSettings.tolerance);
    masks::BindInteger(5, model::poincareSettings.orbitCount);
    masks::BindInteger(6, model::poincareSettings.pointsPerOrbit);

    masks::SelectMask("zeverfwahl");
    masks::BindReal(4, model::integrationSettings.stepSize);
    masks::BindReal(5, model::integrationSettings.tolerance);

    masks::SelectMask("zechaoswahl");
    masks::BindInteger(chaos::kCount, model::butterflySettings.count);
    masks::BindReal(chaos::kSpread, model::butterflySettings.spread);
    masks::BindBoolean(chaos::kSymplectic, model::butterflySettings.symplectic);
}

void EditParameters() { masks::RunMask("zeparameter"); }

void ChooseMethod() {
    model::IntegrationSettings& settings = model::integrationSettings;
    auto& flags = dialogVariables.methodFlags;
    flags = {};
    flags[size_t(settings.method)] = true;

    masks::PushScreen();
    masks::ShowMask("zeverfwahl");
    for (int16_t i = 0; i < 4; ++i) {
        masks::BindBoolean(i, flags[size_t(i)]);
    }
    masks::SetCurrentField(int16_t(settings.method));
    masks::StartMaskRun();
    for (;;) {
        const masks::MaskStepResult step = masks::MaskStep();
        if (step.escaped) {
            break;
        }
        if (step.activated && step.fieldNo >= 0 && step.fieldNo <= 3) {
            // The methods exclude each other: the display pass shows the one
            // just chosen as the only one marked.
            masks::StartMaskRun();
            flags = {};
            flags[size_t(step.fieldNo)] = true;
            settings.method = IntegrationMethod(step.fieldNo);
        }
    }
    if (model::pendulumParams.g == 0.0 && settings.method == IntegrationMethod::RungeKuttaAdapted) {
        settings.method = IntegrationMethod::RungeKuttaSimple;
    }
    settings.methodName = model::MethodName(settings.method);
    masks::PopScreen();
}

void ChooseView() {
    model::RunFlags& flags = model::runFlags;
    flags.pendulumShown = false;
    flags.energyShown = false;
    if (!masks::MaskButtonChosen) {
        flags.view = ViewMode::LeaveDisplayMenu;
        return;
    }
    flags.view = ViewMode(masks::MaskFieldNo);
    if (flags.view == ViewMode::PoincareMap && !PoincareSettingsMask()) {
        flags.view = ViewMode::PoincareLoadSave;
    } else if (flags.view == ViewMode::PoincareLoadSave) {
        flags.view = ChaosMenu();
    }
}

ViewMode ChaosMenu() {
    masks::PushScreen();
    masks::ShowMask("zechaoswahl");
    masks::SetCurrentField(chaos::kMotion);
    masks::StartMaskRun();
    ViewMode view = ViewMode::PoincareLoadSave;
    for (;;) {
        const masks::MaskStepResult step = masks::MaskStep();
        if (step.escaped || (step.activated && step.fieldNo == chaos::kBack)) {
            break;
        }
        if (step.activated && (step.fieldNo == chaos::kMotion || step.fieldNo == chaos::kButterfly)) {
            view = step.fieldNo == chaos::kMotion ? ViewMode::PendulumMotion : ViewMode::ButterflyEffect;
            break;
        }
        if (step.activated && step.fieldNo == chaos::kMap) {
            view = ViewMode::ChaosMap;
            break;
        }
        if (step.activated && step.fieldNo == chaos::kSymplectic) {
            masks::StartMaskRun();  // shows the check field's new mark
        }
    }
    masks::PopScreen();
    return view;
}

bool PoincareSettingsMask() {
    DialogVariables& v = dialogVariables;
    masks::PushScreen();
    masks::ShowMask("zepoincare");
    v.nameText = "";
    model::fileName = model::defaultFileName;
    v.autoColourFlag = true;
    v.choiceFlag = false;
    v.saveFlag = false;
    v.fileFlag = false;
    bool ok = false;

    masks::BindBoolean(poincare::kAutoColour, v.autoColourFlag);
    masks::BindBoolean(poincare::kChosenColour, v.choiceFlag);
    masks::BindBoolean(poincare::kSave, v.saveFlag);
    masks::BindBoolean(poincare::kChooseFile, v.fileFlag);
    masks::BindString(poincare::kFileName, v.nameText);
    masks::SetCurrentField(poincare::kAutoColour);
    masks::StartMaskRun();
    for (;;) {
        const masks::MaskStepResult step = masks::MaskStep();
        if (step.escaped) {
            break;
        }
        if (!step.activated) {
            continue;
        }
        // Every activation shows all fields again, since one field's change
        // changes others.
        masks::StartMaskRun();
        switch (step.fieldNo) {
        case poincare::kAutoColour:
            v.choiceFlag = !v.autoColourFlag;  // the two colour options exclude each other
            break;
        case poincare::kChosenColour:
            v.autoColourFlag = !v.choiceFlag;
            break;
        case poincare::kSave:
            v.fileFlag = v.saveFlag;
            v.nameText =
                v.saveFlag ? platform::dos::PathWithoutExtension(model::fileName.view()) : platform::String79();
            break;
        case poincare::kChooseFile:
            v.fileFlag = v.saveFlag;
            if (v.saveFlag) {
                platform::String79 directory;
                platform::String79 pattern = "*.POI";
                // A cancelled dialog, or a name entry that ended with the
                // directory alone, keeps the current name.
                (void)filesel::SelectFileText(platform::language::Text(platform::language::TextId::SaveMap), directory,
                                              pattern, v.nameText);
                if (platform::dos::FSplit(v.nameText.view()).name.empty()) {
                    v.nameText = model::fileName;
                }
                v.nameText = platform::dos::PathWithoutExtension(v.nameText.view());
                model::fileName = v.nameText;
            } else {
                v.nameText = "";
            }
            break;
        case poincare::kStart:
            ok = StartAllowed(v);
            break;
        case poincare::kCancel:
            ok = false;
            break;
        default:
            break;
        }
        if (ok || step.fieldNo == poincare::kCancel) {
            break;
        }
    }
    masks::PopScreen();
    model::poincareSettings.saveToFile = v.saveFlag;
    model::poincareSettings.autoColour = v.autoColourFlag;
    return ok;
}

}  // namespace app
