// Option reading of the subcommands.
#include "cli/command_line.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "cli/run_record.h"

namespace cli {
namespace {

// %g keeps six significant digits, so the text suits a message and not a value to be read back.
// Its longest results, such as -1.79769e+308, fit the 32 characters with room to spare.
std::string NumberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

double ReduceAngle(double degrees) {
    // fmod keeps the sign of its argument and leaves less than one turn, so a single turn added or
    // taken away is enough: 370 gives 10, and 270 gives 270 here and -90 below.
    double reduced = std::fmod(degrees, 360.0);
    if (reduced > 180.0) {
        reduced -= 360.0;
    } else if (reduced <= -180.0) {
        // The lower bound is taken in, so -180 becomes 180 and the half turn has one value only.
        reduced += 360.0;
    }
    return reduced;
}

bool ReadAngle(CommandLine& line, double& out) {
    if (!line.Number(out, Range::Any)) {
        return false;
    }
    out = ReduceAngle(out);
    return true;
}

void CheckSpan(CommandLine& line, std::string_view option, double min, double max) {
    // Written as a negation so that NaN at either end is refused along with equal or reversed
    // ends.
    if (!(min < max)) {
        line.Fail(std::string(option) + " needs MIN < MAX");
    } else if (!std::isfinite(max - min)) {
        // Both ends can be finite while the difference overflows: -1e308 to 1e308 gives a width
        // printed as inf.
        line.Fail(std::string(option) + " spans more than the largest number, " + NumberText(max - min));
    }
}

std::optional<int> FinishOptions(const CommandLine& line, std::string_view helpText) {
    // The subcommand's own text comes first and the shared options follow directly, so helpText
    // must end with a line break.
    return line.Finish(std::string(helpText) + kModelOptionsHelp + kRecordOptionsHelp + kCommonOptionsHelp);
}

// The result tells only whether the option's name belongs here. It is true even when the value was
// refused, so that the caller does not go on to report the option as unknown.
bool ModelOptions::Read(CommandLine& line) {
    const std::string& option = line.Option();
    if (option == "--m1") {
        line.Number(params.m1, Range::Positive);
    } else if (option == "--m2") {
        line.Number(params.m2, Range::Positive);
    } else if (option == "--l1") {
        line.Number(params.l1, Range::Positive);
    } else if (option == "--l2") {
        line.Number(params.l2, Range::Positive);
    } else if (option == "--g") {
        // Zero is allowed here, unlike for the masses and lengths: Check then has a range of
        // energy of 0 and leaves the tolerance alone.
        line.Number(params.g, Range::NonNegative);
    } else if (option == "--step") {
        line.Number(stepSize, Range::Positive);
    } else if (option == "--tolerance") {
        line.Number(tolerance, Range::Positive);
    } else {
        return false;
    }
    return true;
}

bool StepLimit::Read(CommandLine& line) {
    if (line.Option() != "--max-steps") {
        return false;
    }
    line.Count(maxSteps, 1, kLargest);
    return true;
}

void StepLimit::CheckFixedSteps(CommandLine& line, double duration, double stepSize) const {
    // Compared as double, because a huge quotient would not fit a long. With the default limit,
    // 300003 s at a step of 0.003 s is about 100001000 steps and is refused.
    if (duration / stepSize > double(maxSteps)) {
        line.Fail("--duration / --step gives more than --max-steps " + std::to_string(maxSteps) + " steps");
    }
}

void ModelOptions::Check(CommandLine& line, bool adaptive) const {
    // The potential energy between both rods hanging and both upright.
    const double range = 2.0 * params.g * ((params.m1 + params.m2) * params.l1 + params.m2 * params.l2);
    // Tested beside the energy because the lengths enter squared: l1 = 1e200 with the other
    // defaults leaves range finite but makes this infinite.
    const double inertia = (params.m1 + params.m2) * params.l1 * params.l1 + params.m2 * params.l2 * params.l2;
    if (!std::isfinite(range) || !std::isfinite(inertia)) {
        line.Fail("--m1, --m2, --l1, --l2 and --g give energies beyond the largest number");
    } else if (adaptive && range > 0.0 && !(tolerance < range)) {
        // With all masses and lengths 1 and g = 9.81 the range is 2 * 9.81 * 3 = 58.86 J, so a
        // tolerance of 60 is refused. With g = 0 no positive tolerance could lie below the range,
        // hence the test for range > 0.
        line.Fail("--tolerance must be less than the pendulum's range of energy, " + NumberText(range) +
                  " J, or every step passes it");
    }
}

void ModelOptions::Apply() const {
    // Overwrites state the whole program shares; Motion hands the same values over in its result
    // instead.
    model::pendulumParams = params;
    model::integrationSettings.stepSize = stepSize;
    model::integrationSettings.tolerance = tolerance;
}

model::MotionModel ModelOptions::Motion(model::IntegrationMethod method) const {
    return {params, model::MotionCoefficientsOf(params), method, stepSize, tolerance};
}

bool StartOptions::Read(CommandLine& line) {
    const std::string& option = line.Option();
    if (option == "--phi0") {
        ReadAngle(line, start.phi0);
    } else if (option == "--psi0") {
        ReadAngle(line, start.psi0);
    } else if (option == "--phidot0") {
        line.Number(start.phiDot0, Range::Any);
    } else if (option == "--psidot0") {
        line.Number(start.psiDot0, Range::Any);
    } else {
        return false;
    }
    return true;
}

void StartOptions::Record(RunRecord& record) const {
    record.Add("phi0_deg", start.phi0);
    record.Add("psi0_deg", start.psi0);
    record.Add("phidot0", start.phiDot0);
    record.Add("psidot0", start.psiDot0);
}

namespace {

// The methods' names on the command line, in the order of their numbers.
constexpr std::array<std::string_view, 5> kMethodWords = {"euler", "leapfrog", "rk4", "adaptive", "gauss"};

}  // namespace

std::optional<model::IntegrationMethod> MethodNamed(std::string_view name) {
    for (size_t i = 0; i < kMethodWords.size(); ++i) {
        if (kMethodWords[i] == name) {
            // The index is the method's number, so a word out of place in kMethodWords would
            // select another method without any error. The match is exact: RK4 is not rk4.
            return model::IntegrationMethod(i);
        }
    }
    return std::nullopt;
}

// at() throws std::out_of_range for a method whose number has no word in the table.
std::string_view MethodWord(model::IntegrationMethod method) { return kMethodWords.at(size_t(method)); }

bool ReadMethod(CommandLine& line, std::optional<model::IntegrationMethod>& method) {
    if (line.Option() != "--method") {
        return false;
    }
    std::string text;
    if (line.Text(text)) {
        // An unknown name empties method, even if it held a default, so callers may dereference it
        // only once they know the line has not failed.
        method = MethodNamed(text);
        if (!method) {
            line.Fail("--method needs euler, leapfrog, rk4, adaptive or gauss, not '" + text + "'");
        }
    }
    return true;
}

void ModelOptions::Record(RunRecord& record) const {
    record.Add("m1", params.m1);
    record.Add("m2", params.m2);
    record.Add("l1", params.l1);
    record.Add("l2", params.l2);
    record.Add("g", params.g);
    record.Add("step", stepSize);
    record.Add("tolerance", tolerance);
}

}  // namespace cli
