// The state of the program as a link: every value read over the current
// ones and checked against the limits of its form field, a refused link
// taking nothing, and the link of the records read back to the same state.
#include "app/state_link.h"

#include <gtest/gtest.h>

#include <string>

#include "app/program_data_fixture.h"
#include "platform/language/language.h"

namespace {

using model::IntegrationMethod;
using model::ViewMode;

// Each test starts from a fresh machine with the mask catalog loaded and from the default model
// records, so that a test may write to the global records without disturbing the next.
class StateLinkTest : public ProgramDataFixture {
protected:
    void SetUp() override {
        ProgramDataFixture::SetUp();
        // Runs even when the base has skipped the test, because GTEST_SKIP returns only from the
        // base's own SetUp.
        model::SetDefaults();
    }
    // The state a link is read over: freshly made records and no view. It doesn't look at the
    // global records, so tests that change those still compare against m1 = 1 and phi0 = 90.
    static app::StateLink Defaults() {
        return {model::PendulumParams{}, model::InitialConditions{}, model::IntegrationSettings{}, std::nullopt};
    }
};

TEST_F(StateLinkTest, EveryValueIsRead) {
    // This link begins with '#', the others in these tests don't; both forms must be read.
    const app::ParsedLink parsed = app::ParseStateLink(
        "#m1=2&m2=0.5&l1=1.5&l2=0.25&g=3.71&phi=120&psi=-30&dphi=1&dpsi=-2&h=0.001&tol=1e-10&method=euler&view=chaos-"
        "motion",
        Defaults());
    ASSERT_EQ(parsed.error, "");
    const app::StateLink& l = parsed.link;
    // Exact comparison is meant: the parser must round a decimal to the same double as the
    // compiler does for the literal.
    EXPECT_EQ(l.params.m1, 2.0);
    EXPECT_EQ(l.params.m2, 0.5);
    EXPECT_EQ(l.params.l1, 1.5);
    EXPECT_EQ(l.params.l2, 0.25);
    EXPECT_EQ(l.params.g, 3.71);
    EXPECT_EQ(l.start.phi0, 120.0);
    EXPECT_EQ(l.start.psi0, -30.0);
    EXPECT_EQ(l.start.phiDot0, 1.0);
    EXPECT_EQ(l.start.psiDot0, -2.0);
    EXPECT_EQ(l.integration.stepSize, 0.001);
    EXPECT_EQ(l.integration.tolerance, 1e-10);
    EXPECT_EQ(l.integration.method, IntegrationMethod::Euler);
    EXPECT_EQ(l.view, ViewMode::PendulumMotion);
    // A value the link lacks keeps the one it had.
    EXPECT_EQ(app::ParseStateLink("phi=10", Defaults()).link.params.m1, 1.0);
}

TEST_F(StateLinkTest, ARefusedLinkTakesNothingAndSaysWhy) {
    struct Case {
        const char* link;
        const char* says;
    };
    // Where a good m1=2 stands ahead of the bad value, a parser that stored values as it went
    // would leave m1 at 2 and fail the check for 1 below. 1e999 overflows a double and counts as
    // no number, not as one outside the limits.
    const Case cases[] = {
        {"m1=2&phi=400", "phi = 400 is outside -360 to 360"},  // the form's limits
        {"m1=0&phi=10", "m1 = 0 is outside 0.001 to 1000"},
        {"phi=10&g=-1", "g = -1 is outside 0 to 1000"},
        {"h=2", "h = 2 is outside"},
        {"tol=0", "tol = 0 is outside"},
        {"m1=2&phi=abc", "phi is not a number: 'abc'"},
        {"phi=1e999", "phi is not a number"},
        {"phi=12x", "phi is not a number"},
        {"phi=", "phi is not a number"},
        {"m1=2&method=rk5", "method 'rk5' is none of"},
        {"view=atlas", "view 'atlas' is not a view"},
        {"mass=2", "no value named 'mass'"},
        {"m1", "'m1' has no value"},
    };
    for (const Case& c : cases) {
        const app::ParsedLink parsed = app::ParseStateLink(c.link, Defaults());
        // Searches for a fragment, since several cases give only the start of the message.
        EXPECT_NE(parsed.error.find(c.says), std::string::npos) << c.link << ": " << parsed.error;
        EXPECT_EQ(parsed.link.params.m1, 1.0) << c.link;
        EXPECT_EQ(parsed.link.start.phi0, 90.0) << c.link;
        EXPECT_FALSE(parsed.link.view) << c.link;
    }
}

TEST_F(StateLinkTest, TheLinkOfTheRecordsGivesThemBack) {
    // Values such as 0.3 and 0.7 have no exact binary form, so they come back equal only if the
    // link carries enough digits.
    model::pendulumParams = {1.25, 0.3, 2.0, 0.7, 1.62};
    model::initialConditions = {0.0, 123.456, 0.1, -45.0, 0.0};
    model::integrationSettings.method = IntegrationMethod::RungeKuttaAdapted;
    model::integrationSettings.stepSize = 0.002;
    model::runFlags.view = ViewMode::ButterflyEffect;
    const std::string link = app::MakeStateLink();
    // Position 0 means the link starts with this text; what follows psi is left open here.
    EXPECT_EQ(link.find("m1=1.25&m2=0.3&l1=2&l2=0.7&g=1.62&phi=123.456&psi=-45"), 0u) << link;
    // Read over the defaults, not the changed records: a phi missing from the link would come back
    // as 90 instead of 123.456.
    const app::ParsedLink parsed = app::ParseStateLink(link, Defaults());
    ASSERT_EQ(parsed.error, "") << link;
    EXPECT_EQ(parsed.link.params.m2, 0.3);
    EXPECT_EQ(parsed.link.start.phi0, 123.456);
    EXPECT_EQ(parsed.link.start.phiDot0, 0.1);
    EXPECT_EQ(parsed.link.integration.method, IntegrationMethod::RungeKuttaAdapted);
    EXPECT_EQ(parsed.link.integration.stepSize, 0.002);
    EXPECT_EQ(parsed.link.view, ViewMode::ButterflyEffect);
}

TEST_F(StateLinkTest, TheRefusalSpeaksTheLanguageOfTheScreens) {
    platform::language::SetLanguage(platform::language::Language::German);
    // An EXPECT, because a failing ASSERT would return before the language is set back.
    EXPECT_EQ(app::ParseStateLink("phi=400", Defaults()).error,
              "phi = 400 des Links liegt nicht zwischen -360 und 360");
    platform::language::SetLanguage(platform::language::Language::English);
}

TEST_F(StateLinkTest, WithoutGravityTheAdaptiveMethodIsRungeKutta) {
    // As the method form decides: the adaptive step measures the energy.
    EXPECT_EQ(app::ParseStateLink("g=0&method=rk-adapted", Defaults()).link.integration.method,
              IntegrationMethod::RungeKuttaSimple);
}

}  // namespace
