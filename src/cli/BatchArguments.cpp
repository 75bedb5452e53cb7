/*
 * Turns the words of a command line into one filled BatchArguments, or throws UsageError at the
 * first thing it can't accept. A single pass from left to right sorts words into inputs and
 * options, and an option that needs a value moves the shared index past it. Rules that span
 * several options are checked after that pass, so the order of options on the line doesn't matter.
 * Help and version requests leave the pass at once and skip those checks.
 */
#include "cli/BatchArguments.h"

#include "batch/OutputFormats.h"
#include "cli/BatchUsage.h"

#include <array>

namespace pellucor {
namespace {

// The --format word of a format in the list: its extension, or "keep" for the photo's own.
QLatin1String formatWord(const OutputFormatEntry& entry) {
    // An entry with an empty extension becomes "keep"; the pointer is dereferenced, so it must not
    // be null.
    return QLatin1String(*entry.extension ? entry.extension : "keep");
}

// "keep|jpg|gif|…", in the order of the list.
QString formatWords() {
    QStringList words;
    for (const OutputFormatEntry& entry : kOutputFormats)
        words << formatWord(entry);
    return words.join(u'|');
}

// Both bounds are allowed. toInt refuses trailing characters and overflow, so "12x" fails like 0
// does for a low of 1. The user's text is filled in last, as a "%2" inside it would otherwise be
// replaced by a later arg call.
int number(const QString& option, const QString& text, int low, int high) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        throw UsageError{QStringLiteral("%1 takes a whole number from %2 to %3, not \"%4\"")
                             .arg(option)
                             .arg(low)
                             .arg(high)
                             .arg(text)};
    return value;
}

// "4G", "800M", "1.5g", or bytes; at least 64 MB.
qint64 memorySize(const QString& option, const QString& text) {
    QString t = text.trimmed().toUpper();
    // Dropped before the unit is looked at, so "800MB" reads as "800M".
    if (t.endsWith(u'B')) t.chop(1);
    double factor = 1;
    if (t.endsWith(u'G')) factor = 1024.0 * 1024 * 1024;
    if (t.endsWith(u'M')) factor = 1024.0 * 1024;
    if (factor > 1) t.chop(1);
    bool ok = false;
    const double value = t.toDouble(&ok) * factor;
    // Written as !(value >= minimum) so that NaN is refused too. The upper bound keeps the cast to
    // qint64 in range.
    if (!ok || !(value >= 64.0 * 1024 * 1024) || value > 1e15)
        throw UsageError{QStringLiteral("%1 takes a size of at least 64M such as 800M or 4G, not \"%2\"")
                             .arg(option, text)};
    return qint64(value);
}

} // namespace

QString batchUsage() {
    // The launcher prints the same text before Qt is loaded: the format words are written out
    // there, and must be the list's.
    const QString usage = QString::fromUtf8(kBatchUsage);
    // The brackets on both sides make the whole list match, in its order. Q_ASSERT vanishes in
    // release builds, so only a debug build notices a difference.
    Q_ASSERT(usage.contains(QLatin1String("[--format ") + formatWords() + u']'));
    return usage;
}

// A repeated option overwrites its earlier value, while inputs add up.
BatchArguments parseBatchArguments(const QStringList& arguments) {
    BatchArguments a;
    bool describe = false;
    // Steps the loop's own index onto the value, so the loop continues behind it. The word is
    // taken as it stands, even with a leading dash.
    auto value = [&](qsizetype& i) -> QString {
        if (i + 1 >= arguments.size()) throw UsageError{QStringLiteral("%1 needs a value").arg(arguments[i])};
        return arguments[++i];
    };
    bool onlyInputs = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // A lone "-" counts as an input, and after "--" so does every word, such as "-1.jpg".
        if (onlyInputs || !arg.startsWith(u'-') || arg == QLatin1String("-")) {
            a.inputs << arg;
        } else if (arg == QLatin1String("--")) {
            onlyInputs = true;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            a.action = BatchArguments::Action::Help;
            return a;
        } else if (arg == QLatin1String("--version")) {
            a.action = BatchArguments::Action::Version;
            return a;
        } else if (arg == QLatin1String("--template")) {
            a.templatePath = value(i);
        } else if (arg == QLatin1String("--describe")) {
            // Only noted here, so the remaining words are still parsed and checked before the
            // action is set.
            describe = true;
            a.templatePath = value(i);
        } else if (arg == QLatin1String("--output")) {
            a.outputFolder = value(i);
        } else if (arg == QLatin1String("--format")) {
            const QString word = value(i).toLower();
            qsizetype index = -1;
            for (std::size_t k = 0; k < kOutputFormats.size(); ++k)
                if (word == formatWord(kOutputFormats[k])) index = qsizetype(k);
            if (index < 0) throw UsageError{QStringLiteral("unknown format \"%1\"").arg(word)};
            // The position in kOutputFormats, which saveInFormat takes as its formatIndex.
            a.formatIndex = int(index);
        } else if (arg == QLatin1String("--quality")) {
            a.quality = number(arg, value(i), 1, 100);
        } else if (arg == QLatin1String("--keep-jpeg-compression")) {
            a.keepJpegCompression = true;
        } else if (arg == QLatin1String("--dpi")) {
            a.dpi = number(arg, value(i), 1, 10000);
        } else if (arg == QLatin1String("--jobs")) {
            a.jobs = number(arg, value(i), 1, 256);
        } else if (arg == QLatin1String("--shard")) {
            const QString text = value(i);
            const QStringList parts = text.split(u'/');
            bool okK = false, okN = false;
            // Without exactly two parts both flags stay false, so "2/8/1" is refused. "2/8" gives
            // k = 2 and n = 8; shares count from 1, so "0/8" fails.
            const int k = parts.size() == 2 ? parts[0].toInt(&okK) : 0;
            const int n = parts.size() == 2 ? parts[1].toInt(&okN) : 0;
            if (!okK || !okN || n < 1 || n > 100000 || k < 1 || k > n)
                throw UsageError{
                    QStringLiteral("--shard takes K/N with 1 <= K <= N, such as 2/8, not \"%1\"").arg(text)};
            a.shardIndex = k;
            a.shardCount = n;
        } else if (arg == QLatin1String("--shard-plan")) {
            a.shardPlan = value(i);
            // An empty name would read as the default, a plan in the output folder.
            if (a.shardPlan.isEmpty()) throw UsageError{QStringLiteral("--shard-plan needs a file name")};
        } else if (arg == QLatin1String("--memory-limit")) {
            a.memoryLimit = memorySize(arg, value(i));
        } else if (arg == QLatin1String("--overwrite")) {
            const QString mode = value(i);
            if (mode == QLatin1String("ask"))
                a.overwrite = OverwriteMode::Ask;
            else if (mode == QLatin1String("all"))
                a.overwrite = OverwriteMode::All;
            else if (mode == QLatin1String("skip"))
                a.overwrite = OverwriteMode::Skip;
            else
                throw UsageError{QStringLiteral("--overwrite takes ask, all or skip, not \"%1\"").arg(mode)};
        } else if (arg == QLatin1String("--watch")) {
            a.watchFolder = value(i);
        } else if (arg == QLatin1String("--upload")) {
            a.upload = true;
        } else if (arg == QLatin1String("--quiet") || arg == QLatin1String("-q")) {
            a.quiet = true;
        } else {
            throw UsageError{QStringLiteral("unknown option %1").arg(arg)};
        }
    }
    if (describe) {
        if (!a.inputs.isEmpty()) throw UsageError{QStringLiteral("--describe takes no inputs")};
        a.action = BatchArguments::Action::Describe;
        return a;
    }
    if (a.templatePath.isEmpty()) throw UsageError{QStringLiteral("--template is required")};
    // A watched folder replaces the inputs, so this branch returns before the check that demands
    // some.
    if (!a.watchFolder.isEmpty()) {
        if (!a.inputs.isEmpty())
            throw UsageError{QStringLiteral("--watch takes no inputs: it watches IN_DIR")};
        if (a.shardCount != 1) throw UsageError{QStringLiteral("--watch takes no --shard")};
        // Nobody is at a hot folder's terminal to answer.
        if (a.overwrite == OverwriteMode::Ask)
            throw UsageError{QStringLiteral("--watch takes no --overwrite ask")};
        return a;
    }
    if (a.inputs.isEmpty()) throw UsageError{QStringLiteral("no photo or folder to process")};
    // A count of 1 is also the default, so "--shard 1/1" with a plan file is refused like no
    // --shard at all.
    if (!a.shardPlan.isEmpty() && a.shardCount < 2)
        throw UsageError{QStringLiteral("--shard-plan is for a sharded batch: give --shard K/N too")};
    return a;
}

} // namespace pellucor
