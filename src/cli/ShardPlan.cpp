/*
 * Turns a shard plan into line-based text and back, keeps it in a file that several machines
 * share, and filters a batch's own outputs out of its inputs. Writing goes from bytes() into a
 * temporary file that is then hard-linked under the plan's name. Reading goes through
 * readShardPlan() to ShardPlan::read(), which accepts a text only when its stored fingerprint
 * equals the one computed from the parsed fields. publishShardPlan() falls back to reading when
 * the name is taken, so the plan that was there first wins. An absent file is an empty result, a
 * damaged one throws.
 */
#include "cli/ShardPlan.h"

#include "platform/Error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace pellucor {
namespace {

constexpr char kHeader[] = "pellucor shard plan";
// Far beyond any list of photos, short of what a damaged or planted file could make us hold.
constexpr qint64 kMaxPlanBytes = 256ll << 20;

// Reads errno at the moment of the call, so nothing that may change errno can come between the
// failed call and this one.
QString why() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Makes spellings comparable as text: "a/../b.jpg" and "b.jpg" give the same path. Relative paths
// start at the current folder, and symbolic links are not resolved.
QString absolute(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

QString ShardPlan::fingerprint() const {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(shares));
    // Ends the number, so that 1 share with a first photo "2.jpg" does not hash like 12 shares
    // with ".jpg".
    hash.addData(QByteArrayView("\n", 1));
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        // Each name ends in a NUL, which no file name holds: no two lists hash alike by shifting.
        hash.addData(inputs[i].toUtf8());
        // The length is given because a NUL would otherwise end the literal and add nothing to the
        // hash.
        hash.addData(QByteArrayView("\0", 1));
        // value() yields an empty name when outputs is shorter than inputs, where [] would run out
        // of range.
        hash.addData(outputs.value(i).toUtf8());
        hash.addData(QByteArrayView("\0", 1));
    }
    return QString::fromLatin1(hash.result().toHex());
}

QByteArray ShardPlan::bytes() const {
    QByteArray out = QByteArray(kHeader) + '\n';
    out += "shares " + QByteArray::number(shares) + '\n';
    out += "photos " + QByteArray::number(inputs.size()) + '\n';
    out += "fingerprint " + fingerprint().toLatin1() + '\n';
    // Encoding turns a tab, line break or % inside a name into %09, %0A or %25, which leaves the
    // raw tab and line break free as separators. The slashes of input paths stay readable.
    for (qsizetype i = 0; i < inputs.size(); ++i)
        out += inputs[i].toUtf8().toPercentEncoding("/") + '\t' +
               outputs.value(i).toUtf8().toPercentEncoding() + '\n';
    return out;
}

std::optional<ShardPlan> ShardPlan::read(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    // Four heading lines plus the empty piece after the final line break make five, the size of a
    // plan without photos. A last piece with text in it means the final line was cut.
    if (lines.size() < 5 || lines[0] != kHeader || !lines.last().isEmpty()) return std::nullopt;
    lines.removeLast();
    ShardPlan plan;
    bool ok = false;
    if (!lines[1].startsWith("shares ")) return std::nullopt;
    plan.shares = lines[1].mid(7).toInt(&ok);
    if (!ok || plan.shares < 1) return std::nullopt;
    if (!lines[2].startsWith("photos ")) return std::nullopt;
    const qsizetype count = lines[2].mid(7).toLongLong(&ok);
    // With three photos seven lines remain here, and 7 - 4 = 3 must match the stated count.
    if (!ok || count != lines.size() - 4 || !lines[3].startsWith("fingerprint ")) return std::nullopt;
    for (qsizetype i = 4; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        if (fields.size() != 2) return std::nullopt;
        plan.inputs << QString::fromUtf8(QByteArray::fromPercentEncoding(fields[0]));
        plan.outputs << QString::fromUtf8(QByteArray::fromPercentEncoding(fields[1]));
    }
    // A file cut short or edited by hand is no plan.
    if (plan.fingerprint().toLatin1() != lines[3].mid(12)) return std::nullopt;
    return plan;
}

QString defaultShardPlanPath(const QString& outputFolder) {
    return QDir(outputFolder).filePath(QStringLiteral(".pellucor.shard-plan"));
}

std::optional<ShardPlan> readShardPlan(const QString& path) {
    // O_NOFOLLOW makes the open fail when the path itself is a symbolic link; that ends in the
    // error below, since only ENOENT counts as "no plan yet".
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw Error(QStringLiteral("the shard plan %1 cannot be read: %2").arg(path, why()));
    }
    QByteArray bytes;
    char chunk[65536];
    ssize_t n = 0;
    // Passing the size limit stops the loop with n above zero, so it is not taken for a read
    // error; the shortened text still has to get through ShardPlan::read().
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0 && bytes.size() <= kMaxPlanBytes)
        bytes.append(chunk, n);
    // Saved before close(), which may overwrite errno.
    const int readError = n < 0 ? errno : 0;
    ::close(fd);
    if (readError != 0)
        throw Error(QStringLiteral("the shard plan %1 cannot be read: %2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(readError))));
    std::optional<ShardPlan> plan = ShardPlan::read(bytes);
    if (!plan)
        throw Error(QStringLiteral("%1 is no shard plan of pellucor-batch, or it is damaged; remove it to "
                                   "start a new sharded batch")
                        .arg(path));
    return plan;
}

std::optional<ShardPlan> publishShardPlan(const QString& path, const ShardPlan& plan) {
    // Written whole under a name of its own, then linked under the plan's name: link() fails when
    // another share was first, also on a network file system, and never follows a planted link.
    QTemporaryFile scratch(QFileInfo(path).absolutePath() + QStringLiteral("/.pellucor.shard-plan.XXXXXX"));
    // The scratch file lies in the plan's own folder because a hard link cannot cross file
    // systems.
    if (!scratch.open())
        throw Error(
            QStringLiteral("the shard plan %1 cannot be written: %2").arg(path, scratch.errorString()));
    const QByteArray bytes = plan.bytes();
    // flush() hands Qt's buffer to the kernel and fsync() brings it to disk, in that order and
    // before link(), so the plan's name never points at unwritten data.
    if (scratch.write(bytes) != bytes.size() || !scratch.flush() || ::fsync(scratch.handle()) != 0)
        throw Error(
            QStringLiteral("the shard plan %1 cannot be written: %2").arg(path, scratch.errorString()));
    // The link is a second name for the same file: when scratch goes out of scope it removes only
    // its own name and the plan stays.
    if (::link(QFile::encodeName(scratch.fileName()).constData(), QFile::encodeName(path).constData()) == 0)
        return std::nullopt;
    if (errno != EEXIST)
        throw Error(QStringLiteral("the shard plan %1 cannot be written: %2").arg(path, why()));
    return readShardPlan(path);
}

QStringList withoutPlannedOutputs(const QStringList& candidates, const ShardPlan& plan,
                                  const QString& outputFolder) {
    const QDir folder(absolute(outputFolder));
    QSet<QString> inputs;
    for (const QString& input : plan.inputs)
        inputs.insert(absolute(input));
    QSet<QString> written;
    // An output that is also an input stays a photo. With inputs /out/b.jpg and outputs a.jpg and
    // b.jpg in /out, only /out/a.jpg is left out.
    for (const QString& name : plan.outputs)
        if (const QString path = QDir::cleanPath(folder.filePath(name)); !inputs.contains(path))
            written.insert(path);
    QStringList kept;
    // Compared by absolute path, but kept in the caller's spelling and order.
    for (const QString& candidate : candidates)
        if (!written.contains(absolute(candidate))) kept << candidate;
    return kept;
}

} // namespace pellucor
