#pragma once

// What the command line's exit status tells a script: the one list of the
// statuses and their meanings, mode by mode, from which --help writes its
// "Exit status" section.

#include <QString>

#include <array>

namespace larkspire {

inline constexpr int kExitDone = 0;           // done; with --check, nothing found
inline constexpr int kExitWriteFailed = 1;    // the output could not be written
inline constexpr int kExitPagesUntouched = 1; // --insert: a page was left untouched (each one named)
inline constexpr int kExitPageUnreadable = 1; // --audit: a page or a site file could not be read (each one named)
inline constexpr int kExitSiteBusy = 1;       // --insert: another run is writing the site; nothing written
inline constexpr int kExitUsage = 2;          // not understood, a field missing or too long, a value unreadable
inline constexpr int kExitFindings = 3;       // --check or --audit found something

// One meaning of a status: in every mode (mode empty), or in one mode
// (its option). A status's meanings are listed together, the one for every
// mode first.
struct ExitStatusMeaning
{
    int status;
    const char *mode;
    const char *meaning;
};

inline constexpr std::array<ExitStatusMeaning, 13> kExitStatusMeanings{{
    {kExitDone, "", "done"},
    {kExitDone, "--check", "nothing found"},
    {kExitDone, "--insert", "no page left untouched"},
    {kExitDone, "--audit", "nothing found"},
    {kExitDone, "--sitemap", "the sitemap written or already current"},
    {kExitWriteFailed, "", "the tags or the text could not be written"},
    {kExitPagesUntouched, "--insert", "a page was left untouched"},
    {kExitSiteBusy, "--insert", "another run was writing the site: nothing written"},
    {kExitPageUnreadable, "--audit", "a page, robots.txt or sitemap.xml could not be read"},
    {kExitWriteFailed, "--sitemap",
     "a page could not be read, or sitemap.xml or robots.txt could not be written: the sitemap as it was"},
    {kExitUsage, "", "the options were not understood, a value is missing, too long or could not be read"},
    {kExitFindings, "--check", "something was found"},
    {kExitFindings, "--audit", "something was found in a page (apart from the codes --ignore names)"},
}};

// The "Exit status:" section of --help, one status a paragraph, its lines
// at most width characters long.
QString exitStatusHelp(int width = 79);

} // namespace larkspire
