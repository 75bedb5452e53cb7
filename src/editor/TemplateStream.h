#pragma once

// The little-endian encodings of template files and undo snapshots. The writer appends to a byte
// array; the reader walks one and throws pellucor::Error the moment a value or a byte count would
// pass the end, so nothing is ever allocated for data that is not there.

#include "editor/PictureBlob.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>

namespace pellucor {

class TemplateWriter {
public:
    void int32(std::int32_t v);
    void uint32(std::uint32_t v);
    void flag(bool v) { m_bytes.append(char(v ? 1 : 0)); }
    void byte(std::uint8_t v) { m_bytes.append(char(v)); }
    void float32(float v);
    void float64(double v);
    // int32 byte count, then UTF-16LE without terminator.
    void text(const QString& v);
    // int32 byte count, then the bytes.
    void bytes(const QByteArray& v);
    void raw(const char* data, qsizetype size) { m_bytes.append(data, size); }
    void picture(const QImage& v) { appendPictureBlob(m_bytes, v); }

    const QByteArray& data() const { return m_bytes; }
    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

// How a template reader treats its pictures when told: each is measured from its header before
// it is inflated, and the needs of all are held against a budget; a check that must inflate nothing
// measures them only (each then reads as a 1 × 1 stand-in).
struct PictureAllowance {
    bool headersOnly = false;
    qint64 budget = 0; // bytes; 0: none
    qint64 need = 0;   // what the pictures read so far need (templatePictureNeed)
};

// The pictures of a template need more than its reader's budget.
class PicturesOverBudget : public Error {
public:
    PicturesOverBudget(qint64 need, qint64 budget);
    qint64 need;
    qint64 budget;
};

class TemplateReader {
public:
    explicit TemplateReader(const QByteArray& data, PictureAllowance* allowance = nullptr)
        : m_data(data), m_allowance(allowance) {}

    std::int32_t int32();
    std::uint32_t uint32();
    bool flag() { return take(1)[0] != 0; }
    std::uint8_t byte() { return std::uint8_t(take(1)[0]); }
    float float32();
    double float64();
    QString text();
    QByteArray bytes();
    QImage picture();
    void skip(qsizetype n) { take(n); }
    // An int32 count of records each at least minBytes long, checked against what remains.
    std::int32_t count(qsizetype minBytes);

    qsizetype remaining() const { return m_data.size() - m_pos; }
    qsizetype position() const { return m_pos; }

private:
    const char* take(qsizetype n);

    const QByteArray& m_data;
    qsizetype m_pos = 0;
    PictureAllowance* m_allowance = nullptr;
};

} // namespace pellucor
