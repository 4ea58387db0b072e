/*
 * Holds the table of exit codes with the words --help prints for each, and hands it out as a
 * read-only span. The table is a constant array, so the span stays valid for the whole run of the
 * program.
 */
#include "exit_code.h"

#include <array>

namespace tarnix {

namespace {

// The entries follow the enum's numeric order from Done (0) to HistoryNotProtected (13), one entry
// for each of the 14 values, because ExitCodeMeanings promises every code in order. A new ExitCode
// value needs its entry placed here. std::array deduces both its size and its element type from
// these entries.
constexpr std::array kMeanings = {
    ExitCodeMeaning{ExitCode::Done, "done: the card read, or every card asked for written"},
    ExitCodeMeaning{ExitCode::NoCard, "no card: the reader read no card"},
    ExitCodeMeaning{
        ExitCode::BadInput,
        "bad input: the command line, a settings file, a number that is no whole number or is out of range, or a "
        "card list; nothing was written"},
    ExitCodeMeaning{ExitCode::RefusedByReader, "refused by the reader: the card was not written"},
    ExitCodeMeaning{ExitCode::ReaderUnusable,
                    "the reader library is missing or cannot be used, or gave an answer out of range (to a write: "
                    "then whether the card holds its number is not known)"},
    ExitCodeMeaning{ExitCode::RecordNotWritable, "the card record cannot be written; the card was not written"},
    ExitCodeMeaning{ExitCode::AlreadyIssued, "the register holds the card's identity already; nothing was written"},
    ExitCodeMeaning{ExitCode::RegisterUnavailable,
                    "the register cannot be reached or refused the row; the card was not written"},
    ExitCodeMeaning{ExitCode::UnknownFormat, "the card carries a format this program does not know"},
    ExitCodeMeaning{ExitCode::RunStopped, "the run was stopped (q or the end of input) before its last card"},
    ExitCodeMeaning{ExitCode::WrittenWithFault,
                    "the card was written and holds its number, but something after the write failed; the message "
                    "says what"},
    ExitCodeMeaning{ExitCode::UnexpectedFault, "a fault this program does not expect; the message says what it was"},
    ExitCodeMeaning{ExitCode::CheckFailed,
                    "the card failed its check: the reader reported it written, but reading it back gave another "
                    "number or no card; with a register, its number counts as issued"},
    ExitCodeMeaning{ExitCode::HistoryNotProtected,
                    "register check: the account may update, delete or truncate the register's rows; do not give "
                    "it to the desks"},
};

}  // namespace

// The span refers to the static array itself, so a caller may keep it for as long as the program
// runs.
std::span<const ExitCodeMeaning> ExitCodeMeanings() { return kMeanings; }

}  // namespace tarnix
