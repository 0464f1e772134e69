// The numbers of a computation for a caller without files.
#include "cli/array_run.h"

#include "cli/run_record.h"

namespace cli {

// Fills an ArrayRun in call order: NameColumns sets up the columns, AddRow appends to them, and
// End closes the run with its notice, stop state and record.
ArrayRun ArrayRun::Refused(std::string message) {
    ArrayRun run;
    run.refusal = std::move(message);
    return run;
}

void ArrayRun::NameColumns(std::span<const std::string_view> names) {
    for (const std::string_view name : names) {
        columns.push_back({std::string(name), {}});
    }
}

void ArrayRun::AddRow(std::initializer_list<long> counts, std::span<const double> numbers) {
    size_t column = 0;
    for (const long count : counts) {
        // Counts fill the first columns and numbers the next, unchecked, so together they must not
        // outnumber the named columns.
        columns[column++].values.push_back(double(count));
    }
    for (const double number : numbers) {
        columns[column++].values.push_back(number);
    }
}

void ArrayRun::End(const std::string& notice, const StopFlag& stop, const RunRecord& record) {
    if (!notice.empty()) {
        notices.push_back(notice);
    }
    stopped = stop.load();
    recordJson = record.Json();
}

}  // namespace cli
