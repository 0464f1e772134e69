// A state of the program as a link: the parameters, the start, the method,
// its step and tolerance and the view to open, as the fragment of an
// address ("m1=1&m2=1&l1=1&l2=1&g=9.81&phi=120&psi=-30&method=rk4&view=
// chaos-motion"). The page reads it from its address and the window from
// --state; the link key (Alt+L) writes the one of the state now.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/state.h"

namespace app {

// The values a link sets; a name the link lacks keeps its value.
struct StateLink {
    model::PendulumParams params;
    model::InitialConditions start;
    model::IntegrationSettings integration;
    std::optional<model::ViewMode> view;
};

// Reads a link (a leading '#' or '?' is skipped) over the given values.
// Each value is checked as the forms check it, against the limits of their
// fields; the first that fails is named in the error and nothing is taken.
struct ParsedLink {
    StateLink link;
    std::string error;  // empty when the link was taken
};
ParsedLink ParseStateLink(std::string_view text, const StateLink& current);

// The link of the program's records now, without the '#', with the view
// that runs or ran last when it is one a link can open (or with none: the
// link of the main menu).
enum class LinkedView { Last, None };
std::string MakeStateLink(LinkedView view = LinkedView::Last);

// Takes --state at the start (after the masks are loaded): the records get
// its values and the view to open after the title, if the link names one;
// or the error says what was refused, and nothing is taken.
struct StartLink {
    std::optional<model::ViewMode> view;
    std::string error;
};
StartLink TakeStartLink();

// The link key: writes the link of the state now to standard output and,
// as a notice, to the status line, and hands it to the host (the page puts
// it into its address).
void ShowStateLink();

}  // namespace app
