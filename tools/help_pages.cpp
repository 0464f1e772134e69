// Writes the manual page and the bash completion of the program from its own
// help texts, so that neither can drift from the options the program takes:
//
//   help_pages PROGRAM VERSION SUMMARY DESCRIPTION_FILE CHANGELOG DATA_FOLDER MAN_PAGE COMPLETION
//
// DESCRIPTION_FILE holds the text of the description, CHANGELOG is the
// Debian change log whose entry of VERSION dates the page (so that a build
// of the same sources writes the same page), DATA_FOLDER is the data folder
// relative to the installation prefix.
//
// "PROGRAM --help" names the subcommands in its usage lines
// ("       pendulum NAME ARGS   summary"); each is asked for "PROGRAM NAME
// --help" in turn. A help text is read as usage lines ("usage: ..." and the
// indented lines after it), examples ("example: pendulum ..."), option lines
// ("  --name ARG   text", the text going on in further indented lines) and
// plain lines.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

// Runs the program for its main help and again for the help of each subcommand, parses every
// output into a Help, and renders these structures twice, as roff source and as a bash script. The
// main help has to come first, because its usage lines yield the program's name and the list of
// subcommands. Subcommands and their helps travel as two vectors that share an index, so main must
// fill them in step and both writers rely on it. Both results are built in memory and written at
// the very end; a failed check before that ends the process through Fail and leaves the output
// files as they were.
extern char** environ;

namespace {

// The manual page prints the label whole; the completion works from the split names and the
// argument. One argument stands for all names of the line, so names that share a line should take
// the same kind of value.
struct Option {
    std::string label;               // "--m1 KG, --m2 KG"
    std::vector<std::string> names;  // "--m1", "--m2"
    std::string argument;            // "KG"; empty for a switch
    std::string text;
};

// Taken from a usage line of the main help. The summary stays empty when the line has no gap of
// two spaces, and the manual page then leaves its sentence out.
struct Subcommand {
    std::string name;
    std::string summary;
};

// The usage is kept in two forms: single lines for finding subcommands and for the synopsis, and
// the joined text for prefix checks and for finding an option's values even where the help broke
// the line.
struct Help {
    std::string usage;  // the usage lines after "usage: ", joined
    std::vector<std::string> usageLines;
    // Lines that are neither usage, example nor option, trimmed. Blank ones are never stored, so
    // WriteManPage may call back() on an entry without a check.
    std::vector<std::string> plain;
    std::vector<std::string> examples;
    std::vector<Option> options;
};

// Being noreturn, it lets callers end a branch, or a whole function as in ChangeLogDate, without a
// return value. std::exit does not unwind the stack, so destructors of the callers' locals do not
// run.
[[noreturn]] void Fail(const std::string& message) {
    std::cerr << "help_pages: " << message << "\n";
    std::exit(1);
}

// Strips spaces only; a tab or carriage return stays.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    // The last index is included, hence the + 1: "  ab " has its first letter at 2 and its last at
    // 3, which gives length 2.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A line of nothing but spaces counts its whole length as indent, and an empty line gives 0.
size_t Indent(const std::string& line) {
    const size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? line.size() : first;
}

// The standard output of the program run with these arguments; it must end
// with exit code 0.
std::string Run(const std::string& program, const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        Fail("cannot make a pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions happen in the child, in this order: its standard output becomes the pipe, then
    // it drops the reading end. Standard error is not redirected, so the program's own messages
    // still reach the terminal or build log.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    // posix_spawn wants mutable char pointers, so the arguments are copied into strings owned
    // here. The vector must be complete before the pointers are taken below, since growing it
    // later could move the strings and leave argv dangling.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    // The argument list has no length of its own; this null pointer ends it.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The result is an error number, not -1 with errno. The path is used as given, with no search
    // through PATH.
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    ssize_t n = 0;
    // read reports the end only when no writing end is open any more, which is why the parent
    // closed its own just above; otherwise this loop would wait forever. The output is drained
    // before waitpid, because a child blocked on a full pipe would never exit.
    while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, size_t(n));
    }
    ::close(pipeEnds[0]);
    std::string command = program;
    for (const std::string& argument : arguments) {
        command += " " + argument;
    }
    // Checked only now so that the pipe and the actions are already released. After a failed spawn
    // there is no writer, so the loop above met the end at once, and there is no child to wait
    // for.
    if (spawned != 0) {
        Fail("cannot run " + program);
    }
    int status = 0;
    // The order matters: status is filled only once waitpid has returned the child, and the exit
    // code means something only if the child exited by itself. A child ended by a signal counts as
    // a failure.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Fail("'" + command + "' did not end with exit code 0");
    }
    return output;
}

// Joins a continued text. A list cut after one of its commas
// ("orbit,index,t," then "psidot,energy") goes on without a space.
void Continue(std::string& text, const std::string& more) {
    if (text.empty()) {
        text = more;
        return;
    }
    // Without a space rfind gives npos, and npos + 1 wraps to 0, so the whole text is the last
    // word.
    const std::string last = text.substr(text.rfind(' ') + 1);
    // The closing comma must not be the only one. "orbit,index,t," has 14 characters and its first
    // comma at 5, which is below 13, so it is a cut list; in "flips," the first comma is also the
    // last character, so an ordinary clause gets its space.
    const bool cutList = last.size() > 1 && last.back() == ',' && last.find(',') < last.size() - 1;
    text += (cutList ? "" : " ") + more;
}

// Expects a line of two spaces followed by a dash, as ParseHelp has checked before calling.
Option ParseOptionLine(const std::string& line) {
    Option option;
    // The label ends at the first double space after the indent; single spaces inside it do not
    // count. In "  --m1 KG, --m2 KG  text" the gap is at 18, so the label is the 16 characters
    // from column 2.
    const size_t gap = line.find("  ", 2);
    option.label = Trim(line.substr(2, gap == std::string::npos ? std::string::npos : gap - 2));
    if (gap != std::string::npos) {
        option.text = Trim(line.substr(gap));
    }
    // "--m1 KG, --m2 KG": each name before its argument; the first argument.
    std::string rest = option.label;
    while (!rest.empty()) {
        // Splitting at a comma, space and dash leaves commas inside an argument alone. For "--m1
        // KG, --m2 KG" the comma is at 7, the first part is "--m1 KG", and the rest starts at 9,
        // on the dash of "--m2".
        const size_t comma = rest.find(", -");
        const std::string part = rest.substr(0, comma);
        const size_t space = part.find(' ');
        option.names.push_back(part.substr(0, space));
        if (option.argument.empty() && space != std::string::npos) {
            option.argument = part.substr(space + 1);
        }
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 2);
    }
    return option;
}

// Sorts each line by its prefix and indent; a line indented by more than two spaces belongs to
// whatever came before it.
Help ParseHelp(const std::string& text) {
    Help help;
    // Remembers the kind of the last line that was not blank. Blank lines do not change it, so an
    // empty line does not end a usage block or an option's text.
    enum class Last { Plain, Usage, Option } last = Last::Plain;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t indent = Indent(line);
        if (line.rfind("usage: ", 0) == 0) {
            help.usageLines.push_back(Trim(line.substr(7)));
            last = Last::Usage;
        } else if (line.rfind("example: ", 0) == 0) {
            help.examples.push_back(Trim(line.substr(9)));
            // An example does not go on: an indented line after it is filed as plain text.
            last = Last::Plain;
        } else if (indent == 2 && line.size() > 2 && line[2] == '-') {
            help.options.push_back(ParseOptionLine(line));
            last = Last::Option;
        } else if (indent > 2 && last == Last::Usage) {
            help.usageLines.push_back(Trim(line));
        } else if (indent > 2 && last == Last::Option) {
            // back() is valid here because last becomes Option only right after an option was
            // added.
            Continue(help.options.back().text, Trim(line));
        } else if (!Trim(line).empty()) {
            help.plain.push_back(Trim(line));
            last = Last::Plain;
        }
    }
    // Joined by the same rule as option texts, so a comma list broken across usage lines becomes
    // one word again.
    for (const std::string& usage : help.usageLines) {
        Continue(help.usage, usage);
    }
    // main takes the front of usageLines without a check and depends on this.
    if (help.usageLines.empty()) {
        Fail("a help text without a usage line");
    }
    return help;
}

// "pendulum NAME ARGS   summary" in the program's usage lines.
std::vector<Subcommand> Subcommands(const Help& help, const std::string& program) {
    std::vector<Subcommand> subcommands;
    for (const std::string& usage : help.usageLines) {
        if (usage.rfind(program + " ", 0) != 0) {
            continue;
        }
        const std::string rest = usage.substr(program.size() + 1);
        // Only a lower-case letter after the program's name marks a subcommand; forms that go on
        // with an option, a bracket or an upper-case placeholder are skipped.
        if (rest.empty() || rest[0] < 'a' || rest[0] > 'z') {
            continue;
        }
        Subcommand subcommand;
        subcommand.name = rest.substr(0, rest.find(' '));
        const size_t gap = rest.find("  ");
        if (gap != std::string::npos) {
            subcommand.summary = Trim(rest.substr(gap));
        }
        // The manual page and the completion cover the subcommand's own help.
        const size_t see = subcommand.summary.find(" (see ");
        // Cuts from the reference to the end of the summary, so words after it would be lost too.
        if (see != std::string::npos) {
            subcommand.summary.erase(see);
        }
        subcommands.push_back(subcommand);
    }
    return subcommands;
}

// ---------------------------------------------------------------- manual page

// The date of the change log's entry of the version, as YYYY-MM-DD: its
// trailer line " -- NAME <MAIL>  Wed, 23 Dec 2026 12:00:00 +0000".
std::string ChangeLogDate(const std::string& path, const std::string& program, const std::string& version) {
    std::ifstream in(path);
    if (!in) {
        Fail("cannot read " + path);
    }
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    bool inEntry = false;
    for (std::string line; std::getline(in, line);) {
        // In a change log only an entry's first line starts in column one. Each such line decides
        // anew whether the wanted entry has begun, which also ends the previous one. The closing
        // parenthesis in the prefix keeps version 1.2 from matching 1.20.
        if (!line.empty() && line[0] != ' ') {
            inEntry = line.rfind(program + " (" + version + ")", 0) == 0;
        }
        if (!inEntry || line.rfind(" -- ", 0) != 0) {
            continue;
        }
        // Skips the bracket that closes the mail address and the two spaces after it.
        std::istringstream date(line.substr(line.find(">  ") + 3));
        std::string weekday, month, year;
        int day = 0;
        // The weekday is read, comma included, only to get past it; time and zone are ignored.
        // "Wed, 23 Dec 2026" finds December at index 11 and gives 2026-12-23.
        date >> weekday >> day >> month >> year;
        for (int m = 0; m < 12; ++m) {
            if (month == kMonths[m] && day >= 1 && day <= 31 && year.size() == 4) {
                // A year of four characters and a day up to 31 make ten characters and the
                // terminator, so the buffer suffices.
                char text[16];
                std::snprintf(text, sizeof text, "%s-%02d-%02d", year.c_str(), m + 1, day);
                return text;
            }
        }
        Fail("the change log entry of " + version + " has no date: " + line);
    }
    Fail(path + " has no entry for " + program + " " + version);
}

// Dash and underscore count, so "--max-steps" is one word to both roff functions. The cast is
// needed because isalnum is undefined for negative values, which a plain char can hold for
// non-ASCII bytes.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

// Text for roff: backslashes escaped, and the dashes of an option name
// ("--max-steps", a word that starts with a dash) as minus signs, so that
// it reads and copies as typed; other hyphens stay hyphens.
std::string Roff(const std::string& text) {
    std::string out;
    // Set from a dash that begins a word up to the first character outside a word.
    bool inOption = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The second dash of "--max-steps" follows a word character, but the state is already set,
        // so all three dashes become minus signs; the one in "read-only" never sets it and stays a
        // hyphen.
        if (c == '-' && (i == 0 || !IsWordChar(text[i - 1]))) {
            inOption = true;
        }
        if (!IsWordChar(c)) {
            inOption = false;
        }
        if (c == '\\') {
            out += "\\e";
        } else if (c == ',' && i + 1 < text.size() && text[i + 1] != ' ') {
            out += ",\\:";  // a list like "step,t,phi_deg" may break after a comma
        } else if (c == '-' && inOption) {
            out += "\\-";
        } else {
            out += c;
        }
    }
    return out;
}

// A line of roff source that a dot or quote at its start would turn into a request.
std::string RoffLine(const std::string& text) {
    const std::string escaped = Roff(text);
    // \& is a character without width, so the line no longer starts with the dot or quote while
    // the printed text is unchanged. Needed wherever a text opens a source line.
    return !escaped.empty() && (escaped[0] == '.' || escaped[0] == '\'') ? "\\&" + escaped : escaped;
}

// Option names in bold, metavariables (upper-case words) in italics.
std::string RoffSyntax(const std::string& text) {
    // Every dash of a word here belongs to a name or a value as typed.
    std::string out;
    // Walks the text in runs: a whole word at a time, or a single character between words. "--m1
    // KG" becomes \fB\%\-\-m1\fR \fI\%KG\fR.
    size_t i = 0;
    while (i < text.size()) {
        size_t end = i;
        while (end < text.size() && IsWordChar(text[end])) {
            ++end;
        }
        if (end == i) {
            // The comma is decided here because Roff is handed a single character and could not
            // see what follows it.
            const bool listComma = text[i] == ',' && i + 1 < text.size() && text[i + 1] != ' ';
            out += listComma ? std::string(",\\:") : Roff(std::string(1, text[i]));
            ++i;
            continue;
        }
        const std::string word = text.substr(i, end - i);
        // The first character must be an upper-case letter and no lower-case one may follow;
        // digits, dashes and underscores are allowed, so DATA_FOLDER counts and Kg does not.
        bool upper = std::isupper(static_cast<unsigned char>(word[0]));
        for (char c : word) {
            upper = upper && !std::islower(static_cast<unsigned char>(c));
        }
        std::string escaped;
        for (char c : word) {
            escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        }
        // \% keeps a name or a metavariable from being hyphenated.
        if (word[0] == '-') {
            out += "\\fB\\%" + escaped + "\\fR";
        } else if (upper) {
            out += "\\fI\\%" + escaped + "\\fR";
        } else {
            out += escaped;
        }
        i = end;
    }
    return out;
}

// A name as typed, in bold and never hyphenated.
std::string Name(const std::string& text) { return "\\fB\\%" + Roff(text) + "\\fR"; }

void WriteOptions(std::ostream& out, const std::vector<Option>& options) {
    for (const Option& option : options) {
        // .TP takes the next source line as the tag and what follows as the indented text, so the
        // label must stay on one line.
        out << ".TP\n" << RoffSyntax(option.label) << "\n" << RoffLine(option.text) << "\n";
    }
}

std::string Upper(std::string text) {
    for (char& c : text) {
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// helps[i] must be the help of subcommands[i].
void WriteManPage(std::ostream& out, const std::string& program, const std::string& version, const std::string& date,
                  const std::string& summary, const std::string& description, const std::string& dataFolder,
                  const Help& main, const std::vector<Subcommand>& subcommands, const std::vector<Help>& helps) {
    out << ".\\\" The manual page of " << program << ", generated from its help texts.\n"
        << ".TH " << Upper(program) << " 1 " << date << " \"" << program << " " << version
        << "\" \"User Commands\"\n"
        // Left-aligned: long lists of names would otherwise stretch lines.
        << ".ad l\n"
        << ".SH NAME\n"
        << program << " \\- " << Roff(summary) << "\n"
        << ".SH SYNOPSIS\n";
    // The program's own usage, then each subcommand's in full.
    std::vector<std::string> synopses;
    for (const std::string& usage : main.usageLines) {
        bool isSubcommand = false;
        for (const Subcommand& subcommand : subcommands) {
            // The space after the name keeps a subcommand from matching a longer one that starts
            // with the same letters. Such lines are dropped because the subcommand's own usage,
            // added below, takes their place.
            isSubcommand = isSubcommand || usage.rfind(program + " " + subcommand.name + " ", 0) == 0;
        }
        if (!isSubcommand) {
            synopses.push_back(usage);
        }
    }
    for (const Help& help : helps) {
        synopses.push_back(help.usage);
    }
    for (size_t i = 0; i < synopses.size(); ++i) {
        // The command words in bold: the program and the subcommand.
        size_t command = program.size();
        // Widens the bold part past the subcommand: for "pendulum NAME ARGS" it grows from 8 to 8
        // + 1 + 4 = 13 characters.
        for (const Subcommand& subcommand : subcommands) {
            if (synopses[i].rfind(program + " " + subcommand.name + " ", 0) == 0) {
                command += 1 + subcommand.name.size();
            }
        }
        out << (i > 0 ? ".br\n" : "") << "\\fB" << Roff(synopses[i].substr(0, command)) << "\\fR"
            << RoffSyntax(synopses[i].substr(command)) << "\n";
    }
    out << ".SH DESCRIPTION\n";
    std::istringstream paragraphs(description);
    for (std::string line; std::getline(paragraphs, line);) {
        // A blank line of the description starts a new paragraph; others are escaped, so the
        // description is plain text and cannot carry roff requests.
        out << (Trim(line).empty() ? std::string(".PP") : RoffLine(line)) << "\n";
    }
    for (const std::string& line : main.plain) {
        // A line ending in a colon introduces a list in the help, and here the section headings do
        // that. In the subcommands' plain lines below, colons are kept.
        if (line.back() != ':') {
            out << RoffLine(line) << "\n";
        }
    }
    out << ".SH OPTIONS\n";
    WriteOptions(out, main.options);
    if (!subcommands.empty()) {
        out << ".SH SUBCOMMANDS\n";
    }
    for (size_t i = 0; i < subcommands.size(); ++i) {
        out << ".SS \"" << program << " " << subcommands[i].name << "\"\n";
        std::string what = subcommands[i].summary;
        // Guards the access to the first character. A summary is written in the help without
        // capital or full stop, and gets both here.
        if (!what.empty()) {
            what[0] = char(std::toupper(static_cast<unsigned char>(what[0])));
            out << RoffLine(what + ".") << "\n.PP\n";
        }
        for (const std::string& line : helps[i].plain) {
            out << RoffLine(line) << "\n";
        }
        WriteOptions(out, helps[i].options);
    }
    // From here on the text is fixed, apart from the examples and the data folder. It does not
    // come from the help, so a change to the window's keys, the files or the exit codes has to be
    // made here by hand.
    out << ".SH KEYS\n"
        << "In the window:\n"
        << ".TP\n.B F11\n"
        << "goes from the set speed to real time, to maximum speed and back to the set speed (the title shows\n"
        << "which).\n"
        << ".TP\n.B F12\n"
        << "saves a screenshot into\n.I screenshots/\nin drive C:.\n"
        << ".TP\n.B Alt+Enter\n"
        << "switches between the window and full screen.\n"
        << ".PP\nClosing the window ends the program, as SIGTERM does.\n";
    out << ".SH EXAMPLES\n";
    for (const Help& help : helps) {
        for (const std::string& example : help.examples) {
            // Filling is switched off around the example, so a long command is not rewrapped.
            out << ".PP\n.nf\n.RS 4\n" << RoffLine(example) << "\n.RE\n.fi\n";
        }
    }
    out << ".SH FILES\n"
        << ".TP\n.I screenshots/\n"
        << "The F12 screenshots, as PNG files, in drive C: (the folder the program was started in, unless\n"
        << Name("--drive C=FOLDER") << " names another).\n"
        << ".TP\n.I hardcopy/\n"
        << "The print jobs of the hardcopy menu, in drive C:, unless " << Name("--printer")
        << " sends them elsewhere.\n"
        << ".TP\n.I PREFIX/" << Roff(dataFolder) << "\n"
        << "The program's data files (ZELTA.poy and ZELTA.msk, its forms, and ZELTA.INF, its information text),\n"
        << "drive Z: of the program; PREFIX is the folder the program is installed in (/usr for the Debian\n"
        << "package). A program that is not installed finds them beside itself.\n"
        << ".SH EXIT STATUS\n"
        << ".TP\n.B 0\nThe program or subcommand ended normally, also after " << Name("--help") << " and "
        << Name("--version") << ".\n"
        << ".TP\n.B 1\nAn output cannot be written (the reason follows its name), a run stopped at its step limit,\n"
        << "or the window cannot be opened.\n"
        << ".TP\n.B 2\nA bad option, argument or value, told on one line; nothing was computed or written.\n"
        << ".TP\n.B 3\nAn " << Name("expect") << " of a headless script failed.\n"
        << ".TP\n.B 124\nA headless run reached " << Name("--max-ticks") << " or the end of its script while the\n"
        << "program still ran.\n"
        << ".PP\nA run-time error of the program ends it with its error number, told on standard error.\n"
        << ".SH SEE ALSO\n"
        << ".BR mpirun (1),\n.BR taskset (1),\n.BR nproc (1);\n"
        << "the README and docs/cluster.md of the sources.\n";
}

// ---------------------------------------------------------------- completion

// The alternatives of an argument ("FOLDER|\"|COMMAND ARGS\"|none"); a bar
// inside quotes does not split.
std::vector<std::string> Alternatives(const std::string& argument) {
    // Starts with one empty entry so that back() is valid from the first character; an empty
    // argument thus gives one empty alternative. Quotes stay in the pieces: the example above
    // gives FOLDER, "|COMMAND ARGS" with its quotes, and none.
    std::vector<std::string> out(1);
    bool quoted = false;
    for (char c : argument) {
        if (c == '"') {
            quoted = !quoted;
        }
        if (c == '|' && !quoted) {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

// A value typed as it stands: a lower-case word or a number ("flip", "4").
bool IsLiteral(const std::string& word) {
    // Tells real values from placeholders, so that the completion does not offer KG or FOLDER as
    // something to type. A value with a dot or dash, such as 0.5, is not taken either.
    if (word.empty() || !std::isalnum(static_cast<unsigned char>(word[0]))) {
        return false;
    }
    for (char c : word) {
        if (!std::islower(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// Literal values of an option from the usage, as in "--method euler|leapfrog".
std::string UsageArgument(const Help& help, const std::string& name) {
    std::istringstream words(help.usage);
    std::string word;
    while (words >> word) {
        // Brackets of optional groups are stripped in front only. "[--method" matches, while a
        // bracketed switch such as "[--quiet]" keeps its closing bracket and does not.
        const size_t start = word.find_first_not_of("[(");
        if (start == std::string::npos || word.substr(start) != name) {
            continue;
        }
        std::string argument;
        if (!(words >> argument)) {
            return {};
        }
        // Removes the brackets that close the group: "euler|leapfrog]" gives "euler|leapfrog". A
        // word of brackets alone gives an empty string.
        const size_t end = argument.find_last_not_of("])");
        return argument.substr(0, end == std::string::npos ? 0 : end + 1);
    }
    return {};
}

// Inside single quotes the shell has no escape, so a quote in the text closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// The options of a help text each once: the lines of one option with
// different values ("--measure flip", "--measure lyapunov") as one option
// whose argument has both.
std::vector<Option> Merged(const std::vector<Option>& options) {
    // Keeps the order of first appearance. A shell case runs only the first branch that matches,
    // so a second branch for the same option would never be reached. Texts of later lines are
    // dropped, as the completion uses only names and arguments.
    std::vector<Option> merged;
    for (const Option& option : options) {
        auto same =
            std::find_if(merged.begin(), merged.end(), [&](const Option& o) { return o.names == option.names; });
        if (same == merged.end()) {
            merged.push_back(option);
        } else if (!option.argument.empty()) {
            same->argument += (same->argument.empty() ? "" : "|") + option.argument;
        }
    }
    return merged;
}

// The case branches that complete the value of each option of a help text.
void WriteValueCases(std::ostream& out, const std::string& function, const Help& help) {
    for (const Option& option : Merged(help.options)) {
        // A switch takes no value, so it gets no branch and the next word is completed as usual.
        if (option.argument.empty()) {
            continue;
        }
        std::vector<std::string> alternatives = Alternatives(option.argument);
        // The option line may show only a placeholder where the usage spells out the values, so
        // both sources are combined. Only the option's first name is looked up.
        const std::string fromUsage = UsageArgument(help, option.names.front());
        if (!fromUsage.empty()) {
            for (const std::string& alternative : Alternatives(fromUsage)) {
                alternatives.push_back(alternative);
            }
        }
        std::string files, words;
        for (const std::string& alternative : alternatives) {
            // Plain files win over folders whatever the order: this overwrites an earlier -d, and
            // the test below sets -d only while nothing is set.
            if (alternative.find("FILE") != std::string::npos) {
                files = "-f";
            }
            if ((alternative == "DIR" || alternative == "FOLDER") && files.empty()) {
                files = "-d";
            }
            // Spaces on both sides make the search match whole words, so "flip" is not taken as
            // present because of "flips". Duplicates arise when option line and usage name the
            // same value.
            if (IsLiteral(alternative) && (" " + words + " ").find(" " + alternative + " ") == std::string::npos) {
                words += (words.empty() ? "" : " ") + alternative;
            }
        }
        std::string names;
        for (const std::string& name : option.names) {
            names += (names.empty() ? "" : "|") + name;
        }
        out << "                " << names << ") ";
        if (!files.empty()) {
            out << function << "_files " << files << "; ";
        }
        if (!words.empty()) {
            out << function << "_words " << Quoted(words) << "; ";
        }
        // Returning keeps option names from being offered where a value is expected. For an
        // argument such as KG the branch holds nothing else, and no suggestion is made.
        out << "return ;;\n";
    }
}

std::string OptionWords(const Help& help) {
    std::string words;
    for (const Option& option : Merged(help.options)) {
        for (const std::string& name : option.names) {
            words += (words.empty() ? "" : " ") + name;
        }
    }
    return words;
}

void WriteCompletion(std::ostream& out, const std::string& program, const std::string& version, const Help& main,
                     const std::vector<Subcommand>& subcommands, const std::vector<Help>& helps) {
    // The name comes from the usage line, so "pendulum" gives _pendulum, with _pendulum_files and
    // _pendulum_words as helpers.
    const std::string function = "_" + program;
    std::string names;
    for (const Subcommand& subcommand : subcommands) {
        names += (names.empty() ? "" : " ") + subcommand.name;
    }
    // The helpers read cur from their caller, which works because bash locals are visible in
    // called functions. They append to COMPREPLY, so one value can offer files and words together.
    // The newline as IFS keeps file names with spaces whole.
    out << "# Bash completion of " << program << " " << version << ", generated from its help texts.\n"
        << function << "_files() {\n"
        << "    local IFS=$'\\n'\n"
        << "    compopt -o filenames 2>/dev/null\n"
        << "    COMPREPLY+=($(compgen \"$1\" -- \"$cur\"))\n"
        << "}\n"
        << function << "_words() {\n"
        << "    COMPREPLY+=($(compgen -W \"$1\" -- \"$cur\"))\n"
        << "}\n"
        << function << "() {\n"
        << "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]} command= words\n"
        << "    COMPREPLY=()\n";
    // The names joined with bars form one case pattern. A subcommand counts only once the cursor
    // is past the first word; while that word is being typed, command stays empty and the main
    // branch applies.
    if (!subcommands.empty()) {
        std::string pattern = names;
        for (char& c : pattern) {
            c = c == ' ' ? '|' : c;
        }
        out << "    if [ \"$COMP_CWORD\" -gt 1 ]; then\n"
            << "        case ${COMP_WORDS[1]} in\n"
            << "            " << pattern << ") command=${COMP_WORDS[1]} ;;\n"
            << "        esac\n"
            << "    fi\n";
    }
    out << "    case $command in\n"
        << "        '')\n"
        << "            case $prev in\n";
    WriteValueCases(out, function, main);
    out << "            esac\n"
        << "            words=" << Quoted(OptionWords(main)) << "\n";
    if (!subcommands.empty()) {
        // Subcommand names are offered for the first word only. The leading space separates them
        // from the last option in words.
        out << "            [ \"$COMP_CWORD\" = 1 ] && words+=" << Quoted(" " + names) << "\n";
    }
    out << "            ;;\n";
    for (size_t i = 0; i < subcommands.size(); ++i) {
        out << "        " << subcommands[i].name << ")\n"
            << "            case $prev in\n";
        WriteValueCases(out, function, helps[i]);
        out << "            esac\n"
            << "            words=" << Quoted(OptionWords(helps[i])) << "\n"
            << "            ;;\n";
    }
    // Reached only if no value branch has returned; filters the collected words by what is typed
    // so far.
    out << "    esac\n"
        << "    " << function << "_words \"$words\"\n"
        << "}\n"
        << "complete -F " << function << " " << program << "\n";
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // The flush pushes buffered text out, so a full disk shows here and not unnoticed in the
    // destructor. A failed open has already set the stream's failure state and is caught by the
    // same test.
    if (!out.flush()) {
        Fail("cannot write " + path);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Eight arguments and the tool's own name. Wrong use returns 2, while Fail exits with 1.
    if (argc != 9) {
        std::cerr << "usage: help_pages PROGRAM VERSION SUMMARY DESCRIPTION_FILE CHANGELOG DATA_FOLDER MAN_PAGE "
                     "COMPLETION\n";
        return 2;
    }
    const std::string programPath = argv[1];
    const Help main = ParseHelp(Run(programPath, {"--help"}));
    // The path only starts the program; the name used in both outputs is the first word of its
    // first usage line.
    const std::string program = main.usageLines.front().substr(0, main.usageLines.front().find(' '));
    const std::vector<Subcommand> subcommands = Subcommands(main, program);
    std::vector<Help> helps;
    for (const Subcommand& subcommand : subcommands) {
        helps.push_back(ParseHelp(Run(programPath, {subcommand.name, "--help"})));
        // WriteManPage finds the bold command words by this same prefix, trailing space included,
        // so a help that lacks it is refused.
        if (helps.back().usage.rfind(program + " " + subcommand.name + " ", 0) != 0) {
            Fail("'" + program + " " + subcommand.name + " --help' does not begin with 'usage: " + program + " " +
                 subcommand.name + "'");
        }
        if (helps.back().options.empty()) {
            Fail("'" + program + " " + subcommand.name + " --help' lists no options");
        }
        if (helps.back().examples.empty()) {
            Fail("'" + program + " " + subcommand.name + " --help' shows no example");
        }
    }
    std::ifstream descriptionFile(argv[4]);
    std::ostringstream description, man, completion;
    description << descriptionFile.rdbuf();
    // Sees the failure state that the constructor sets when the file cannot be opened.
    if (!descriptionFile) {
        Fail(std::string("cannot read ") + argv[4]);
    }
    const std::string date = ChangeLogDate(argv[5], program, argv[2]);
    WriteManPage(man, program, argv[2], date, argv[3], description.str(), argv[6], main, subcommands, helps);
    WriteCompletion(completion, program, argv[2], main, subcommands, helps);
    WriteFile(argv[7], man.str());
    WriteFile(argv[8], completion.str());
}
