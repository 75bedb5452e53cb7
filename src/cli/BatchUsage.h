/*
 * Holds the complete usage text as one compile-time character array and needs no includes, so
 * plain C output can print it with nothing else started. Being inline, it is one shared object
 * however many sources include it. The text also states rules that running code keeps, such as the
 * exit statuses and the default output folder, so a change there has to be repeated here.
 */
#pragma once

// pellucor-batch's usage text, free of Qt: the launcher prints it before any library is loaded.

namespace pellucor {

// Adjacent literals are joined into one string, so an output line ends where a newline escape
// stands, not where a literal ends: the --format line is spread over two literals. Keep the escape
// when rewording a line, or it runs into the next. Statuses 0, 1 and 2 must match kExitAllWritten,
// kExitSomeNotWritten and kExitUsage, and the rule for runs without a terminal must match the
// default mode in runHeadlessBatch.
inline constexpr char kBatchUsage[] =
    "Usage:\n"
    "  pellucor-batch --template FILE.tem [--output DIR] [--format "
    "keep|jpg|gif|bmp|tga|tif|pcx|png|ico]\n"
    "                 [--quality 1-100] [--keep-jpeg-compression] [--dpi N] [--jobs N]\n"
    "                 [--overwrite ask|all|skip] [--upload]\n"
    "                 [--memory-limit SIZE] [--shard K/N [--shard-plan FILE]] [--quiet] INPUT...\n"
    "  pellucor-batch --watch IN_DIR --template FILE.tem [--output DIR] [options as above]\n"
    "  pellucor-batch --describe FILE.tem\n"
    "  pellucor-batch --help | --version\n"
    "\n"
    "Applies the template to every INPUT (a photo, or a folder whose photos are taken) and writes\n"
    "the results to DIR (default: the data folder's OutputPic). JPEG at quality 98 unless told\n"
    "otherwise; --keep-jpeg-compression keeps a JPEG photo's own compression outside its marks\n"
    "(only the blocks under the marks are encoded again; photos the design changes elsewhere are\n"
    "encoded the usual way, and the run says why). --jobs defaults to the number of cores.\n"
    "Without a terminal, existing files are\n"
    "skipped unless --overwrite all is given. --upload sends every written file to the FTP\n"
    "account of the program's settings. --memory-limit (e.g. 4G, 800M; default half the memory the\n"
    "process may have) bounds what all workers take together: larger photos wait their turn, and a "
    "photo\n"
    "that could never fit is refused with what it needs. --shard K/N processes the K-th of N equal\n"
    "shares of the photos (by position); N runs with the same inputs write together what one run\n"
    "writes, names included. Rejected inputs are reported by share 1 only. The first share to start\n"
    "writes the list of photos and their output names into a plan file (FILE, default\n"
    "DIR/.pellucor.shard-plan); the others take none of its outputs as photos and refuse to run\n"
    "(status 2) when they see other photos. Remove the plan file to start a new sharded batch.\n"
    "--watch keeps running and processes each photo closed after writing in, or moved into, IN_DIR\n"
    "(and those there at the start) once, across restarts too (a journal in the output folder);\n"
    "existing files are skipped unless --overwrite all is given. Ctrl+C or SIGTERM stops it.\n"
    "Exit status: 0 all written (or kept by choice: --overwrite skip), 1 some skipped for another\n"
    "reason or failed, 2 usage error, unusable template or shares that saw different photos.\n";

} // namespace pellucor
