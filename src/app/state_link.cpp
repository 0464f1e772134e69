// The state of the program as a link.
#include "app/state_link.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/parameter_files.h"
#include "masks/mask_catalog.h"
#include "model/state.h"
#include "platform/host/backend.h"
#include "platform/language/language.h"
#include "platform/machine.h"
#include "platform/video/notice.h"

namespace app {
namespace {

using model::IntegrationMethod;
using model::ViewMode;
using platform::language::Text;
using platform::language::TextId;

// A number of the link, with the field of the form that limits it.
struct NumberName {
    std::string_view name;
    std::string_view mask;
    // The field's own number, which FormField compares with MaskField::number, not its place in
    // the mask's list.
    int field;
};

// In the field order of the parameter form (ParameterVariables), then the
// method form's step size and tolerance.
constexpr std::array<NumberName, 11> kNumbers = {{
    {"m1", "zeparameter", 0},
    {"l1", "zeparameter", 1},
    {"phi", "zeparameter", 2},
    {"dphi", "zeparameter", 3},
    {"m2", "zeparameter", 4},
    {"l2", "zeparameter", 5},
    {"psi", "zeparameter", 6},
    {"dpsi", "zeparameter", 7},
    {"g", "zeparameter", 8},
    {"h", "zeverfwahl", 4},
    {"tol", "zeverfwahl", 5},
}};

// A value of the link's words: the method, the view.
template <typename T>
struct Named {
    std::string_view name;
    T value;
};

// The value of the name, nullopt for none.
template <typename T, size_t N>
std::optional<T> ValueNamed(const Named<T> (&table)[N], std::string_view name) {
    // Compares the whole name, capitals included: "rk4" is found, "RK4" is not and makes
    // ParseStateLink refuse the link.
    for (const Named<T>& entry : table) {
        if (entry.name == name) {
            return entry.value;
        }
    }
    return std::nullopt;
}

// The name of the value, empty for none.
template <typename T, size_t N>
std::string_view NameOf(const Named<T> (&table)[N], T value) {
    for (const Named<T>& entry : table) {
        if (entry.value == value) {
            return entry.name;
        }
    }
    return {};
}

// Read in both directions, by ParseStateLink and MakeStateLink, so names and values must each stay
// unique. A method without an entry would be written as "method=" with nothing after it, which
// ParseStateLink refuses.
constexpr Named<IntegrationMethod> kMethods[] = {
    {"euler", IntegrationMethod::Euler},
    {"leapfrog", IntegrationMethod::Leapfrog},
    {"rk4", IntegrationMethod::RungeKuttaSimple},
    {"rk-adapted", IntegrationMethod::RungeKuttaAdapted},
};

// Views missing from this table, such as PoincareMap and ChaosMap, cannot be opened by a link, and
// MakeStateLink leaves the view out when one of them is the last.
constexpr Named<ViewMode> kViews[] = {
    {"pendulum", ViewMode::DoublePendulum},        {"phase-inner", ViewMode::PhaseSpaceInner},
    {"phase-outer", ViewMode::PhaseSpaceOuter},    {"energies-inner", ViewMode::EnergiesInner},
    {"energies-outer", ViewMode::EnergiesOuter},   {"energies", ViewMode::IndividualEnergies},
    {"comparison", ViewMode::AlgorithmComparison}, {"chaos-motion", ViewMode::PendulumMotion},
    {"butterfly", ViewMode::ButterflyEffect},
};

// Entry i must belong to kNumbers[i]: both callers pair the two by index, and the array size
// checks only the count, not the order. The pointers lead into the link passed in, so writing
// through them changes that link, and they last only as long as it does.
std::array<double*, kNumbers.size()> Numbers(StateLink& link) {
    model::PendulumParams& p = link.params;
    model::InitialConditions& c = link.start;
    return {&p.m1,
            &p.l1,
            &c.phi0,
            &c.phiDot0,
            &p.m2,
            &p.l2,
            &c.psi0,
            &c.psiDot0,
            &p.g,
            &link.integration.stepSize,
            &link.integration.tolerance};
}

// Searches the loaded catalog. Without such a mask or field, or before the catalog is filled, the
// result is nullptr and ParseStateLink applies no limits to that number.
const masks::MaskField* FormField(std::string_view mask, int number) {
    for (const auto& m : masks::maskModule.catalog.masks) {
        if (m->name.view() == mask) {
            for (const auto& field : m->fields) {
                if (field->number == number) {
                    return field.get();
                }
            }
        }
    }
    return nullptr;
}

// The shortest text that reads back as the same number: decimals for the
// numbers of a lesson (360, 0.003), an exponent for tiny ones (1e-08).
std::string NumberText(double value) {
    char text[400];
    const bool fixed = value == 0.0 || (std::abs(value) >= 1e-3 && std::abs(value) < 1e15);
    // digits counts decimals in the fixed form and significant digits in the other. 0.003 tries
    // "0", "0.0" and "0.00" before "0.003" reads back equal; 360 stops at once with "360", and
    // 1e-08 at its first significant digit.
    for (int digits = fixed ? 0 : 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, fixed ? "%.*f" : "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    return text;
}

// A whole text as a finite number, or nullopt.
std::optional<double> NumberOf(std::string_view value) {
    const std::string text(value);
    char* end = nullptr;
    // strtod skips leading white space by itself, so a text that starts with it is turned away
    // here. end then stays null, as for an empty text, and the check below fails.
    const double number = text.empty() || std::isspace(static_cast<unsigned char>(text[0]))
                              ? std::nan("")
                              : std::strtod(text.c_str(), &end);
    // end must have reached the end of the text: "1.5x" stops at the x and is refused. "inf",
    // "nan" and an overflow such as "1e999" are read whole but are not finite.
    if (end != text.c_str() + text.size() || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

StateLink CurrentLink() {
    return StateLink{model::pendulumParams, model::initialConditions, model::integrationSettings, std::nullopt};
}

void Take(const StateLink& link) {
    model::pendulumParams = link.params;
    model::initialConditions = link.start;
    model::integrationSettings = link.integration;
    // ParseStateLink changes only the method, so the copied settings may still carry the name of
    // the earlier one; the name is derived again here.
    model::integrationSettings.methodName = model::MethodName(link.integration.method);
}

}  // namespace

// Pairs are taken from left to right, so a name given twice ends with its last value, but each one
// must pass: "g=1&g=x" is refused.
ParsedLink ParseStateLink(std::string_view text, const StateLink& current) {
    ParsedLink parsed{current, ""};
    if (!text.empty() && (text[0] == '#' || text[0] == '?')) {
        text.remove_prefix(1);
    }
    auto refuse = [&](std::string error) {
        // Earlier pairs have already been written into parsed.link: for "m1=2&m2=x" m1 is 2 by
        // now, and this puts it back.
        parsed.link = current;
        parsed.error = std::move(error);
        return parsed;
    };
    while (!text.empty()) {
        const size_t end = std::min(text.find('&'), text.size());
        const std::string_view pair = text.substr(0, end);
        // The last pair has no '&' after it, so end is the size and end + 1 would go past the
        // text, which remove_prefix does not allow.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (pair.empty()) {
            continue;
        }
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos) {
            return refuse(Text(TextId::LinkNoValue, {pair}));
        }
        const std::string_view name = pair.substr(0, equals), value = pair.substr(equals + 1);
        bool known = false;
        const auto numbers = Numbers(parsed.link);
        for (size_t i = 0; i < kNumbers.size(); ++i) {
            if (kNumbers[i].name != name) {
                continue;
            }
            known = true;
            const std::optional<double> read = NumberOf(value);
            if (!read) {
                return refuse(Text(TextId::LinkNotNumber, {name, value}));
            }
            const double number = *read;
            const masks::MaskField* field = FormField(kNumbers[i].mask, kNumbers[i].field);
            if (field != nullptr && (number < field->minimum || number > field->maximum)) {
                return refuse(
                    Text(TextId::LinkOutside, {name, value, NumberText(field->minimum), NumberText(field->maximum)}));
            }
            *numbers[i] = number;
        }
        if (name == "method") {
            known = true;
            const std::optional<IntegrationMethod> method = ValueNamed(kMethods, value);
            if (!method) {
                return refuse(Text(TextId::LinkMethod, {value}));
            }
            parsed.link.integration.method = *method;
        } else if (name == "view") {
            known = true;
            const std::optional<ViewMode> view = ValueNamed(kViews, value);
            if (!view) {
                return refuse(Text(TextId::LinkView, {value}));
            }
            parsed.link.view = *view;
        }
        if (!known) {
            return refuse(Text(TextId::LinkUnknown, {name}));
        }
    }
    // As the method form: the adaptive method needs gravity to measure its
    // error by.
    if (parsed.link.params.g == 0.0 && parsed.link.integration.method == IntegrationMethod::RungeKuttaAdapted) {
        // Done after the loop because g and method may come in either order, and either may come
        // from current. "g=0&method=rk-adapted" gives rk4 without an error.
        parsed.link.integration.method = IntegrationMethod::RungeKuttaSimple;
    }
    return parsed;
}

std::string MakeStateLink(LinkedView linkedView) {
    StateLink link = CurrentLink();
    std::string text;
    const auto numbers = Numbers(link);
    // The order of a reader's eye: masses, lengths, gravity, the start.
    for (const std::string_view name : {"m1", "m2", "l1", "l2", "g", "phi", "psi", "dphi", "dpsi", "h", "tol"}) {
        for (size_t i = 0; i < kNumbers.size(); ++i) {
            if (kNumbers[i].name == name) {
                text += (text.empty() ? "" : "&") + std::string(name) + "=" + NumberText(*numbers[i]);
            }
        }
    }
    text += "&method=" + std::string(NameOf(kMethods, link.integration.method));
    if (const std::string_view view = NameOf(kViews, model::runFlags.view);
        linkedView == LinkedView::Last && !view.empty()) {
        text += "&view=" + std::string(view);
    }
    return text;
}

StartLink TakeStartLink() {
    const std::string& text = platform::Options().state;
    if (text.empty()) {
        return {};
    }
    const ParsedLink parsed = ParseStateLink(text, CurrentLink());
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "pendulum: %s; nothing of it is taken\n", parsed.error.c_str());
        return {std::nullopt, parsed.error};
    }
    // Take leaves the view alone: it sets only the records, and the view goes back to the caller
    // to be opened later.
    Take(parsed.link);
    return {parsed.link.view, ""};
}

void ShowStateLink() {
    const std::string link = MakeStateLink();
    std::printf("#%s\n", link.c_str());
    // Standard output may be buffered when it is not a terminal; the flush lets a reader have the
    // link at once.
    std::fflush(stdout);
    platform::video::ShowNotice("Link: #" + link);
    platform::host::Current().ShareLink(link);
}

}  // namespace app
