// The program-wide records of the simulator: the physical parameters, the
// initial conditions, the integration and Poincaré settings, the current
// file name, the four simulation slots and the flags of the current view.
// Every module reads and writes them directly; the program has one thread.
// The member initialisers are the start-up values, which SetDefaults
// gives the records again.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/language/language.h"
#include "platform/short_string.h"

namespace model {

// An array whose elements are numbered from 1, as the slots and the orbit
// colours are; the elements lie contiguously in number order.
template <typename T, std::size_t Count>
struct NumberedArray {
    static constexpr int count = int(Count);

    std::array<T, Count> items{};

    T& operator[](int number) {
        assert(number >= 1 && number <= count);
        return items[std::size_t(number - 1)];
    }
    const T& operator[](int number) const {
        assert(number >= 1 && number <= count);
        return items[std::size_t(number - 1)];
    }
    auto begin() { return items.begin(); }
    auto end() { return items.end(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }
    friend bool operator==(const NumberedArray&, const NumberedArray&) = default;
};

// The physical constants of the double pendulum. Nothing checks them: a zero
// mass or length gives infinities and NaN, which the views do not plot.
struct PendulumParams {
    double m1 = 1.0;  // kg, inner bob
    double m2 = 1.0;  // kg, outer bob
    double l1 = 1.0;  // m, pivot to inner bob
    double l2 = 1.0;  // m, inner bob to outer bob
    double g = 9.81;  // m/s^2; 0 is allowed

    friend bool operator==(const PendulumParams&, const PendulumParams&) = default;
};

// The state every run starts from. Angles in degrees from the downward
// vertical (the outer one absolute, not relative to the inner rod).
struct InitialConditions {
    double t0 = 0.0;       // s
    double phi0 = 90.0;    // degrees
    double phiDot0 = 0.0;  // 1/s
    double psi0 = 90.0;    // degrees
    double psiDot0 = 0.0;  // 1/s

    friend bool operator==(const InitialConditions&, const InitialConditions&) = default;
};

// One point of the motion; angles in radians. After every committed step
// phi and psi lie in (-pi, pi].
struct PendulumState {
    double t = 0.0;
    double phi = 0.0;
    double psi = 0.0;
    double phiDot = 0.0;
    double psiDot = 0.0;

    friend bool operator==(const PendulumState&, const PendulumState&) = default;
};
static_assert(sizeof(PendulumState) == 40);

enum class IntegrationMethod : std::int16_t {
    Euler = 0,
    Leapfrog = 1,
    RungeKuttaSimple = 2,
    RungeKuttaAdapted = 3,
    // Not in the method menu, which keeps its four entries: the subcommands
    // and the Chaos Explorer offer it for long runs.
    GaussLegendre = 4,
};

// The display name of a method, as the main menu and the comparison view
// show it, in the language of the screens.
inline std::string_view MethodName(IntegrationMethod method) {
    using platform::language::Text, platform::language::TextId;
    switch (method) {
    case IntegrationMethod::Euler:
        return Text(TextId::MethodEuler);
    case IntegrationMethod::Leapfrog:
        return Text(TextId::MethodLeapfrog);
    case IntegrationMethod::RungeKuttaSimple:
        return Text(TextId::MethodRungeKutta);
    case IntegrationMethod::RungeKuttaAdapted:
        return Text(TextId::MethodAdapted);
    case IntegrationMethod::GaussLegendre:
        return Text(TextId::MethodGauss);
    }
    return {};
}

// The start-up step settings.
inline constexpr double kDefaultStepSize = 0.003;  // s
inline constexpr double kDefaultTolerance = 1e-8;  // J

struct IntegrationSettings {
    IntegrationMethod method = IntegrationMethod::RungeKuttaSimple;
    platform::String79 methodName{MethodName(IntegrationMethod::RungeKuttaSimple)};
    double stepSize = kDefaultStepSize;    // s, the base step h of every method
    double tolerance = kDefaultTolerance;  // J, energy change allowed per adaptive step

    friend bool operator==(const IntegrationSettings&, const IntegrationSettings&) = default;
};

struct PoincareSettings {
    double energy = 10.0;  // J, total energy the initial conditions are fitted to
    std::int16_t orbitCount = 2;
    std::int16_t pointsPerOrbit = 50;
    bool autoColour = true;
    bool saveToFile = false;
    NumberedArray<std::int16_t, 10> orbitColours{{12, 14, 15, 10, 2, 11, 9, 1, 5, 13}};
    std::int16_t colourIndex = 0;  // 1 to 10 into orbitColours while a map is drawn

    friend bool operator==(const PoincareSettings&, const PoincareSettings&) = default;
};

// The pendulums of the butterfly view and the lyapunov subcommand: count of
// them started together, the inner start angles spread evenly over spread.
struct ButterflySettings {
    std::int16_t count = 6;  // 2 to 10
    double spread = 1e-6;    // rad, between the first and the last pendulum
    // The Chaos Explorer's views step with the symplectic Gauss-Legendre
    // method instead of the selected one, for long runs.
    bool symplectic = false;

    friend bool operator==(const ButterflySettings&, const ButterflySettings&) = default;
};

using FileName = platform::String79;
// The base name of the Poincaré map files until the user chooses another.
inline constexpr std::string_view defaultFileName = "POINC";

enum class ViewMode : std::int16_t {
    DoublePendulum = 0,
    PhaseSpaceInner = 1,
    PhaseSpaceOuter = 2,
    EnergiesInner = 3,
    EnergiesOuter = 4,
    IndividualEnergies = 5,
    AlgorithmComparison = 6,
    PoincareMap = 7,
    PoincareLoadSave = 8,  // no view: the display menu is shown again
    LeaveDisplayMenu = 9,
    // The views of the display menu's chaos entry; 8 and 9 above are taken
    // by the display menu's own results.
    PendulumMotion = 10,
    ButterflyEffect = 11,
    ChaosMap = 12,
};

struct RunFlags {
    ViewMode view = ViewMode::DoublePendulum;
    bool pendulumShown = false;
    bool energyShown = false;
    bool singleStep = false;
    std::int16_t delayMs = 0;
    bool quitRequested = false;

    friend bool operator==(const RunFlags&, const RunFlags&) = default;
};

// The plot frame of the graphics views in screen pixels; the Poincaré map is
// drawn into it too.
struct PlotFrame {
    static constexpr std::int16_t left = 10, top = 9, right = 450, bottom = 325;
};

// Height over width of the plot frame: the configuration view scales psi by
// it.
constexpr double PlotFrameAspect() {
    return double(PlotFrame::bottom - PlotFrame::top) / double(PlotFrame::right - PlotFrame::left);
}

using SlotArray = NumberedArray<PendulumState, 4>;

inline PendulumParams pendulumParams;
inline InitialConditions initialConditions;
inline IntegrationSettings integrationSettings;
inline PoincareSettings poincareSettings;
inline ButterflySettings butterflySettings;
// The method the Chaos Explorer's views step with.
inline IntegrationMethod ExplorerMethod() {
    return butterflySettings.symplectic ? IntegrationMethod::GaussLegendre : integrationSettings.method;
}
inline FileName fileName = defaultFileName;
// Slot 1 is the state of the single-method views and the Poincaré runs; in
// the comparison view slot i is stepped by method i - 1. An integrator reads
// slot i of slotState and writes slot i of slotNext; CommitState copies it back.
inline SlotArray slotState;
inline SlotArray slotNext;
inline RunFlags runFlags;
inline double plotAspect = PlotFrameAspect();

// Gives the model's records their start-up values: parameters, initial
// conditions, method, step size and tolerance, the Poincaré settings the
// settings mask does not set itself, the butterfly settings, the file name
// and plotAspect.
void SetDefaults();

// The records as a fresh start has them: the settings (parameters,
// initial conditions, integration, Poincaré and butterfly settings, file
// name), and the records of the runs (the slots, the run flags, plotAspect
// and the program-wide step control).
void ResetSettings();
void ResetRunRecords();

}  // namespace model
