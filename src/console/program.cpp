// Number texts, clock texts, error reports and the ways the program ends.
#include <cerrno>
#include <cstdio>

#include "console/console.h"

namespace zafirek {

// Leaves by throwing, so the callers' locals are destroyed on the way out and no statement after
// the call runs.
void transferControl(ControlTransfer transfer) { throw transfer; }

void transferControl(ControlTransfer::Kind kind, int exitStatus) {
    ControlTransfer transfer;
    transfer.kind = kind;
    transfer.exitStatus = exitStatus;
    throw transfer;
}

std::string numberText(long long value) {
    // Unsigned arithmetic keeps the most negative value exact.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    std::string digits;
    // The body runs once even for zero, so 0 still gets its digit.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    // The sign place is always filled: 42 gives " 42" and -7 gives "-7". formatNumber() adds the
    // blank after it.
    return (value < 0 ? "-" : " ") + digits;
}

std::string formatNumber(long long value) { return numberText(value) + " "; }

int errorNumberFor(int osError) {
    switch (osError) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:  // a file-size limit: to the teacher it is a full disk
            return 61;
        case EROFS: return 70;
        case EACCES:
        case EPERM: return 75;
        case ENOENT: return 53;
        case ENOTDIR:
        case kFolderGone: return 76;
        case EMFILE:
        case ENFILE: return 67;
        case EIO: return 57;
        case ENOMEM: return 7;
        default: return 51;
    }
}

std::string errorReportText(int errorNumber, int location) {
    std::string report = "Error" + formatNumber(errorNumber);
    // Numbers from 256 up are reported without a location. Both numbers bring their own blanks, so
    // error 53 at 12 reads "Error 53  at pgm-ctr: 12 ".
    if (errorNumber < 256) report += " at pgm-ctr:" + formatNumber(location);
    return report;
}

namespace {

std::string twoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value % 100);
    return text;
}

}  // namespace

// Month, day, year with hyphens, ten characters in all: the shape localDate() recognises and
// rewrites.
std::string dateText(const LocalTime& t) {
    char year[8];
    std::snprintf(year, sizeof year, "%04d", t.year % 10000);
    return twoDigits(t.month) + "-" + twoDigits(t.day) + "-" + year;
}

std::string timeText(LocalTime t) {
    // Rounds to the nearest second and carries upward: 10:59:59 with 50 hundredths gives 11:00:00.
    // Past 23:59:59 it wraps to 00:00:00, and the date is not moved on, since `t` is only a copy.
    if (t.hundredths > 49) {
        if (++t.second > 59) {
            t.second = 0;
            if (++t.minute > 59) {
                t.minute = 0;
                if (++t.hour > 23) t.hour = 0;
            }
        }
    }
    return twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}

std::string Console::dateText() {
    stepBoundary();
    // The qualifier is needed: the plain name would find this member, which takes no argument.
    return zafirek::dateText(platform_.localTime());
}

std::string Console::timeText() {
    stepBoundary();
    return zafirek::timeText(platform_.localTime());
}

void restart() { transferControl(ControlTransfer::Kind::Restart); }

void Console::endProgram() { transferControl(ControlTransfer::Kind::End); }

void Console::runProgram(std::string_view name) {
    stepBoundary();
    const std::string program(name);
    // Checked before the handover is thrown, so a failure is still reported on this console;
    // fatalError() does not return.
    if (const int osError = platform_.checkProgram(program); osError != 0) {
        fatalError(errorNumberFor(osError), FailSite::RunProgramCheck);
    }
    ControlTransfer handover;
    handover.kind = ControlTransfer::Kind::Handover;
    handover.program = program;
    transferControl(std::move(handover));
}

void Console::fatalError(int errorNumber, FailSite site) {
    // No step boundary here: the report is written whatever is pending.
    const std::string report = errorReportText(errorNumber, static_cast<int>(site));
    carryOutPendingScroll();
    // The report starts on a line of its own. If a scroll was pending, this is a second one and
    // leaves a blank row above the report.
    advance();
    emit(report, false);
    pointAtNothing();
    // Shown now, because the throw below leaves before any later wait could present it.
    present();
    ControlTransfer end;
    end.exitStatus = 1;
    end.report = report;
    transferControl(std::move(end));
}

}  // namespace zafirek
