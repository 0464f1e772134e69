// The subcommands' option reader on any words (the input after its first
// 16 bytes, split at NUL bytes). Those 16 bytes pick in turn, for each
// option the reader gives, how its value is read: text, number, count,
// angle, list, choice, size, or one of the option groups the subcommands
// share. A value given back keeps the reader's promises (finite, in range,
// angles in one turn); a refusal names the command and says why.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string picks(reinterpret_cast<const char*>(data), std::min<size_t>(size, 16));
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    cli::CommandLine line("fuzz", fuzz::Words(input.substr(picks.size())));
    cli::ModelOptions model;
    cli::StartOptions start;
    cli::StepLimit limit;
    std::optional<model::IntegrationMethod> method;
    for (size_t option = 0; line.Next(); ++option) {
        const uint8_t pick = uint8_t(picks[option % picks.size()]);
        std::string text;
        double number = 0.0;
        long count = 0;
        std::vector<double> numbers;
        int width = 0, height = 0;
        switch (pick % 10) {
        case 0:
            line.Text(text);
            break;
        case 1: {
            const auto range = cli::Range(pick / 10 % 3);
            if (line.Number(number, range)) {
                fuzz::Check(std::isfinite(number));
                fuzz::Check(range != cli::Range::NonNegative || number >= 0.0);
                fuzz::Check(range != cli::Range::Positive || number > 0.0);
            }
            break;
        }
        case 2:
            if (line.Count(count, -5, 1'000'000'000'000)) {
                fuzz::Check(count >= -5 && count <= 1'000'000'000'000);
            }
            break;
        case 3:
            if (cli::ReadAngle(line, number)) {
                fuzz::Check(number > -180.0 && number <= 180.0);
            }
            break;
        case 4: {
            const size_t wanted = 1 + pick / 10 % 4;
            if (line.Numbers(numbers, wanted)) {
                fuzz::Check(numbers.size() == wanted);
                for (const double value : numbers) {
                    fuzz::Check(std::isfinite(value));
                }
            }
            break;
        }
        case 5:
            if (const auto choice = line.Choice({"flip", "lyapunov", "screen"})) {
                fuzz::Check(*choice < 3);
            }
            break;
        case 6:
            if (line.Size(width, height, 65536)) {
                fuzz::Check(width >= 1 && width <= 65536 && height >= 1 && height <= 65536);
            }
            break;
        case 7:
            if (!model.Read(line) && !start.Read(line) && !limit.Read(line) && !cli::ReadMethod(line, method)) {
                line.FailUnknown();
            }
            break;
        case 8:
            if (line.Text(text) && cli::ParseNumbers(text, 2, numbers)) {
                fuzz::Check(numbers.size() == 2 && std::isfinite(numbers[0]) && std::isfinite(numbers[1]));
                fuzz::Check(cli::ReduceAngle(numbers[0]) > -180.0 && cli::ReduceAngle(numbers[0]) <= 180.0);
            }
            break;
        default:
            line.FailUnknown();
            break;
        }
    }
    if (line.Failed()) {
        const std::string error = line.ErrorLine();
        fuzz::Check(error.rfind("pendulum fuzz: ", 0) == 0 && error.size() > 15);
    }
    if (limit.maxSteps < 1) {
        std::abort();
    }
    return 0;
}
